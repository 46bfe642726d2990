/*
 * Stands between the code under test and the real disk: each override first passes a description
 * of its call to fails(), which notes it, counts it and decides, and only a call let through
 * reaches m_disk. A failing override returns its type's failure value with the chosen code left
 * where lastSystemError() reads it. The count runs over the object's whole life, so the fault is
 * to be chosen before the disk is used.
 */
#include "faultydisk.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

using namespace collect::platform;

namespace {

// The name, the random letters of a staging folder and of a temporary file
// as X.
QString nameOf(const QByteArray &name)
{
    // Random letters would make the notes differ from run to run: "anketa-collect-a1B2c3" becomes
    // "anketa-collect-XXXXXX", while "answers.csv" stays as it is.
    static const QRegularExpression random(
        QStringLiteral("^(\\.anketa-collect-partial-|anketa-collect-)\\w{6}$"));
    return QString::fromUtf8(name).replace(random, QStringLiteral("\\1XXXXXX"));
}

void leaveCode(int code)
{
#ifdef Q_OS_WIN
    SetLastError(DWORD(code));
#else
    errno = code;
#endif
}

} // namespace

// m_made is not set back here, and until a kind is chosen m_kind is AnyCall, so calls made earlier
// have already been counted.
void FaultyDisk::failCalls(Kind kind, int first, int last, int code)
{
    m_kind = kind;
    m_firstFailing = first;
    m_lastFailing = last;
    m_code = code;
}

bool FaultyDisk::fails(Kind kind, const QString &call)
{
    m_calls += call;
    if (m_kind != AnyCall && kind != m_kind)
        return false;
    ++m_made;
    // A first of 0 means that no fault is chosen. With first and last both 3, the third call of
    // the kind fails and the fourth goes through.
    const bool failing = m_firstFailing > 0 && m_made >= m_firstFailing && m_made <= m_lastFailing;
    if (!failing)
        return false;
    // _Exit runs no destructors, so staging folders and locks stay on the disk as after a kill;
    // the commit test expects the 9 as exit code.
    if (m_endsProcess)
        std::_Exit(9);
    if (m_failedCall.isEmpty())
        m_failedCall = call;
    // Set last, since the string work above may change errno.
    leaveCode(m_code);
    return true;
}

Folder FaultyDisk::openOrMake(const QString &path)
{
    // Opening a folder that is already there changes nothing on the disk, so it is neither noted
    // nor counted.
    if (!QFileInfo(path).isDir()
        && fails(MakeFolder, QStringLiteral("make folder ") + QFileInfo(path).fileName()))
        return Folder();
    return m_disk.openOrMake(path);
}

Locked FaultyDisk::lock(FolderLock &lock, const Folder &folder, const QByteArray &name)
{
    if (fails(Create, QStringLiteral("create ") + nameOf(name)))
        return Locked::Failed;
    return m_disk.lock(lock, folder, name);
}

Made FaultyDisk::makeFolder(const Folder &folder, const QByteArray &name)
{
    if (fails(MakeFolder, QStringLiteral("make folder ") + nameOf(name)))
        return Made::Failed;
    return m_disk.makeFolder(folder, name);
}

bool FaultyDisk::writeFile(const Folder &folder, const QByteArray &name, const QByteArray &bytes)
{
    // One writeFile counts as three calls, create, write and sync, so under AnyCall the second
    // call of a fresh disk fails here as the write.
    if (fails(Create, QStringLiteral("create ") + nameOf(name)))
        return false;
    if (fails(Write, QStringLiteral("write ") + nameOf(name))) {
        const int code = m_code;
        // Of 5 bytes the first 2 are written. This real write may change the system's code, so the
        // chosen one is left again after it.
        m_disk.writeFile(folder, name, bytes.first(bytes.size() / 2));
        leaveCode(code);
        return false;
    }
    if (fails(Sync, QStringLiteral("sync ") + nameOf(name))) {
        const int code = m_code;
        // All the bytes are in the file, yet the caller is told that they may not have reached the
        // disk.
        m_disk.writeFile(folder, name, bytes);
        leaveCode(code);
        return false;
    }
    return m_disk.writeFile(folder, name, bytes);
}

bool FaultyDisk::syncFile(const Folder &folder, const QByteArray &name)
{
    if (fails(Sync, QStringLiteral("sync ") + nameOf(name)))
        return false;
    return m_disk.syncFile(folder, name);
}

bool FaultyDisk::sync(const Folder &folder)
{
    if (fails(Sync, QStringLiteral("sync folder")))
        return false;
    return m_disk.sync(folder);
}

bool FaultyDisk::move(const Folder &from, const QByteArray &name, const Folder &to,
                      const QByteArray &target)
{
    if (fails(Move, QStringLiteral("move %1 %2").arg(nameOf(name), nameOf(target))))
        return false;
    return m_disk.move(from, name, to, target);
}

// Files and folders removed share the one count of Remove.
bool FaultyDisk::removeFile(const Folder &folder, const QByteArray &name)
{
    if (fails(Remove, QStringLiteral("remove ") + nameOf(name)))
        return false;
    return m_disk.removeFile(folder, name);
}

bool FaultyDisk::removeFolder(const Folder &folder, const QByteArray &name)
{
    if (fails(Remove, QStringLiteral("remove ") + nameOf(name)))
        return false;
    return m_disk.removeFolder(folder, name);
}
