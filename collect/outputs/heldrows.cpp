/*
 * Spools encoded CSV rows to a temporary file and later copies them to their table, completed with
 * what was not known when they were made. hold appends a run of rows and keeps only their lengths
 * and positions. HeldFolders numbers the folders, and its schools list is indexed by those
 * numbers. release then reads the file back from its start, cutting it into rows by the lengths
 * alone, so the marks must match the bytes in order and in sum.
 */
#include "outputs/heldrows.h"

#include "model/schools.h"
#include "outputs/writeerror.h"

#include <QDir>

#include <algorithm>
#include <optional>

namespace collect {

QStringList HeldRows::columns()
{
    // The flags' text comes first because release writes it before the values.
    QStringList names{QStringLiteral("quality_flags")};
    for (const QualityColumn &column : qualityValueColumns())
        names += column.name;
    return names;
}

int HeldFolders::id(const QString &provenance)
{
    // An id is the folder's place in m_folders: the first folder gets 0, the next new one 1, and a
    // repeat its old number.
    const auto known = m_ids.constFind(provenance);
    if (known != m_ids.cend())
        return *known;
    const int id = int(m_folders.size());
    m_ids.insert(provenance, id);
    m_folders += provenance;
    return id;
}

std::vector<QByteArray> HeldFolders::schools(int schoolLevel, CsvDialect dialect) const
{
    std::vector<QByteArray> schools;
    schools.reserve(size_t(m_folders.size()));
    const CsvRows encoder(dialect);
    for (const QString &provenance : m_folders)
        schools.push_back(encoder.encoded(schoolOf(folderLevels(provenance), schoolLevel)));
    return schools;
}

bool HeldRows::hold(const std::string &rows, const std::vector<HeldRow> &marks,
                    HeldFolders &folders)
{
    // The file is made at the first run of rows, so a table without rows leaves none.
    if (!m_file.isOpen()) {
        m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/anketa-collect-XXXXXX"));
        if (!m_file.open()) {
            m_error = cannotWrite(m_file.fileTemplate(), fileErrorReason(m_file));
            return false;
        }
    }
    if (m_file.write(rows.data(), qint64(rows.size())) != qint64(rows.size())) {
        m_error = cannotWrite(m_file.fileName(), fileErrorReason(m_file));
        return false;
    }
    // Marks are kept only once the bytes are written, so that release does not expect rows the
    // file lacks.
    for (const HeldRow &mark : marks)
        m_rows.push_back({mark.bytes, mark.fileIndex, mark.schoolAt, folders.id(mark.provenance)});
    return true;
}

bool HeldRows::release(const QualityResults &quality, const std::vector<QByteArray> &schools,
                       CsvDialect dialect, CsvFile &table)
{
    if (m_rows.empty())
        return true;
    if (!m_file.flush() || !m_file.seek(0)) {
        m_error = cannotWrite(m_file.fileName(), fileErrorReason(m_file));
        return false;
    }
    // The file is read in blocks into one buffer, and the rows go out in
    // runs: no read, allocation or copy per row. A block small enough to stay
    // in the processor's cache until its rows are written.
    constexpr qsizetype Block = 1 << 18;
    constexpr size_t Run = 1 << 16;
    std::vector<char> buffer;
    qsizetype begin = 0, end = 0; // the bytes read and not yet released
    // Rows come in input order, as the respondents do.
    auto respondent = quality.respondents.cbegin();
    int lastIndex = -1;
    std::optional<CsvRows> rows;
    for (const Held &held : m_rows) {
        // A row may straddle two blocks: its bytes already read move to the front and the buffer
        // is filled after them. A row longer than Block makes the buffer grow to its length.
        if (end - begin < held.bytes) {
            std::copy(buffer.begin() + begin, buffer.begin() + end, buffer.begin());
            end -= begin;
            begin = 0;
            buffer.resize(size_t(std::max(Block, qsizetype(held.bytes))));
            while (end - begin < held.bytes) {
                const qint64 read = m_file.read(buffer.data() + end, qint64(buffer.size()) - end);
                if (read <= 0)
                    break;
                end += read;
            }
        }
        const char *row = buffer.data() + begin;
        // The row must be whole, end in CR LF and have its school's place inside it; this also
        // keeps the lengths computed below from going negative.
        if (end - begin < held.bytes || held.bytes < 2 || row[held.bytes - 2] != '\r'
            || row[held.bytes - 1] != '\n' || held.schoolAt < 1
            || held.schoolAt + 2 >= held.bytes) {
            m_error = cannotWrite(m_file.fileName(), fileErrorReason(m_file));
            return false;
        }
        begin += held.bytes;
        // Should an index go back, the search restarts from the first respondent; otherwise one
        // pass over the respondents serves all rows.
        if (held.fileIndex < lastIndex)
            respondent = quality.respondents.cbegin();
        lastIndex = held.fileIndex;
        while (respondent != quality.respondents.cend() && respondent->fileIndex < held.fileIndex)
            ++respondent;
        const RespondentQuality *flagged =
            respondent != quality.respondents.cend() && respondent->fileIndex == held.fileIndex
                ? &*respondent
                : nullptr;
        if (!rows)
            rows.emplace(dialect);
        // The row held, as it is, is the first field of the row written,
        // and its rest after the school (past its separator) the next.
        rows->encodedField(QByteArray::fromRawData(row, held.schoolAt));
        rows->encodedField(schools.at(size_t(held.folder)));
        // For "a,b,c" with its row end, 7 bytes and schoolAt 1, the first part is "a" and this one
        // starts at 2 and takes 7 - 3 - 1 = 3 bytes, "b,c".
        rows->encodedField(
            QByteArray::fromRawData(row + held.schoolAt + 1, held.bytes - 3 - held.schoolAt));
        rows->text(qualityFlagsText(flagged ? flagged->flags : 0));
        putQualityValues(flagged, *rows);
        rows->endRow();
        // Full runs go out at 64 KB, and the next row starts a fresh encoder.
        if (rows->bytes().size() >= Run) {
            table.write(rows->bytes());
            rows.reset();
        }
    }
    if (rows)
        table.write(rows->bytes());
    m_rows.clear();
    m_file.close();
    return true;
}

} // namespace collect
