#pragma once

// A CSV file written row by row in one of two dialects: Excel's on a Russian
// workstation (UTF-8 with a byte-order mark, ";", CR LF, a text that Excel
// would run as a formula kept as text) or RFC 4180 (UTF-8, ",", CR LF, the
// text as it is).

#include "sink.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace collect {

class CsvFile
{
public:
    explicit CsvFile(CsvDialect dialect) : m_dialect(dialect) {}

    // Creates or replaces the file; false with the file and the reason in error().
    bool open(const QString &path);

    void text(QStringView value);
    // A field as encoded() made it, for texts that repeat row after row.
    void encodedField(const QByteArray &field);
    QByteArray encoded(QStringView value) const;
    void number(qint64 value);
    void blank();
    void row(const QStringList &values); // a whole row of texts
    void endRow();

    // Writes what is buffered and closes; false with the reason in error().
    bool close();
    QString error() const { return m_error; }

private:
    void separate();
    bool flush();

    CsvDialect m_dialect;
    QFile m_file;
    QByteArray m_buffer;
    bool m_rowStarted = false;
    bool m_failed = false;
    QString m_error;
};

} // namespace collect
