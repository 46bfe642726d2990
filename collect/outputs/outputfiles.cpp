#include "outputs/outputfiles.h"

#include "outputs/writeerror.h"
#include "sheet/resultfile.h"
#include "sheet/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace collect {

namespace {

const char LockName[] = ".anketa-collect-lock";
const char StagingPrefix[] = ".anketa-collect-partial-";
const char TemporaryName[] = ".temporary";
const char EarlierName[] = ".earlier"; // where the commit moves the earlier outputs aside
const char JournalName[] = ".commit";
const char JournalDraftName[] = ".commit-draft";

// A leftover staging folder deeper than this is not a run's own.
constexpr int MaxRemovedDepth = 16;

OutputFiles::RenameSeam renameSeam = nullptr;

// The system's calls, each in a small function of its own. Below OUTDIR no
// link is ever followed: every folder is opened by its parent's descriptor
// and refused when it is a link.

// OUTDIR as the analyst named it, made with its parents if it is missing.
// -1 with errno when it cannot be.
int openOutputFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto open = [&name] {
        return ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    };
    const int fd = open();
    if (fd >= 0 || errno != ENOENT)
        return fd;
    QDir().mkpath(QFileInfo(path).absolutePath()); // the parents; a failure shows below
    if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST)
        return -1;
    return open();
}

