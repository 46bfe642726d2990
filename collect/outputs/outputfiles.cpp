#include "outputs/outputfiles.h"

#include "outputs/writeerror.h"
#include "sheet/systemerror.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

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

using platform::FileSystem;
using platform::FileType;
using platform::Folder;

// Below OUTDIR no link is ever followed: every folder is opened by its
// parent's and refused when it is a link (platform::Folder).

// A folder made anew under the prefix and six random letters, never taking
// a name already there.
bool makeFreshFolder(FileSystem &disk, const Folder &parent, const char *prefix, QByteArray &name)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 64; ++attempt) {
        name = prefix;
        for (int i = 0; i < 6; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
        switch (disk.makeFolder(parent, name)) {
        case platform::Made::Yes:
            return true;
        case platform::Made::Exists:
            continue;
        case platform::Made::Failed:
            return false;
        }
    }
    return false;
}

bool makeFolderIn(FileSystem &disk, const Folder &parent, const char *name)
{
    return disk.makeFolder(parent, name) != platform::Made::Failed;
}

// What stands under the name, never followed: a file, a folder, a link.
std::optional<FileType> typeIn(const Folder &folder, const QByteArray &name)
{
    const std::optional<platform::FileStatus> status = folder.status(name);
    return status ? std::optional<FileType>(status->type) : std::nullopt;
}

// Removes the folder and everything in it, never following a link out of
// it nor entering another file system mounted inside.
bool removeTree(FileSystem &disk, const Folder &parent, const QByteArray &name, int depth = 0)
{
    Folder folder = parent.folder(name);
    if (!folder.isOpen())
        return false;
    const quint64 volume = folder.id().volume;
    for (const QByteArray &entry : folder.names()) {
        const std::optional<platform::FileStatus> status = folder.status(entry);
        if (!status)
            continue;
        if (status->type != FileType::Folder)
            disk.removeFile(folder, entry);
        else if (status->id.volume == volume && depth < MaxRemovedDepth)
            removeTree(disk, folder, entry, depth + 1);
    }
    folder.close();
    return disk.removeFolder(parent, name);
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

// A commit's disk and folders: OUTDIR, the staging folder and its .earlier.
struct CommitFolders
{
    FileSystem &disk;
    const Folder &output;
    Folder staging;
    Folder earlier;
};

// Does what the journal says and is not done yet: each earlier output aside,
// unless a new one is in place already (then every earlier one went aside
// before it), then each new output in. On failure, the name that failed.
std::optional<QByteArray> carryOut(const Journal &journal, const CommitFolders &folders)
{
    const bool movingIn =
        std::any_of(journal.outputs.cbegin(), journal.outputs.cend(),
                    [&](const QByteArray &name) { return !typeIn(folders.staging, name); });
    if (!movingIn) {
        for (const QByteArray &name : journal.earlier) {
            if (typeIn(folders.earlier, name) || !typeIn(folders.output, name))
                continue;
            if (!folders.disk.move(folders.output, name, folders.earlier, name))
                return name;
        }
    }
    for (const QByteArray &name : journal.outputs) {
        if (typeIn(folders.staging, name)
            && !folders.disk.move(folders.staging, name, folders.output, name))
            return name;
    }
    return std::nullopt;
}

// Undoes a commit that failed before its end: the new outputs back into
// the staging folder, then the earlier ones back into OUTDIR. 0, else the
// system's code of the first file that could not be moved back.
int rollBack(const Journal &journal, const CommitFolders &folders)
{
    int code = 0;
    const auto moveBack = [&](const Folder &from, const QByteArray &name, const Folder &to) {
        if (!folders.disk.move(from, name, to, name) && code == 0)
            code = lastSystemError();
    };
    for (const QByteArray &name : journal.outputs) {
        if (!typeIn(folders.staging, name) && typeIn(folders.output, name))
            moveBack(folders.output, name, folders.staging);
    }
    for (const QByteArray &name : journal.earlier) {
        if (typeIn(folders.earlier, name))
            moveBack(folders.earlier, name, folders.output);
    }
    return code;
}

// The renames on the disk, then the journal gone: what remains of the
// staging folder is only to be removed.
void endCommit(const CommitFolders &folders)
{
    folders.disk.sync(folders.output);
    folders.disk.sync(folders.earlier);
    folders.disk.removeFile(folders.staging, JournalName);
    folders.disk.sync(folders.staging);
}

// Finishes the commit that a killed run left in the staging folder, if
// its journal was complete. On failure, the name that could not be moved.
std::optional<QByteArray> finishKilledCommit(FileSystem &disk, const Folder &output,
                                             const QByteArray &staging)
{
    CommitFolders folders{disk, output, output.folder(staging), {}};
    if (!folders.staging.isOpen())
        return std::nullopt;
    folders.earlier = folders.staging.folder(EarlierName);
    const std::optional<QByteArray> bytes = folders.staging.readFile(JournalName, 1 << 20);
    const std::optional<Journal> journal = bytes ? decoded(*bytes) : std::nullopt;
    if (!journal || !folders.earlier.isOpen())
        return std::nullopt;
    std::optional<QByteArray> failed = carryOut(*journal, folders);
    if (!failed)
        endCommit(folders);
    return failed;
}

} // namespace

