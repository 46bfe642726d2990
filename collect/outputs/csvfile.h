#pragma once

// CSV in one of two dialects: Excel's on a Russian workstation (UTF-8 with a
// byte-order mark, ";", CR LF, a text that Excel would run as a formula kept
// as text) or RFC 4180 (UTF-8, ",", CR LF, the text as it is). Rows are made
// in memory, anywhere, and written to their file in order.

#include "outputs/sink.h"
#include "outputs/writebehind.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <string>

namespace collect {

class CsvRows
{
public:
    explicit CsvRows(CsvDialect dialect) : m_dialect(dialect) {}

    void text(QStringView value);
    void number(qint64 value);
    void blank();
    // A field as encoded() made it, for texts that repeat row after row.
    void encodedField(const QByteArray &field);
    void row(const QStringList &values); // a whole row of texts
    void endRow();

    QByteArray encoded(QStringView value) const;
    char separator() const { return m_dialect == CsvDialect::Excel ? ';' : ','; }

    const std::string &bytes() const { return m_bytes; }
    void clear() { m_bytes.clear(); } // its memory kept for the next rows

private:
    void separate();

    CsvDialect m_dialect;
    std::string m_bytes; // appends a character without Qt's general insertion
    bool m_rowStarted = false;
};

class CsvFile
{
public:
    explicit CsvFile(CsvDialect dialect) : m_dialect(dialect) {}

    // Creates or replaces the file; false with the file and the reason in error().
    bool open(const QString &path);
    void write(const std::string &rows);
    void row(const QStringList &values);

    // Writes what is buffered and closes; false with the reason in error().
    bool close();
    QString error() const { return m_error; }

private:
    void flush();
    void writeOut(const char *bytes, qsizetype size);

    CsvDialect m_dialect;
    QFile m_file;
    QByteArray m_buffer;
    WriteBehind m_writeBehind;
    bool m_failed = false;
    QString m_error;
};

} // namespace collect
