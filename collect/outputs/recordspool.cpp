/*
 * Opens the temporary file behind a record spool when the first record arrives, and words the
 * message for a failed write or read.
 */
#include "outputs/recordspool.h"

#include "outputs/writeerror.h"

#include <QDir>

namespace collect {

bool RecordSpool::open()
{
    m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/anketa-collect-XXXXXX"));
    if (!m_file.open())
        return false;
    // The stream gets its device only after a successful open, so add() never writes through it
    // before the file exists.
    m_stream.setDevice(&m_file);
    return true;
}

QString RecordSpool::error() const
{
    if (m_readFailed)
        return QStringLiteral("Не удалось прочитать временный файл %1").arg(m_file.fileName());
    // A file that could not be opened has no name of its own yet, so the message shows the
    // template.
    return cannotWrite(m_file.isOpen() ? m_file.fileName() : m_file.fileTemplate(),
                       fileErrorReason(m_file));
}

} // namespace collect