OutputFiles::OutputFiles(const QDir &directory, platform::FileSystem &disk)
    : m_directory(directory),
      m_disk(disk)
{}

OutputFiles::~OutputFiles()
{
    if (!m_done)
        discard();
    close();
}

QString OutputFiles::prepare()
{
    const QString path = QDir::toNativeSeparators(m_directory.path());
    m_folder = m_disk.openOrMake(m_directory.path());
    if (!m_folder.isOpen()) {
        const int code = lastSystemError();
        return QStringLiteral("папку %1 нельзя создать: %2").arg(path, systemErrorReason(code));
    }
    switch (m_disk.lock(m_lock, m_folder, LockName)) {
    case platform::Locked::Yes:
        break;
    case platform::Locked::Busy:
        return QStringLiteral("папка %1 занята: в неё сейчас пишет другой запуск anketa-collect; "
                              "дождитесь, пока он закончит")
            .arg(path);
    case platform::Locked::Link:
        return QStringLiteral("в папку %1 нельзя записать: под именем %2 в ней ссылка, а не файл "
                              "программы")
            .arg(path, QLatin1String(LockName));
    case platform::Locked::Failed:
        return QStringLiteral("в папку %1 нельзя записать: %2")
            .arg(path, systemErrorReason(lastSystemError()));
    }
    // What killed runs left: a commit finished, the rest removed. A link or
    // file under a staging folder's name is no run's and stays.
    for (const QByteArray &name : m_folder.names()) {
        if (!name.startsWith(StagingPrefix) || typeIn(m_folder, name) != FileType::Folder)
            continue;
        if (const std::optional<QByteArray> failed = finishKilledCommit(m_disk, m_folder, name)) {
            const int code = lastSystemError();
            return QStringLiteral("результаты прерванного запуска не удаётся перенести в папку "
                                  "%1 (файл %2): %3")
                .arg(path, platform::readableSystemPath(*failed), systemErrorReason(code));
        }
        removeTree(m_disk, m_folder, name);
    }
    Folder staging;
    if (!makeFreshFolder(m_disk, m_folder, StagingPrefix, m_stagingName)
        || !(staging = m_folder.folder(m_stagingName)).isOpen()
        || !makeFolderIn(m_disk, staging, TemporaryName)) {
        const int code = lastSystemError();
        return QStringLiteral("в папку %1 нельзя записать: %2").arg(path, systemErrorReason(code));
    }
    m_staging = m_directory.filePath(platform::readableSystemPath(m_stagingName));
    return QString();
}

QString OutputFiles::temporary() const
{
    return QDir(m_staging).filePath(QLatin1String(TemporaryName));
}

void OutputFiles::replaceEarlier(const QString &pattern)
{
    // Sinks may register patterns from several threads; commit() reads the list without the lock,
    // so they have to be finished by then.
    QMutexLocker lock(&m_mutex);
    if (!m_patterns.contains(pattern))
        m_patterns += pattern;
}

