#pragma once

// CSV in one of two dialects: Excel's on a Russian workstation (UTF-8 with a
// byte-order mark, ";", CR LF, a text that Excel would run as a formula kept
// as text) or RFC 4180 (UTF-8, ",", CR LF, the text as it is). Rows are made
// in memory, anywhere, and written to their file in order.

#include "model/sink.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <charconv>
#include <memory>
#include <new>
#include <string>

namespace collect {

class CsvRows
{
public:
    explicit CsvRows(CsvDialect dialect) : m_dialect(dialect) {}

    void text(QStringView value);
    void date(const QDate &value); // as Qt::ISODate writes it
    void number(qint64 value)
    {
        separate();
        char digits[24];
        m_bytes.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
    void blank() { separate(); }
    // A field as encoded() made it, for texts that repeat row after row.
    void encodedField(const QByteArray &field) { encodedField(field.constData(), field.size()); }
    void encodedField(const char *field, qsizetype size)
    {
        separate();
        m_bytes.append(field, size_t(size));
    }
    void row(const QStringList &values); // a whole row of texts
    void endRow()
    {
        m_bytes.append("\r\n", 2);
        m_rowStarted = false;
    }

    QByteArray encoded(QStringView value) const;
    char separator() const { return m_dialect == CsvDialect::Excel ? ';' : ','; }

    const std::string &bytes() const { return m_bytes; }
    void clear() { m_bytes.clear(); } // its memory kept for the next rows

private:
    void separate()
    {
        if (m_rowStarted)
            m_bytes.push_back(separator());
        m_rowStarted = true;
    }
    // Whether the text is written as it is, in UTF-8: no quote, no guard,
    // no control character.
    bool plain(QStringView value) const;

    CsvDialect m_dialect;
    std::string m_bytes; // appends a character without Qt's general insertion
    bool m_rowStarted = false;
};

// A table of a gigabyte is written past the page cache where the file
// system allows it: on a machine short of free memory, or a virtual one that
// hands memory back to its host, fresh cache pages for all of it cost more
// than the writing itself. Rows gather in a buffer of whole disk blocks that
// goes to the disk as it fills, on a thread of the file's own, while the
// rows that follow gather in a second buffer: making rows and the disk's
// writing overlap. The last bytes, short of a block, go through the cache
// when the file is closed.
class CsvFile
{
public:
    explicit CsvFile(CsvDialect dialect);

    // Creates or replaces the file; false with the file and the reason in error().
    bool open(const QString &path);
    void write(const std::string &rows);
    void row(const QStringList &values);

    // Writes what is buffered and closes; false with the reason in error().
    bool close();
    QString error() const;

private:
    void append(const char *bytes, size_t size);
    void writeBehind(); // the full buffer to the disk, the next one to fill
    void writeOut(const char *bytes, size_t size);
    void failed(const QString &reason);
    bool hasFailed() const;

    // Direct writes are of whole blocks of the disk from memory aligned to
    // them; 4 KiB is a whole number of blocks on every disk.
    static constexpr size_t Block = 4096;
    struct Free
    {
        void operator()(char *memory) const
        {
            ::operator delete[](memory, std::align_val_t(Block));
        }
    };
    using Buffer = std::unique_ptr<char[], Free>;
    static Buffer newBuffer();
    static constexpr int Buffers = 2;

    CsvDialect m_dialect;
    QFile m_file;
    // Filled in turn; the second is made when the first is full.
    Buffer m_buffers[Buffers];
    int m_filling = 0;
    size_t m_filled = 0;
    QSemaphore m_idle{Buffers - 1}; // buffers neither filling nor being written
    bool m_direct = false;          // written past the page cache
    mutable QMutex m_failure;       // the writer's thread fails as well as the caller's
    bool m_failed = false;
    QString m_error;
    // One thread, so that the buffers reach the disk in the order they filled;
    // last, so that it is gone before what it writes.
    QThreadPool m_writer;
};

} // namespace collect
