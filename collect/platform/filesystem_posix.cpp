// The collector's file calls on Linux: POSIX calls, folders by descriptor.

#include "platform/filesystem.h"

#include "sheet/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive_entry.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <limits>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace collect::platform {

namespace {

// Wraps the Linux calls with which the collector lists, reads, writes, moves and locks files, and
// turns what stat reports into the program's own statuses. Names travel as bytes once systemPath
// has encoded them, and readableSystemPath gives text back for display. A Folder keeps a
// descriptor and reaches its entries relative to it, so it stays on the same folder even if the
// path is renamed meanwhile. FolderLock borrows such a Folder and keeps a flock on a file in it.
// TemporaryFolder changes the environment of the whole process and puts it back at its end.
FileStatus statusFrom(const struct stat &info)
{
    FileStatus status;
    status.type = S_ISREG(info.st_mode)   ? FileType::Regular
                  : S_ISDIR(info.st_mode) ? FileType::Folder
                  : S_ISLNK(info.st_mode) ? FileType::Link
                                          : FileType::Other;
    status.size = info.st_size;
    // Files are numbered from 1: an inode of 0 is never a file's.
    status.id = {quint64(info.st_dev), quint64(info.st_ino)};
    return status;
}

// The descriptor closed, errno kept for the caller.
void closeKeepingError(int fd)
{
    // close may set errno itself, which would hide the error that the caller is about to report.
    const int code = errno;
    ::close(fd);
    errno = code;
}

} // namespace

const int DiskFullCode = ENOSPC;
const int NoMemoryCode = ENOMEM;
const int NoPermissionCode = EACCES;

QByteArray systemPath(const QString &path)
{
    return QFile::encodeName(path);
}

QString readableSystemPath(const QByteArray &path)
{
    return readableName(path);
}

// Returns 0 or the errno, and fills status only on success. For a link that leads nowhere,
// followLink gives ENOENT, while without it the link itself is described.
int statusOf(const QByteArray &path, bool followLink, FileStatus &status)
{
    struct stat info;
    const int done =
        followLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info);
    if (done != 0)
        return errno;
    status = statusFrom(info);
    return 0;
}

bool isMissing(int code)
{
    // ENOTDIR counts too: for "a/b" it means that "a" is there but is not a folder, so "b" cannot
    // exist.
    return code == ENOENT || code == ENOTDIR;
}

QByteArray resolvedPath(const QByteArray &path)
{
    // Given nullptr, realpath allocates the result with malloc, hence std::free as the deleter.
    // Any failure, a missing path included, ends as an empty array.
    std::unique_ptr<char, void (*)(void *)> resolved(::realpath(path.constData(), nullptr),
                                                     std::free);
    return resolved ? QByteArray(resolved.get()) : QByteArray();
}

// openError means that nothing was listed; readError means that the listing broke off, and the
// entries found before it are kept.
Listing listEntries(const QByteArray &folder)
{
    Listing listing;
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir) {
        listing.openError = errno;
        return listing;
    }
    for (;;) {
        // readdir returns null both at the end and on a failure, and only errno tells them apart.
        // It is cleared on every round because the fstatat calls below may leave a code in it.
        errno = 0;
        const dirent *item = ::readdir(dir.get());
        if (!item) {
            listing.readError = errno;
            break;
        }
        const QByteArray name(item->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info;
        // By the folder's own handle: no walk of the whole path per entry.
        if (::fstatat(::dirfd(dir.get()), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since it was listed
        struct stat target;
        // A link to a folder counts as a folder here, though its status still says Link. A link
        // that leads nowhere fails the second fstatat and is listed with isFolder false.
        const bool isFolder = S_ISDIR(info.st_mode)
                              || (S_ISLNK(info.st_mode)
                                  && ::fstatat(::dirfd(dir.get()), item->d_name, &target, 0) == 0
                                  && S_ISDIR(target.st_mode));
        listing.entries.push_back({name, readableSystemPath(name), statusFrom(info), isFolder});
    }
    return listing;
}

QString readReason(int code)
{
    if (code == EACCES || code == EPERM)
        return QStringLiteral("нет прав на чтение");
    if (code == ENOENT)
        return QStringLiteral("нет такого файла или папки");
    // The system's text gets a small first letter, like the fixed reasons above; an empty one has
    // no letter to change.
    QString reason = systemErrorReason(code);
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return reason;
}

InputFile::~InputFile()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
}

bool InputFile::open(const QByteArray &path, QString *why)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a named pipe, which the
    // type check below then refuses. O_NOFOLLOW makes a link in the last part of the path fail
    // with ELOOP.
    constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
    int fd = ::open(path.constData(), Flags | O_NOATIME);
    if (fd < 0 && errno == EPERM) // O_NOATIME on a file of another user
        fd = ::open(path.constData(), Flags);
    if (fd < 0) {
        *why = errno == ENOENT ? QStringLiteral("файл исчез, пока его искали")
               : errno == ELOOP ? QStringLiteral("файл заменён ссылкой, пока его искали")
                                : readReason(errno);
        return false;
    }
    struct stat info;
    // Checked on the open descriptor and not on the path, so the answer is about the very file
    // that will be read, whatever the name leads to by now.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = QStringLiteral("не обычный файл: канал или устройство");
        ::close(fd);
        return false;
    }
    m_handle = fd;
    return true;
}

