/*
 * Notes each file operation in one list and hands it to the real disk, unless its number falls in
 * the range chosen to fail; then the code is returned and the disk is not touched. The counting
 * sits in fails(). close(), remove() and syncDirectory() are noted but not counted, so cleaning up
 * does not shift the numbers of later calls.
 */
#include "faultyfilesystem.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace {

// The file's name, a temporary file's random digits as X.
QString nameOf(const QString &path)
{
    // Random digits would make the noted calls differ from run to run.
    static const QRegularExpression temporary(QStringLiteral("^anketa-[0-9a-f]{8}\\.tmp$"));
    const QString name = QFileInfo(path).fileName();
    return temporary.match(name).hasMatch() ? QStringLiteral("anketa-XXXXXXXX.tmp") : name;
}

} // namespace

void FaultyFileSystem::failCalls(int first, int last, int code)
{
    m_firstFailing = first;
    m_lastFailing = last;
    m_code = code;
}

bool FaultyFileSystem::fails(const QString &call)
{
    m_calls += call;
    ++m_made;
    // A first of 0, the default, means that nothing fails. failCall(3, code) gives the range 3 to
    // 3, so the fourth call goes through again.
    const bool failing = m_firstFailing > 0 && m_made >= m_firstFailing && m_made <= m_lastFailing;
    if (failing && m_failedCall.isEmpty())
        m_failedCall = call;
    return failing;
}

int FaultyFileSystem::create(const QString &path, qintptr &file)
{
    if (fails(QStringLiteral("create ") + nameOf(path)))
        return m_code;
    return m_disk.create(path, file);
}

int FaultyFileSystem::write(qintptr file, const char *bytes, qint64 size, qint64 &written)
{
    // With parts of 16, a write of 40 bytes passes 16 on, and the caller has to write the rest in
    // further calls, each counted.
    const qint64 part = m_writePart > 0 ? qMin(size, m_writePart) : size;
    if (fails(QStringLiteral("write %1").arg(part)))
        return m_code;
    return m_disk.write(file, bytes, part, written);
}

int FaultyFileSystem::sync(qintptr file)
{
    if (fails(QStringLiteral("sync")))
        return m_code;
    return m_disk.sync(file);
}

void FaultyFileSystem::close(qintptr file)
{
    m_calls += QStringLiteral("close");
    m_disk.close(file);
}

int FaultyFileSystem::rename(const QString &from, const QString &to)
{
    if (fails(QStringLiteral("rename %1 %2").arg(nameOf(from), nameOf(to))))
        return m_code;
#ifndef Q_OS_WIN
    // Comes after fails(), so a refused rename is counted and noted, but failedCall() does not
    // tell of it.
    if (m_renamingRefusal != 0)
        return m_renamingRefusal;
#endif
    return m_disk.rename(from, to);
}

#ifndef Q_OS_WIN
int FaultyFileSystem::link(const QString &from, const QString &to)
{
    if (fails(QStringLiteral("link %1 %2").arg(nameOf(from), nameOf(to))))
        return m_code;
    return m_disk.link(from, to);
}
#endif

void FaultyFileSystem::remove(const QString &path)
{
    m_calls += QStringLiteral("remove ") + nameOf(path);
    m_disk.remove(path);
}

void FaultyFileSystem::syncDirectory(const QDir &directory)
{
    m_calls += QStringLiteral("sync directory");
    m_disk.syncDirectory(directory);
}