QStringList OutputFiles::commit()
{
    m_done = true;
    QStringList errors;
    CommitFolders folders{m_disk, m_folder, m_folder.folder(m_stagingName), {}};
    const auto failed = [&](const QByteArray &name) {
        errors += cannotWrite(m_directory.filePath(platform::readableSystemPath(name)),
                              systemErrorReason(lastSystemError()));
    };
    const auto folderFailed = [&] {
        errors += QStringLiteral("в папку %1 нельзя записать: %2")
                      .arg(QDir::toNativeSeparators(m_directory.path()),
                           systemErrorReason(lastSystemError()));
    };
    Journal journal;
    if (!folders.staging.isOpen()) {
        folderFailed();
    } else {
        for (const QByteArray &name : folders.staging.names()) {
            if (typeIn(folders.staging, name) != FileType::Regular)
                continue; // its temporary files' folder
            journal.outputs += name;
            if (typeIn(m_folder, name) == FileType::Folder)
                errors += cannotWrite(m_directory.filePath(platform::readableSystemPath(name)),
                                      QStringLiteral("на его месте папка"));
            else if (!m_disk.syncFile(folders.staging, name))
                failed(name);
        }
    }
    if (errors.isEmpty()) {
        QList<QRegularExpression> patterns;
        for (const QString &pattern : std::as_const(m_patterns))
            patterns += QRegularExpression(QRegularExpression::anchoredPattern(pattern));
        for (const QByteArray &name : m_folder.names()) {
            const std::optional<FileType> type = typeIn(m_folder, name);
            if (!type || *type == FileType::Folder)
                continue;
            const QString readable = platform::readableSystemPath(name);
            if (journal.outputs.contains(name)
                || std::any_of(patterns.cbegin(), patterns.cend(),
                               [&](const QRegularExpression &earlier) {
                                   return earlier.match(readable).hasMatch();
                               }))
                journal.earlier += name;
        }
        // The journal first, on the disk before any output moves.
        if (!makeFolderIn(m_disk, folders.staging, EarlierName)
            || !(folders.earlier = folders.staging.folder(EarlierName)).isOpen()
            || !m_disk.writeFile(folders.staging, JournalDraftName, encoded(journal))
            || !m_disk.move(folders.staging, JournalDraftName, folders.staging, JournalName)
            || !m_disk.sync(folders.staging)) {
            folderFailed();
        } else if (const std::optional<QByteArray> name = carryOut(journal, folders)) {
            failed(*name);
            // Not undone, the journal stays: the staging folder holds earlier
            // outputs that the next run would otherwise remove with it.
            if (const int code = rollBack(journal, folders); code == 0) {
                m_disk.removeFile(folders.staging, JournalName);
            } else {
                m_unfinished = true;
                errors +=
                    QStringLiteral("прежние результаты не удаётся вернуть в папку %1: %2; "
                                   "перенос новых результатов в неё закончит следующий "
                                   "запуск")
                        .arg(QDir::toNativeSeparators(m_directory.path()), systemErrorReason(code));
            }
        } else {
            endCommit(folders);
        }
    }
    folders.earlier.close();
    folders.staging.close();
    if (m_unfinished)
        m_stagingName.clear(); // kept for the next run, which ends the commit
    discard();
    return errors;
}

void OutputFiles::discard()
{
    m_done = true;
    if (!m_folder.isOpen() || m_stagingName.isEmpty()
        || removeTree(m_disk, m_folder, m_stagingName)) {
        m_stagingName.clear();
        release();
    }
}

void OutputFiles::close()
{
    if (m_folder.isOpen() && !m_stagingName.isEmpty())
        removeTree(m_disk, m_folder, m_stagingName);
    m_stagingName.clear();
    release();
}

void OutputFiles::release()
{
    m_lock.release();
    m_folder.close();
}

QString OutputFiles::shown(const QString &message) const
{
    QString text = message;
    const QString staged = m_staging + QLatin1Char('/');
    const QString output = m_directory.path() + QLatin1Char('/');
    for (const auto &[from, to] :
         {std::pair{QDir::toNativeSeparators(staged), QDir::toNativeSeparators(output)},
          {staged, output}}) {
        // The lookahead leaves paths in the temporary folder as they are, since those files never
        // get a final name.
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

} // namespace collect
