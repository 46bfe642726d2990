#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

// The calls of the file system that saving a result file makes, one function
// each. The save makes them through this interface alone, so that a test can
// stand between the save and the disk and make any one call fail as a full,
// read-only or failing disk does, for any user. The program saves through
// system(), the workstation's own file system: a virtual call beside each
// system call of a save, which waits for the disk.
//
// A call that can fail gives 0, or else the system's error code (errno, or
// GetLastError() on Windows) for systemErrorReason().
class ResultFileSystem
{
public:
    virtual ~ResultFileSystem() = default;

    // The workstation's own file system.
    static ResultFileSystem &system();

    // A new file under the path, open for writing. A name under which
    // anything stands is never opened: a code for which isNameTaken() holds.
    virtual int create(const QString &path, qintptr &file) = 0;
    // Writes the first of the bytes, at least one of them: how many in written.
    virtual int write(qintptr file, const char *bytes, qint64 size, qint64 &written) = 0;
    // Returns once the file's bytes are on the disk.
    virtual int sync(qintptr file) = 0;
    virtual void close(qintptr file) = 0;
    // Gives the file the new name in one step that never replaces a file:
    // a name under which anything stands fails it with a code for which
    // isNameTaken() holds. A file system of Linux that cannot rename so
    // refuses it with EINVAL (ENOSYS off Linux).
    virtual int rename(const QString &from, const QString &to) = 0;
#ifndef Q_OS_WIN
    // A second name for the file, which fails on a name taken as rename does.
    virtual int link(const QString &from, const QString &to) = 0;
#endif
    virtual void remove(const QString &path) = 0;
    // Makes the directory's new names durable, where the system asks for it.
    virtual void syncDirectory(const QDir &directory) = 0;

protected:
    ResultFileSystem() = default;
    Q_DISABLE_COPY_MOVE(ResultFileSystem)
};
