/*
 * Builds CSV rows as bytes in memory and writes them out in large blocks. Every field goes through
 * separate(), which relies on endRow() to mark where a row stops. The first failure is remembered
 * and later output is discarded, so a caller may write all its rows and look only at the result of
 * close().
 */
#include "csvfile.h"

namespace collect {

namespace {

// In bytes, 1 MiB; tested only at the end of a row, so the buffer can exceed it by part of a row.
constexpr qsizetype FlushAt = 1 << 20;

// Excel runs a cell that begins with one of these as a formula.
bool looksLikeFormula(QStringView value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
           || first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
}

} // namespace

bool CsvFile::open(const QString &path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = path + QStringLiteral(": ") + m_file.errorString();
        m_failed = true;
        return false;
    }
    // Buffered before any row, so even a file without rows gets the mark once closed.
    if (m_dialect == CsvDialect::Excel)
        m_buffer += "\xEF\xBB\xBF";
    return true;
}

void CsvFile::separate()
{
    if (m_rowStarted)
        m_buffer += m_dialect == CsvDialect::Excel ? ';' : ',';
    // Set even when nothing was appended: a blank first field followed by 7 must give ";7".
    m_rowStarted = true;
}

void CsvFile::text(QStringView value)
{
    separate();
    m_buffer += encoded(value);
}

void CsvFile::encodedField(const QByteArray &field)
{
    // Appended unchecked, so the field must come from encoded() of the same dialect.
    separate();
    m_buffer += field;
}

QByteArray CsvFile::encoded(QStringView value) const
{
    const char separator = m_dialect == CsvDialect::Excel ? ';' : ',';
    const bool guard = m_dialect == CsvDialect::Excel && looksLikeFormula(value);
    // In Excel's dialect =1+1 becomes "'=1+1", and a;b becomes "a;b"; RFC 4180 leaves both bare.
    bool quote = guard;
    for (QChar c : value) {
        if (c == QLatin1Char(separator) || c == QLatin1Char('"') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    }
    QByteArray utf8 = value.toUtf8();
    if (!quote)
        return utf8;
    utf8.replace("\"", "\"\"");
    return (guard ? QByteArray("\"'") : QByteArray("\"")) + utf8 + '"';
}

void CsvFile::number(qint64 value)
{
    // Bypasses the formula guard, so -5 stays a number, while text() would put an apostrophe
    // before it for Excel.
    separate();
    m_buffer += QByteArray::number(value);
}

void CsvFile::blank()
{
    separate();
}

void CsvFile::row(const QStringList &values)
{
    for (const QString &value : values)
        text(value);
    endRow();
}

void CsvFile::endRow()
{
    m_buffer += "\r\n";
    m_rowStarted = false;
    if (m_buffer.size() >= FlushAt)
        flush();
}

bool CsvFile::flush()
{
    if (m_failed) {
        // Dropped, or rows added after a failure would pile up in memory.
        m_buffer.clear();
        return false;
    }
    if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size()) {
        m_error = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
        m_failed = true;
    }
    m_buffer.clear();
    return !m_failed;
}

bool CsvFile::close()
{
    flush();
    if (m_file.isOpen()) {
        // QFile has a buffer of its own, so a full disk may show only here; an earlier error keeps
        // its message.
        if (!m_file.flush() && !m_failed) {
            m_error = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
            m_failed = true;
        }
        m_file.close();
    }
    return !m_failed;
}

} // namespace collect
