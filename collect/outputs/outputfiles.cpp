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

OutputFiles::RenameSeam renameSeam = nullptr;

using platform::FileType;
using platform::Folder;

// Below OUTDIR no link is ever followed: every folder is opened by its
// parent's and refused when it is a link (platform::Folder).

// A folder made anew under the prefix and six random letters, never taking
// a name already there.
bool makeFreshFolder(const Folder &parent, const char *prefix, QByteArray &name)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 64; ++attempt) {
        name = prefix;
        for (int i = 0; i < 6; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
        switch (parent.makeFolder(name)) {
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

bool makeFolderIn(const Folder &parent, const char *name)
{
    return parent.makeFolder(name) != platform::Made::Failed;
}

// What stands under the name, never followed: a file, a folder, a link.
std::optional<FileType> typeIn(const Folder &folder, const QByteArray &name)
{
    const std::optional<platform::FileStatus> status = folder.status(name);
    return status ? std::optional<FileType>(status->type) : std::nullopt;
}

// Removes the folder and everything in it, never following a link out of
// it nor entering another file system mounted inside.
bool removeTree(const Folder &parent, const QByteArray &name, int depth = 0)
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
            folder.removeFile(entry);
        else if (status->id.volume == volume && depth < MaxRemovedDepth)
            removeTree(folder, entry, depth + 1);
    }
    folder.close();
    return parent.removeFolder(name);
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
    const Folder &output;
    Folder staging;
    Folder earlier;
};

// A rename of the commit, counted for the test seam.
bool commitRename(const Folder &from, const QByteArray &name, const Folder &to,
                  const QByteArray &target, int &number)
{
    if (renameSeam && !renameSeam(++number)) {
        platform::leaveDiskError();
        return false;
    }
    return from.move(name, to, target);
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
            folders.output.move(name, folders.staging, name);
    }
    for (const QByteArray &name : journal.earlier) {
        if (typeIn(folders.earlier, name))
            folders.earlier.move(name, folders.output, name);
    }
}

// The renames on the disk, then the journal gone: what remains of the
// staging folder is only to be removed.
void endCommit(const CommitFolders &folders)
{
    folders.output.sync();
    folders.earlier.sync();
    folders.staging.removeFile(JournalName);
    folders.staging.sync();
}

// Finishes the commit that a killed run left in the staging folder, if
// its journal was complete. On failure, the name that could not be moved.
std::optional<QByteArray> finishKilledCommit(const Folder &output, const QByteArray &staging)
{
    CommitFolders folders{output, output.folder(staging), {}};
    if (!folders.staging.isOpen())
        return std::nullopt;
    folders.earlier = folders.staging.folder(EarlierName);
    const std::optional<QByteArray> bytes = folders.staging.readFile(JournalName, 1 << 20);
    const std::optional<Journal> journal = bytes ? decoded(*bytes) : std::nullopt;
    int renames = 0;
    if (!journal || !folders.earlier.isOpen())
        return std::nullopt;
    const std::optional<QByteArray> failed = carryOut(*journal, folders, renames);
    if (!failed)
        endCommit(folders);
    return failed;
}

} // namespace

OutputFiles::OutputFiles(const QDir &directory) : m_directory(directory) {}

OutputFiles::~OutputFiles()
{
    if (!m_done)
        discard();
    close();
}

QString OutputFiles::prepare()
{
    const QString path = QDir::toNativeSeparators(m_directory.path());
    m_folder = Folder::openOrMake(m_directory.path());
    if (!m_folder.isOpen()) {
        const int code = lastSystemError();
        return QStringLiteral("папку %1 нельзя создать: %2").arg(path, systemErrorReason(code));
    }
    switch (m_lock.take(m_folder, LockName)) {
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
        if (const std::optional<QByteArray> failed = finishKilledCommit(m_folder, name)) {
            const int code = lastSystemError();
            return QStringLiteral("результаты прерванного запуска не удаётся перенести в папку "
                                  "%1 (файл %2): %3")
                .arg(path, platform::readableSystemPath(*failed), systemErrorReason(code));
        }
        removeTree(m_folder, name);
    }
    Folder staging;
    if (!makeFreshFolder(m_folder, StagingPrefix, m_stagingName)
        || !(staging = m_folder.folder(m_stagingName)).isOpen()
        || !makeFolderIn(staging, TemporaryName)) {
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
    QMutexLocker lock(&m_mutex);
    if (!m_patterns.contains(pattern))
        m_patterns += pattern;
}

QStringList OutputFiles::commit()
{
    m_done = true;
    QStringList errors;
    CommitFolders folders{m_folder, m_folder.folder(m_stagingName), {}};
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
            else if (!folders.staging.syncFile(name))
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
        if (!makeFolderIn(folders.staging, EarlierName)
            || !(folders.earlier = folders.staging.folder(EarlierName)).isOpen()
            || !folders.staging.writeFile(JournalDraftName, encoded(journal))) {
            folderFailed();
        } else {
            int renames = 0;
            if (!commitRename(folders.staging, JournalDraftName, folders.staging, JournalName,
                              renames)
                || !folders.staging.sync()) {
                folderFailed();
            } else if (const std::optional<QByteArray> name = carryOut(journal, folders, renames)) {
                failed(*name);
                rollBack(journal, folders);
                folders.staging.removeFile(JournalName);
            } else {
                endCommit(folders);
            }
        }
    }
    folders.earlier.close();
    folders.staging.close();
    discard();
    return errors;
}

void OutputFiles::discard()
{
    m_done = true;
    if (!m_folder.isOpen() || m_stagingName.isEmpty() || removeTree(m_folder, m_stagingName)) {
        m_stagingName.clear();
        release();
    }
}

void OutputFiles::close()
{
    if (m_folder.isOpen() && !m_stagingName.isEmpty())
        removeTree(m_folder, m_stagingName);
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
