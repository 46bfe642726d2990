// The result file's calls on Linux: POSIX calls on descriptors.

#include "resultfilesystem.h"

#include "resultfile.h"

#include <QFile>

#include <cerrno>
#include <cstdio> // renameat2
#include <fcntl.h>
#include <unistd.h>

namespace {

// Keeps no state of its own: the descriptor lives in the caller's qintptr, and the calls that
// return int give 0 or the errno of the failed call.
class PosixFileSystem final : public ResultFileSystem
{
public:
    // O_EXCL refuses a name that already exists with EEXIST, so an earlier file is not truncated;
    // the umask narrows the 0666. An open broken off by a signal (EINTR) is tried again, and file
    // is set on success alone.
    int create(const QString &path, qintptr &file) override
    {
        int fd = -1;
        do
            fd = ::open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return errno;
        file = fd;
        return 0;
    }

    // One call may take fewer bytes than asked: of 10000 it may take 4096, and the caller goes on
    // with the other 5904. Ask for at least one byte, since a size of 0 would come back as ENOSPC.
    int write(qintptr file, const char *bytes, qint64 size, qint64 &written) override
    {
        ssize_t done = -1;
        do
            done = ::write(int(file), bytes, size_t(size));
        while (done < 0 && errno == EINTR);
        if (done < 0)
            return errno;
        // A disk that takes none of the bytes has no room for them.
        if (done == 0)
            return ENOSPC;
        written = done;
        return 0;
    }

    int sync(qintptr file) override { return ::fsync(int(file)) == 0 ? 0 : errno; }

    void close(qintptr file) override { ::close(int(file)); }

    int rename(const QString &from, const QString &to) override
    {
#ifdef Q_OS_LINUX
        // RENAME_NOREPLACE makes the check for a taken name and the rename one step: with
        // something under the new name the call gives EEXIST and leaves both as they were.
        return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                           QFile::encodeName(to).constData(), RENAME_NOREPLACE)
                       == 0
                   ? 0
                   : errno;
#else
        Q_UNUSED(from);
        Q_UNUSED(to);
        return ENOSYS;
#endif
    }

    // A hard link fails with EEXIST on a taken name too, but the old name stays beside the new one
    // until it is removed.
    int link(const QString &from, const QString &to) override
    {
        return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
                   ? 0
                   : errno;
    }

    void remove(const QString &path) override
    {
        ::unlink(QFile::encodeName(path).constData());
    }

    // A directory that cannot be opened for this is no failure of the save.
    void syncDirectory(const QDir &directory) override
    {
        // Syncing a file need not bring its name to the disk, so the directory is opened for a
        // sync of its own.
        const int fd = ::open(QFile::encodeName(directory.path()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            syncFolder(fd);
            ::close(fd);
        }
    }
};

} // namespace

ResultFileSystem &ResultFileSystem::system()
{
    static PosixFileSystem fileSystem;
    return fileSystem;
}