// Reads at a given offset without moving a file position, so calls do not depend on each other's
// order. The result may be less than size; 0 is the end of the file and -1 a failure with errno
// set. Only an interrupted call is repeated.
qint64 InputFile::readAt(qint64 offset, char *buffer, qint64 size) const
{
    for (;;) {
        const ssize_t got = ::pread(int(m_handle), buffer, size_t(size), offset);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

qint64 InputFile::size() const
{
    struct stat info;
    return ::fstat(int(m_handle), &info) == 0 ? info.st_size : 0;
}

bool Folder::isOpen() const
{
    return m_handle >= 0;
}

// The handle becomes -1, so a second call does nothing, and errno outlives the close.
void Folder::close()
{
    if (m_handle >= 0)
        closeKeepingError(int(m_handle));
    m_handle = -1;
}

// Returns a Folder that is not open on failure, with errno from the call that failed. Only ENOENT
// leads to making the folder; other errors, such as no permission, return at once. A link at the
// path itself is followed, unlike in folder().
Folder Folder::openOrMake(const QString &path)
{
    const QByteArray name = systemPath(path);
    const auto open = [&name] {
        return ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    };
    Folder folder;
    folder.m_handle = open();
    if (folder.m_handle >= 0 || errno != ENOENT)
        return folder;
    QDir().mkpath(QFileInfo(path).absolutePath()); // the parents; a failure shows below
    // EEXIST is no failure: another process may have made the folder since the first open. If the
    // name is a file instead, the second open refuses it through O_DIRECTORY.
    if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST)
        return folder;
    folder.m_handle = open();
    return folder;
}

Folder Folder::folder(const QByteArray &name) const
{
    Folder inner;
    inner.m_handle =
        ::openat(int(m_handle), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return inner;
}

FileId Folder::id() const
{
    struct stat info;
    return ::fstat(int(m_handle), &info) == 0 ? statusFrom(info).id : FileId();
}

std::optional<FileStatus> Folder::status(const QByteArray &name) const
{
    struct stat info;
    if (::fstatat(int(m_handle), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return statusFrom(info);
}

QList<QByteArray> Folder::names() const
{
    QList<QByteArray> names;
    // Opening "." gives a descriptor with a reading position of its own, so each call lists from
    // the start, and closedir can close it while m_handle stays open.
    const int fd = ::openat(int(m_handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names += name;
    }
    ::closedir(dir);
    // readdir gives names in no set order; sorting by bytes makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

Made Folder::makeFolder(const QByteArray &name) const
{
    // mkdirat fails on any name already there, a link included, and never takes it.
    if (::mkdirat(int(m_handle), name.constData(), 0700) == 0)
        return Made::Yes;
    return errno == EEXIST ? Made::Exists : Made::Failed;
}

// With no flags unlinkat removes a link itself, not what it leads to, and refuses a folder.
bool Folder::removeFile(const QByteArray &name) const
{
    return ::unlinkat(int(m_handle), name.constData(), 0) == 0;
}

bool Folder::removeFolder(const QByteArray &name) const
{
    return ::unlinkat(int(m_handle), name.constData(), AT_REMOVEDIR) == 0;
}

// An existing target file is replaced in one step. Both folders must be on one file system, or
// renameat fails with EXDEV.
bool Folder::move(const QByteArray &name, const Folder &to, const QByteArray &target) const
{
    return ::renameat(int(m_handle), name.constData(), int(to.m_handle), target.constData()) == 0;
}

// Flushes the file's contents; the folder's entry for its name is flushed by sync().
bool Folder::syncFile(const QByteArray &name) const
{
    const int fd = ::openat(int(m_handle), name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    closeKeepingError(fd);
    return synced;
}

bool Folder::sync() const
{
    return ::fsync(int(m_handle)) == 0;
}

bool Folder::writeFile(const QByteArray &name, const QByteArray &bytes) const
{
    const int fd = ::openat(int(m_handle), name.constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qint64 written = 0;
    // write may take only a part: of 10000 bytes with 4096 taken, the next round starts at 4096
    // with 5904 left. An interrupted call is repeated, and a result of 0 counts as failure, which
    // keeps the loop from running forever. Empty bytes skip the loop and leave an empty file.
    while (written < bytes.size()) {
        const ssize_t done =
            ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            closeKeepingError(fd);
            return false;
        }
        written += done;
    }
    const bool synced = ::fsync(fd) == 0;
    // close stands first so that it runs even when fsync failed; either failure makes the result
    // false.
    return ::close(fd) == 0 && synced;
}

std::optional<QByteArray> Folder::readFile(const QByteArray &name, qint64 limit) const
{
    const int fd =
        ::openat(int(m_handle), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    ssize_t got = 0;
    // Reads until the size passes the limit, so at most one buffer too much is held. With a limit
    // of 5000, a file of 5000 bytes comes as 4096 and 904, then a read of 0 ends it; a longer one
    // passes 5000 and gives nullopt. An interrupted read appends nothing and goes round again.
    while (bytes.size() <= limit
           && ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)))
        bytes.append(buffer, std::max<ssize_t>(got, 0));
    ::close(fd);
    if (got < 0 || bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

void forgetLostDisks() {}

FolderLock::~FolderLock()
{
    release();
}

// Never waits for another holder: that is Busy. The folder is kept by address, so it must stay
// open and in place until release().
Locked FolderLock::take(const Folder &folder, const QByteArray &name)
{
    const int at = int(folder.m_handle);
    for (;;) {
        const int fd =
            ::openat(at, name.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return errno == ELOOP ? Locked::Link : Locked::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            closeKeepingError(fd);
            return busy ? Locked::Busy : Locked::Failed;
        }
        // A run that ended removed the file it held: the lock holds only on
        // the file that the name still leads to.
        struct stat held, named;
        if (::fstat(fd, &held) == 0
            && ::fstatat(at, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_handle = fd;
            m_folder = &folder;
            m_name = name;
            return Locked::Yes;
        }
        ::close(fd);
    }
}

void FolderLock::release()
{
    if (m_handle < 0)
        return;
    // The name is removed while the lock is still held. Closed first, another run could lock this
    // same file and pass the check in take(); the removal would then take its name away, and a
    // third run could make a new file and hold a lock as well.
    m_folder->removeFile(m_name);
    ::close(int(m_handle));
    m_handle = -1;
}

QByteArray narrowPath(const QString &path)
{
    return QFile::encodeName(path);
}

namespace {
std::atomic<qint64> narrowLimit{0}; // a test's, when not 0
} // namespace

qint64 narrowFileLimit()
{
    const qint64 set = narrowLimit;
    // Zero or less means no limit of its own.
    return set > 0 ? set : std::numeric_limits<qint64>::max();
}

void setNarrowFileLimit(qint64 limit)
{
    narrowLimit = limit;
}

QByteArray sqlitePath(const QString &path)
{
    return QFile::encodeName(path);
}

TemporaryFolder::TemporaryFolder(const QString &path)
{
    // An unset variable is kept as nullopt, apart from one set to an empty text, so that the
    // destructor can unset it again.
    m_before.push_back({"TMPDIR", qEnvironmentVariableIsSet("TMPDIR")
                                      ? std::optional<QString>(qEnvironmentVariable("TMPDIR"))
                                      : std::nullopt});
    // Made absolute, so a later change of the current folder does not move it.
    qputenv("TMPDIR", QFile::encodeName(QFileInfo(path).absoluteFilePath()));
}

TemporaryFolder::~TemporaryFolder()
{
    for (const Variable &variable : m_before) {
        if (variable.value)
            qputenv(variable.name, QFile::encodeName(*variable.value));
        else
            qunsetenv(variable.name);
    }
}

// Changes O_DIRECT alone, keeping the descriptor's other status flags. False means that the flags
// could not be read or set, as on a file system without direct writing.
bool writePastCache(int fd, bool on)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

void useUtf8ArchiveNames()
{
    static std::once_flag once;
    // setlocale acts on the whole process, so it runs once, only for LC_CTYPE, and only when the
    // current character set is not UTF-8.
    std::call_once(once, [] {
        if (QByteArrayView(nl_langinfo(CODESET)) != "UTF-8")
            std::setlocale(LC_CTYPE, "C.UTF-8");
    });
}

std::optional<QByteArray> archiveEntryName(archive_entry *entry)
{
    // The entry owns the text, so it is copied into the result. When no UTF-8 form can be had, the
    // name in the entry's multibyte form is taken; nullopt means that neither exists.
    const char *name = archive_entry_pathname_utf8(entry);
    if (!name)
        name = archive_entry_pathname(entry);
    return name ? std::optional<QByteArray>(name) : std::nullopt;
}

} // namespace collect::platform