int openFolderIn(int parent, const QByteArray &name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void closeDescriptor(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

enum class Locked { Yes, Busy, Failed };

// An advisory lock on the file of that name in the folder, let go of by the
// system when the process ends. A run that ends removes the file: the lock
// holds only when the name still leads to the file locked.
Locked lockIn(int folder, const char *name, int &fd)
{
    for (;;) {
        fd = ::openat(folder, name, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return Locked::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            closeDescriptor(fd);
            errno = code;
            return code == EWOULDBLOCK ? Locked::Busy : Locked::Failed;
        }
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return Locked::Yes;
        closeDescriptor(fd);
    }
}

void unlockIn(int folder, const char *name, int &fd)
{
    ::unlinkat(folder, name, 0);
    closeDescriptor(fd);
}

// A folder made anew under the prefix and six random letters: mkdirat
// fails on any name already there, a link included, and never takes it.
bool makeFreshFolder(int parent, const char *prefix, QByteArray &name)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 64; ++attempt) {
        name = prefix;
        for (int i = 0; i < 6; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
        if (::mkdirat(parent, name.constData(), 0700) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool makeFolderIn(int parent, const char *name)
{
    return ::mkdirat(parent, name, 0700) == 0 || errno == EEXIST;
}

// What stands under the name, never followed: a file, a folder, a link.
std::optional<mode_t> typeIn(int folder, const QByteArray &name)
{
    struct stat info;
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info.st_mode & S_IFMT;
}

bool renameBetween(int from, const QByteArray &name, int to, const QByteArray &target)
{
    return ::renameat(from, name.constData(), to, target.constData()) == 0;
}

bool syncFileIn(int folder, const QByteArray &name)
{
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The names in the folder, in name order.
QList<QByteArray> namesIn(int folder)
{
    QList<QByteArray> names;
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    std::sort(names.begin(), names.end());
    return names;
}

// Removes the folder and everything in it, never following a link out of
// it nor entering another file system mounted inside.
bool removeTree(int parent, const QByteArray &name, int depth = 0)
{
    int fd = openFolderIn(parent, name);
    if (fd < 0)
        return false;
    struct stat self;
    if (::fstat(fd, &self) == 0) {
        for (const QByteArray &entry : namesIn(fd)) {
            struct stat info;
            if (::fstatat(fd, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (!S_ISDIR(info.st_mode))
                ::unlinkat(fd, entry.constData(), 0);
            else if (info.st_dev == self.st_dev && depth < MaxRemovedDepth)
                removeTree(fd, entry, depth + 1);
        }
    }
    closeDescriptor(fd);
    return ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}

bool writeFileIn(int folder, const char *name, const QByteArray &bytes)
{
    const int fd =
        ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t done =
            ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            ::close(fd);
            return false;
        }
        written += done;
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// At most limit bytes of the file; nothing when it is not a file.
std::optional<QByteArray> readFileIn(int folder, const char *name, qint64 limit)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    ssize_t got = 0;
    while (bytes.size() <= limit
           && ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)))
        bytes.append(buffer, std::max<ssize_t>(got, 0));
    ::close(fd);
    if (got < 0 || bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

// The renames of a commit, in their order: every earlier output aside, then
// every new output in.
struct Journal
{
    QList<QByteArray> earlier; // names in OUTDIR, moved into the staging folder's .earlier
    QList<QByteArray> outputs; // names in the staging folder, moved into OUTDIR
};

// A journal names files of OUTDIR and of the staging folder only.
bool isPlainName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/')
           && !name.contains('\0') && !name.contains('\n');
}

QByteArray encoded(const Journal &journal)
{
    QByteArray bytes;
    for (const QByteArray &name : journal.earlier)
        bytes += "earlier " + name + '\n';
    for (const QByteArray &name : journal.outputs)
        bytes += "output " + name + '\n';
    return bytes + "end\n";
}

std::optional<Journal> decoded(const QByteArray &bytes)
{
    if (!bytes.endsWith("\nend\n") && bytes != "end\n")
        return std::nullopt;
    Journal journal;
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    for (const QByteArray &line : lines.first(lines.size() - 1)) {
        const QByteArray name = line.mid(line.indexOf(' ') + 1);
        if (!isPlainName(name))
            return std::nullopt;
        if (line.startsWith("earlier "))
            journal.earlier += name;
        else if (line.startsWith("output "))
            journal.outputs += name;
        else
            return std::nullopt;
    }
    return journal;
}

// A commit's folders: OUTDIR, the staging folder and its .earlier.
struct CommitFolders
{
    int output = -1;
    int staging = -1;
    int earlier = -1;
};

// A rename of the commit, counted for the test seam.
bool commitRename(int from, const QByteArray &name, int to, const QByteArray &target, int &number)
{
    if (renameSeam && !renameSeam(++number)) {
        errno = EIO;
        return false;
    }
    return renameBetween(from, name, to, target);
}

// Does what the journal says and is not done yet: each earlier output aside,
// unless a new one is in place already (then every earlier one went aside
// before it), then each new output in. On failure, the name that failed.
std::optional<QByteArray> carryOut(const Journal &journal, const CommitFolders &folders,
                                   int &renames)
{
    const bool movingIn =
        std::any_of(journal.outputs.cbegin(), journal.outputs.cend(),
                    [&](const QByteArray &name) { return !typeIn(folders.staging, name); });
    if (!movingIn) {
        for (const QByteArray &name : journal.earlier) {
            if (typeIn(folders.earlier, name) || !typeIn(folders.output, name))
                continue;
            if (!commitRename(folders.output, name, folders.earlier, name, renames))
                return name;
        }
    }
    for (const QByteArray &name : journal.outputs) {
        if (typeIn(folders.staging, name)
            && !commitRename(folders.staging, name, folders.output, name, renames))
            return name;
    }
    return std::nullopt;
}

// Undoes a commit that failed before its end: the new outputs back into
// the staging folder, then the earlier ones back into OUTDIR.
void rollBack(const Journal &journal, const CommitFolders &folders)
{
    for (const QByteArray &name : journal.outputs) {
        if (!typeIn(folders.staging, name) && typeIn(folders.output, name))
            renameBetween(folders.output, name, folders.staging, name);
    }
    for (const QByteArray &name : journal.earlier) {
        if (typeIn(folders.earlier, name))
            renameBetween(folders.earlier, name, folders.output, name);
    }
}

// The renames on the disk, then the journal gone: what remains of the
// staging folder is only to be removed.
void endCommit(const CommitFolders &folders)
{
    syncFolder(folders.output);
    syncFolder(folders.earlier);
    ::unlinkat(folders.staging, JournalName, 0);
    syncFolder(folders.staging);
}

// Finishes the commit that a killed run left in the staging folder, if
// its journal was complete. On failure, the name that could not be moved.
std::optional<QByteArray> finishKilledCommit(int output, const QByteArray &staging)
{
    CommitFolders folders{output, openFolderIn(output, staging), -1};
    std::optional<QByteArray> failed;
    if (folders.staging >= 0) {
        folders.earlier = openFolderIn(folders.staging, EarlierName);
        const std::optional<QByteArray> bytes = readFileIn(folders.staging, JournalName, 1 << 20);
        const std::optional<Journal> journal = bytes ? decoded(*bytes) : std::nullopt;
        int renames = 0;
        if (journal && folders.earlier >= 0) {
            failed = carryOut(*journal, folders, renames);
            if (!failed)
                endCommit(folders);
        }
    }
    closeDescriptor(folders.earlier);
    closeDescriptor(folders.staging);
    return failed;
}

} // namespace

OutputFiles::OutputFiles(const QDir &directory) : m_directory(directory) {}

OutputFiles::~OutputFiles()
{
    if (!m_done)
        discard();
    release();
}

QString OutputFiles::prepare()
{
    const QString path = QDir::toNativeSeparators(m_directory.path());
    m_folder = openOutputFolder(m_directory.path());
    if (m_folder < 0) {
        const int code = lastSystemError();
        return QStringLiteral("папку %1 нельзя создать: %2").arg(path, systemErrorReason(code));
    }
    switch (lockIn(m_folder, LockName, m_lock)) {
    case Locked::Yes:
        break;
    case Locked::Busy:
        return QStringLiteral("папка %1 занята: в неё сейчас пишет другой запуск anketa-collect; "
                              "дождитесь, пока он закончит")
            .arg(path);
    case Locked::Failed: {
        const int code = lastSystemError();
        return QStringLiteral("в папку %1 нельзя записать: %2")
            .arg(path, code == ELOOP ? QStringLiteral("под именем %1 в ней ссылка, а не файл "
                                                      "программы")
                                           .arg(QLatin1String(LockName))
                                     : systemErrorReason(code));
    }
    }
    // What killed runs left: a commit finished, the rest removed. A link or
    // file under a staging folder's name is no run's and stays.
    for (const QByteArray &name : namesIn(m_folder)) {
        if (!name.startsWith(StagingPrefix) || typeIn(m_folder, name) != S_IFDIR)
            continue;
        if (const std::optional<QByteArray> failed = finishKilledCommit(m_folder, name)) {
            const int code = lastSystemError();
            return QStringLiteral("результаты прерванного запуска не удаётся перенести в папку "
                                  "%1 (файл %2): %3")
                .arg(path, QFile::decodeName(*failed), systemErrorReason(code));
        }
        removeTree(m_folder, name);
    }
    int staging = -1;
    if (!makeFreshFolder(m_folder, StagingPrefix, m_stagingName)
        || (staging = openFolderIn(m_folder, m_stagingName)) < 0
        || !makeFolderIn(staging, TemporaryName)) {
        const int code = lastSystemError();
        closeDescriptor(staging);
        return QStringLiteral("в папку %1 нельзя записать: %2").arg(path, systemErrorReason(code));
    }
    closeDescriptor(staging);
    m_staging = m_directory.filePath(QFile::decodeName(m_stagingName));
    return QString();
}

QString OutputFiles::temporary() const
{
    return QDir(m_staging).filePath(QLatin1String(TemporaryName));
}

void OutputFiles::replaceEarlier(const QString &pattern)
{
    QMutexLocker lock(&m_mutex);
    if (!m_patterns.contains(pattern))
        m_patterns += pattern;
}

QStringList OutputFiles::commit()
{
    m_done = true;
    QStringList errors;
    CommitFolders folders{m_folder, openFolderIn(m_folder, m_stagingName), -1};
    const auto failed = [&](const QByteArray &name) {
        errors += cannotWrite(m_directory.filePath(QFile::decodeName(name)),
                              systemErrorReason(lastSystemError()));
    };
    const auto folderFailed = [&] {
        errors += QStringLiteral("в папку %1 нельзя записать: %2")
                      .arg(QDir::toNativeSeparators(m_directory.path()),
                           systemErrorReason(lastSystemError()));
    };
    Journal journal;
    if (folders.staging < 0) {
        folderFailed();
    } else {
        for (const QByteArray &name : namesIn(folders.staging)) {
            if (typeIn(folders.staging, name) != S_IFREG)
                continue; // its temporary files' folder
            journal.outputs += name;
            if (typeIn(m_folder, name) == S_IFDIR)
                errors += cannotWrite(m_directory.filePath(QFile::decodeName(name)),
                                      QStringLiteral("на его месте папка"));
            else if (!syncFileIn(folders.staging, name))
                failed(name);
        }
    }
    if (errors.isEmpty()) {
        QList<QRegularExpression> patterns;
        for (const QString &pattern : std::as_const(m_patterns))
            patterns += QRegularExpression(QRegularExpression::anchoredPattern(pattern));
        for (const QByteArray &name : namesIn(m_folder)) {
            const std::optional<mode_t> type = typeIn(m_folder, name);
            if (!type || *type == S_IFDIR)
                continue;
            const QString readable = QFile::decodeName(name);
            if (journal.outputs.contains(name)
                || std::any_of(patterns.cbegin(), patterns.cend(),
                               [&](const QRegularExpression &earlier) {
                                   return earlier.match(readable).hasMatch();
                               }))
                journal.earlier += name;
        }
        // The journal first, on the disk before any output moves.
        if (!makeFolderIn(folders.staging, EarlierName)
            || (folders.earlier = openFolderIn(folders.staging, EarlierName)) < 0
            || !writeFileIn(folders.staging, JournalDraftName, encoded(journal))) {
            folderFailed();
        } else {
            int renames = 0;
            if (!commitRename(folders.staging, JournalDraftName, folders.staging, JournalName,
                              renames)
                || !syncFolder(folders.staging)) {
                folderFailed();
            } else if (const std::optional<QByteArray> name = carryOut(journal, folders, renames)) {
                failed(*name);
                rollBack(journal, folders);
                ::unlinkat(folders.staging, JournalName, 0);
            } else {
                endCommit(folders);
            }
        }
    }
    closeDescriptor(folders.earlier);
    closeDescriptor(folders.staging);
    discard();
    return errors;
}

void OutputFiles::discard()
{
    m_done = true;
    if (m_folder >= 0 && !m_stagingName.isEmpty())
        removeTree(m_folder, m_stagingName);
    m_stagingName.clear();
    release();
}

void OutputFiles::release()
{
    if (m_lock >= 0)
        unlockIn(m_folder, LockName, m_lock);
    closeDescriptor(m_folder);
}

QString OutputFiles::shown(const QString &message) const
{
    QString text = message;
    const QString staged = m_staging + QLatin1Char('/');
    const QString output = m_directory.path() + QLatin1Char('/');
    for (const auto &[from, to] :
         {std::pair{QDir::toNativeSeparators(staged), QDir::toNativeSeparators(output)},
          {staged, output}}) {
        const QRegularExpression outputPath(
            QRegularExpression::escape(from) + QStringLiteral("(?!")
            + QRegularExpression::escape(QLatin1String(TemporaryName)) + QLatin1Char(')'));
        text.replace(outputPath, to);
    }
    return text;
}

QStringList OutputFiles::shownOnce(const QStringList &messages) const
{
    QStringList said, causes;
    for (const QString &message : messages) {
        // The cause ends the message: "… файл PATH: CAUSE".
        const QString cause = message.section(QStringLiteral(": "), -1);
        if (causes.contains(cause))
            continue;
        causes += cause;
        said += shown(message);
    }
    return said;
}

bool OutputFiles::isStagingName(const QString &name)
{
    return name == QLatin1String(LockName) || name.startsWith(QLatin1String(StagingPrefix));
}

void OutputFiles::setRenameSeam(RenameSeam seam)
{
    renameSeam = seam;
}

} // namespace collect
