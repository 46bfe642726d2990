#include "outputs/csvfile.h"

#include "outputs/writeerror.h"
#include "sheet/systemerror.h"

#include <charconv>

namespace collect {

namespace {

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

void CsvRows::separate()
{
    if (m_rowStarted)
        m_bytes += separator();
    m_rowStarted = true;
}

void CsvRows::text(QStringView value)
{
    separate();
    const QByteArray field = encoded(value);
    m_bytes.append(field.constData(), size_t(field.size()));
}

void CsvRows::encodedField(const QByteArray &field)
{
    separate();
    m_bytes.append(field.constData(), size_t(field.size()));
}

QByteArray CsvRows::encoded(QStringView value) const
{
    const bool guard = m_dialect == CsvDialect::Excel && looksLikeFormula(value);
    bool quote = guard;
    for (QChar c : value) {
        if (c == QLatin1Char(separator()) || c == QLatin1Char('"') || c == QLatin1Char('\r')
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

void CsvRows::number(qint64 value)
{
    separate();
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    m_bytes.append(digits, end.ptr);
}

void CsvRows::blank()
{
    separate();
}

void CsvRows::row(const QStringList &values)
{
    for (const QString &value : values)
        text(value);
    endRow();
}

void CsvRows::endRow()
{
    m_bytes += "\r\n";
    m_rowStarted = false;
}

bool CsvFile::open(const QString &path)
{
    m_file.setFileName(path);
    // Rows are gathered here, not in QFile's own buffer.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_error = cannotWrite(path, fileErrorReason(m_file));
        m_failed = true;
        return false;
    }
    if (m_dialect == CsvDialect::Excel)
        m_buffer += "\xEF\xBB\xBF";
    return true;
}

void CsvFile::write(const std::string &rows)
{
    const qsizetype size = qsizetype(rows.size());
    if (m_buffer.size() + size >= FlushAt)
        flush();
    // Rows of a run of files go to the file as they are, not through the buffer.
    if (size >= FlushAt)
        writeOut(rows.data(), size);
    else
        m_buffer.append(rows.data(), size);
}

void CsvFile::row(const QStringList &values)
{
    CsvRows rows(m_dialect);
    rows.row(values);
    write(rows.bytes());
}

void CsvFile::flush()
{
    writeOut(m_buffer.constData(), m_buffer.size());
    m_buffer.resize(0); // its memory kept for the next rows
}

void CsvFile::writeOut(const char *bytes, qsizetype size)
{
    if (m_failed || size == 0)
        return;
    if (m_file.write(bytes, size) != size) {
        m_error = cannotWrite(m_file.fileName(), fileErrorReason(m_file));
        m_failed = true;
    } else if (!m_writeBehind.written(m_file.handle(), size)) {
        m_error = cannotWrite(m_file.fileName(), systemErrorReason(m_writeBehind.error()));
        m_failed = true;
    }
}

bool CsvFile::close()
{
    flush();
    if (m_file.isOpen()) {
        if (!m_file.flush() && !m_failed) {
            m_error = cannotWrite(m_file.fileName(), fileErrorReason(m_file));
            m_failed = true;
        }
        m_file.close();
    }
    return !m_failed;
}

} // namespace collect
