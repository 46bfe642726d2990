/*
 * Encodes values as CSV fields and writes the rows to disk through large aligned buffers. CsvRows
 * gathers bytes in memory; CsvFile copies them into the current buffer, hands each full one to its
 * single writer thread and goes on in the other. The file is opened first, and close must follow
 * the last write, as it puts out the partly filled buffer. A failure on either thread is kept
 * under a mutex, stops further writing and shows in close and error.
 */
#include "outputs/csvfile.h"

#include "outputs/fieldtext.h"
#include "outputs/terminal.h"
#include "outputs/writeerror.h"
#include "platform/filesystem.h"
#include "sheet/systemerror.h"

#include <cstring>

namespace collect {

namespace {

// 1 MiB written at a time is as fast as more.
constexpr size_t BufferSize = size_t(1) << 20;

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

bool CsvRows::plain(QStringView value) const
{
    if (m_dialect == CsvDialect::Excel && looksLikeFormula(value))
        return false;
    const char16_t separator = char16_t(this->separator());
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        // A tab passes, while CR, LF and other controls go to encoded. "a;b" is plain in Rfc4180
        // but not in Excel, where ";" separates.
        if (code < 0x20 ? code != u'\t'
                        : code == separator || code == u'"' || (code >= 0x7F && code < 0xA0))
            return false;
    }
    return true;
}

void CsvRows::text(QStringView value)
{
    separate();
    if (!plain(value)) {
        const QByteArray field = encoded(value);
        m_bytes.append(field.constData(), size_t(field.size()));
        return;
    }
    appendUtf8(m_bytes, value);
}

void CsvRows::date(const QDate &value)
{
    separate();
    appendIsoDate(m_bytes, value);
}

QByteArray CsvRows::encoded(QStringView value) const
{
    const bool guard = m_dialect == CsvDialect::Excel && looksLikeFormula(value);
    // Line breaks need only quotes; other controls except the tab are made visible and the result
    // is encoded afresh, which ends only if visibleControls leaves none of them.
    bool quote = guard, hidden = false;
    for (QChar c : value) {
        const char16_t code = c.unicode();
        if (code == char16_t(separator()) || code == u'"' || code == u'\r' || code == u'\n')
            quote = true;
        else if (code < 0x20 ? code != u'\t' : code >= 0x7F && code < 0xA0)
            hidden = true;
    }
    // An escape in a name would be obeyed by a terminal that prints the table.
    if (hidden)
        return encoded(visibleControls(value));
    QByteArray utf8 = value.toUtf8();
    if (!quote)
        return utf8;
    utf8.replace("\"", "\"\"");
    // In Excel's dialect =A"1 becomes "'=A""1", with the apostrophe inside the quotes, ahead of
    // the text.
    return (guard ? QByteArray("\"'") : QByteArray("\"")) + utf8 + '"';
}

void CsvRows::row(const QStringList &values)
{
    for (const QString &value : values)
        text(value);
    endRow();
}

CsvFile::CsvFile(CsvDialect dialect) : m_dialect(dialect)
{
    m_buffers[0] = newBuffer();
    m_writer.setMaxThreadCount(1);
}

bool CsvFile::open(const QString &path)
{
    m_file.setFileName(path);
    // Rows are gathered here, not in QFile's own buffer.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        failed(fileErrorReason(m_file));
        return false;
    }
    // The system says here whether the file system writes past the cache.
    m_direct = platform::writePastCache(m_file.handle(), true);
    // The mark goes through the buffer like any row, so direct writes keep to whole blocks.
    if (m_dialect == CsvDialect::Excel)
        append("\xEF\xBB\xBF", 3);
    return true;
}

void CsvFile::write(const std::string &rows)
{
    append(rows.data(), rows.size());
}

void CsvFile::row(const QStringList &values)
{
    CsvRows rows(m_dialect);
    rows.row(values);
    write(rows.bytes());
}

void CsvFile::append(const char *bytes, size_t size)
{
    while (size > 0) {
        // With 6 bytes of room and 10 to add, 6 fill this buffer and 4 start the next. A full
        // buffer is handed on at once, so each pass finds room.
        const size_t taken = std::min(size, BufferSize - m_filled);
        std::memcpy(m_buffers[m_filling].get() + m_filled, bytes, taken);
        m_filled += taken;
        bytes += taken;
        size -= taken;
        if (m_filled == BufferSize)
            writeBehind();
    }
}

void CsvFile::writeBehind()
{
    const char *full = m_buffers[m_filling].get();
    m_writer.start([this, full] {
        writeOut(full, BufferSize);
        // Released even when the write failed or was skipped, or the caller would wait forever for
        // a buffer.
        m_idle.release();
    });
    // The writer empties the buffers in the order they filled, so the next
    // in turn is the one it has done with once any is.
    m_idle.acquire();
    m_filling = (m_filling + 1) % Buffers;
    m_filled = 0;
    if (!m_buffers[m_filling])
        m_buffers[m_filling] = newBuffer();
}

void CsvFile::writeOut(const char *bytes, size_t size)
{
    if (hasFailed() || size == 0)
        return;
    if (m_file.write(bytes, qint64(size)) != qint64(size))
        failed(fileErrorReason(m_file));
}

bool CsvFile::close()
{
    // The queued buffers must be out before the remainder, and the writer idle before this thread
    // uses the file.
    m_writer.waitForDone();
    if (m_file.isOpen()) {
        const char *buffer = m_buffers[m_filling].get();
        // 10000 bytes left are split into 8192, two whole blocks, and 1808 that go through the
        // cache.
        const size_t whole = m_filled / Block * Block;
        writeOut(buffer, whole);
        if (m_direct && whole < m_filled && !platform::writePastCache(m_file.handle(), false))
            failed(fileErrorReason(m_file));
        writeOut(buffer + whole, m_filled - whole);
        m_filled = 0;
        m_file.close();
    }
    return !hasFailed();
}

QString CsvFile::error() const
{
    const QMutexLocker lock(&m_failure);
    return m_error;
}

void CsvFile::failed(const QString &reason)
{
    // The mutex is not recursive, so hasFailed and error must not be called while it is held. The
    // first reason is kept and later ones dropped.
    const QMutexLocker lock(&m_failure);
    if (!m_failed)
        m_error = cannotWrite(m_file.fileName(), reason);
    m_failed = true;
}

CsvFile::Buffer CsvFile::newBuffer()
{
    // The memory is uninitialised, and its alignment must match the one Free passes to delete.
    return Buffer(static_cast<char *>(::operator new[](BufferSize, std::align_val_t(Block))));
}

bool CsvFile::hasFailed() const
{
    const QMutexLocker lock(&m_failure);
    return m_failed;
}

} // namespace collect
