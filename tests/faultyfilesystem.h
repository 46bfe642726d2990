#pragma once

#include "sheet/resultfilesystem.h"

#include <QStringList>

#include <climits>

// The workstation's own file system, with calls made to fail as a full,
// read-only or failing disk fails them: of the calls that can fail (create,
// write, sync, rename, link), counted from 1 in the order they come, the
// ones chosen do nothing and give the system's code chosen; every other call
// goes through to the disk. Each call is written down, so that a test sees
// what a save did and in what order.
class FaultyFileSystem final : public ResultFileSystem
{
public:
    FaultyFileSystem() = default;

    // The nth call fails, the others go through.
    void failCall(int n, int code) { failCalls(n, n, code); }
    // The nth call and every one after it fail: a disk that stays full.
    void failCallsFrom(int n, int code) { failCalls(n, INT_MAX, code); }
    // Every write takes at most this many bytes, as a disk that takes them in parts.
    void takeWritesInParts(qint64 bytes) { m_writePart = bytes; }

    // The first call that failed as chosen, as calls() notes it; empty when
    // none did.
    const QString &failedCall() const { return m_failedCall; }
    // The calls made: "create anketa-XXXXXXXX.tmp", "write 16", "sync", "close",
    // "rename anketa-XXXXXXXX.tmp 14050953.dat", "remove anketa-XXXXXXXX.tmp",
    // "sync directory", a temporary file's eight hexadecimal digits as X.
    const QStringList &calls() const { return m_calls; }

#ifndef Q_OS_WIN
    // Refuses to rename without replacing with the code given, as some file
    // systems of Linux (EINVAL) and an old kernel (ENOSYS) do.
    void refuseRenaming(int code)
    {
        m_renamingRefusal = code;
    }
#endif

    int create(const QString &path, qintptr &file) override;
    int write(qintptr file, const char *bytes, qint64 size, qint64 &written) override;
    int sync(qintptr file) override;
    void close(qintptr file) override;
    int rename(const QString &from, const QString &to) override;
#ifndef Q_OS_WIN
    int link(const QString &from, const QString &to) override;
#endif
    void remove(const QString &path) override;
    void syncDirectory(const QDir &directory) override;

private:
    void failCalls(int first, int last, int code);
    // Notes the call; true when it is one that fails.
    bool fails(const QString &call);

    ResultFileSystem &m_disk = ResultFileSystem::system();
    int m_firstFailing = 0;
    int m_lastFailing = 0;
    int m_code = 0;
    int m_made = 0;
    QString m_failedCall;
    qint64 m_writePart = 0;
#ifndef Q_OS_WIN
    int m_renamingRefusal = 0;
#endif
    QStringList m_calls;
};
