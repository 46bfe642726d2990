#include "outputs/heldrows.h"

#include "outputs/writeerror.h"

#include <QDir>

namespace collect {

QStringList HeldRows::columns()
{
    QStringList names{QStringLiteral("quality_flags")};
    for (const QualityColumn &column : qualityValueColumns())
        names += column.name;
    return names;
}

bool HeldRows::hold(const std::string &rows, const std::vector<HeldRow> &marks)
{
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
    m_rows.insert(m_rows.end(), marks.begin(), marks.end());
    return true;
}

bool HeldRows::release(const QualityResults &quality, CsvDialect dialect, CsvFile &table)
{
    if (m_rows.empty())
        return true;
    if (!m_file.flush() || !m_file.seek(0)) {
        m_error = cannotWrite(m_file.fileName(), fileErrorReason(m_file));
        return false;
    }
    const QByteArray rowEnd("\r\n");
    for (const HeldRow &held : m_rows) {
        QByteArray row = m_file.read(held.bytes);
        if (row.size() != held.bytes || !row.endsWith(rowEnd)) {
            m_error = cannotWrite(m_file.fileName(), fileErrorReason(m_file));
            return false;
        }
        row.chop(rowEnd.size());
        CsvRows flags(dialect);
        const RespondentQuality *respondent = quality.of(held.fileIndex);
        flags.text(qualityFlagsText(respondent ? respondent->flags : 0));
        for (const QVariant &value : qualityValues(respondent)) {
            if (value.typeId() == QMetaType::QString)
                flags.text(value.toString());
            else if (!value.isNull())
                flags.number(value.toLongLong());
            else
                flags.blank();
        }
        flags.endRow();
        table.write(row.toStdString() + flags.separator() + flags.bytes());
    }
    m_rows.clear();
    m_file.close();
    return true;
}

} // namespace collect
