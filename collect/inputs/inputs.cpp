/*
 * Walks the given files, folders and archives and passes what it finds to a callback: result
 * files, and entries for what cannot be read or holds no results. Scanner::input() sorts each
 * input by kind; archives on disk and nested ones meet in entries(), which recurses through
 * memoryArchive(). Files on disk are passed on by path, files in archives with their bytes. m_seen
 * keeps a file or folder on disk from being taken twice in one scan, and comparing m_emitted
 * before and after a step tells whether it listed anything.
 */
#include "inputs/inputs.h"

#include "checks/filecheck.h"
#include "inputs/folderlisting.h"
#include "inputs/readfile.h"

#include <QFile>
#include <QSet>
#include <QStringBuilder>
#include <QStringDecoder>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <clocale>
#include <langinfo.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace collect {

namespace {

// An archive inside an archive inside … is read down to this depth.
constexpr int MaxArchiveDepth = 4;
// An archive inside another is read in memory, up to this size.
constexpr qint64 MaxInnerArchiveSize = qint64(64) * 1024 * 1024;

// An empty side adds no slash: "" and "a" give "a". A left side that ends in a slash gets no
// second one, so "/" and "a" give "/a".
QString joined(const QString &left, const QString &right)
{
    if (left.isEmpty())
        return right;
    if (right.isEmpty())
        return left;
    return left.endsWith(QLatin1Char('/')) ? left + right : left % QLatin1Char('/') % right;
}

// Slashes at the end are dropped first, so "/data/school/" gives "school". A path without slashes
// is returned whole, and "/" gives an empty name.
QString lastPart(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

FoundFile listedAt(const QString &path, const QString &provenance)
{
    FoundFile file;
    file.source.path = path;
    file.source.provenance = provenance;
    file.source.name = lastPart(path);
    return file;
}

FoundFile unreadable(const QString &path, const QString &provenance, const QString &why)
{
    FoundFile file = listedAt(path, provenance);
    file.unreadable = why;
    return file;
}

FoundFile withoutResults(const QString &path, const QString &provenance)
{
    FoundFile file = listedAt(path, provenance);
    file.withoutResults = true;
    return file;
}

using Reader = std::unique_ptr<struct archive, int (*)(struct archive *)>;

// A reader of the archive kinds that schools send: zip, 7z, rar. A zip
// entry not marked as UTF-8 is named in the DOS code page of Russian
// Windows, whose own archiver writes CP866.
Reader newReader()
{
    // The deleter frees the reader on every way out of the caller, early returns included.
    Reader reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_7zip(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    archive_read_set_format_option(reader.get(), "zip", "hdrcharset", "CP866");
    return reader;
}

// Why libarchive stopped, in Russian: its own texts are English.
QString archiveReason(struct archive *reader, bool opening)
{
    // Only an opened archive may be asked about its entries: after a failed
    // open, libarchive's format state may already be gone, and asking
    // crashes on some damaged RAR archives.
    if (!opening && archive_read_has_encrypted_entries(reader) > 0)
        return QStringLiteral("архив защищён паролем");
    // Error numbers are checked before the message, as they are the surer sign; the message is
    // searched only for what they do not tell.
    const int code = archive_errno(reader);
    if (code == ENOMEM)
        return QStringLiteral("не хватает памяти");
    if (code == EIO)
        return systemReadReason(code);
    const QByteArrayView text(archive_error_string(reader) ? archive_error_string(reader) : "");
    // The first letter is left out so that the word matches with a capital or a small one:
    // "ncrypt" is found in both "Encrypted" and "encryption".
    if (text.contains("ncrypt") || text.contains("assphrase"))
        return QStringLiteral("архив защищён паролем");
    if (text.contains("nsupported") || text.contains("not supported"))
        return QStringLiteral("архив сжат способом, которого программа не знает");
    return opening ? QStringLiteral("это не архив .zip, .7z или .rar, или он повреждён")
                   : QStringLiteral("архив повреждён или обрезан");
}

class Scanner
{
public:
    // The paths to skip are kept as device and inode, so a folder is recognised under another
    // spelling or through a link. A path that does not exist is passed over. The callback is held
    // by reference and must outlive the scanner.
    Scanner(const QStringList &skip, const std::function<void(FoundFile &&)> &found)
        : m_found(found)
    {
        for (const QString &path : skip) {
            struct stat info;
            if (::stat(QFile::encodeName(path).constData(), &info) == 0)
                m_skip.insert({info.st_dev, info.st_ino});
        }
    }

    // stat() follows links, so a link to a folder named as an input is walked, while one met
    // inside a folder is not.
    void input(const QString &given)
    {
        const QByteArray raw = QFile::encodeName(given);
        struct stat info;
        if (::stat(raw.constData(), &info) != 0) {
            // Saved at once, before other calls can change errno.
            const int code = errno;
            list(unreadable(given, QString(),
                            code == ENOENT ? QStringLiteral("нет такого файла или папки")
                                           : systemReadReason(code)));
            return;
        }
        const QString name = lastPart(given);
        if (S_ISDIR(info.st_mode)) {
            // Only 0 means a folder walked without a find. A folder skipped or already visited
            // returns -1 and is not reported as empty.
            if (folder(raw, info, given, QString()) == 0)
                list(withoutResults(given, QString()));
        } else if (isArchiveName(name)) {
            diskArchive(raw, given, QString());
        } else if (isResultFileName(name)) {
            diskFile(raw, info, given, name, QString());
        } else {
            list(
                unreadable(given, QString(),
                           QStringLiteral("не папка, не архив .zip, .7z или .rar и не файл .dat")));
        }
    }

private:
    // All finds pass through here, so that m_emitted counts each of them; calling m_found directly
    // would make a folder or archive look empty.
    void list(FoundFile &&file)
    {
        ++m_emitted;
        m_found(std::move(file));
    }

    // Remembers the device and inode, and tells by the growth of the set whether they are new. Two
    // hard links to one file, or a folder given twice, count as one.
    bool firstVisit(const struct stat &info)
    {
        const qsizetype before = m_seen.size();
        m_seen.insert({info.st_dev, info.st_ino});
        return m_seen.size() != before;
    }

    // The files of a folder in name order, then its folders in name order,
    // listed by the system itself: a name that is not valid UTF-8 is read
    // too. Returns how many files it listed; a folder that lists none is
    // reported by the folder above it, the topmost one only.
    int folder(const QByteArray &raw, const struct stat &self, const QString &shown,
               const QString &provenance, int depth = 0)
    {
        // The listing may have been started ahead; unless it is forgotten, it keeps one of the
        // limited waiting places.
        if (m_skip.contains({self.st_dev, self.st_ino}) || !firstVisit(self)) {
            m_lister.forget(raw);
            return -1;
        }
        const int before = m_emitted;
        const FolderListing listing = m_lister.take(raw);
        if (listing.openError != 0) {
            list(unreadable(shown, provenance,
                            QStringLiteral("папку нельзя прочитать: ")
                                + systemReadReason(listing.openError)));
            // One entry, the unreadable folder itself, was listed, so the folder above does not
            // take it for empty.
            return 1;
        }
        // The entries read before the error are still walked below.
        if (listing.readError != 0) {
            list(unreadable(shown, provenance,
                            QStringLiteral("папка прочитана не до конца: ")
                                + systemReadReason(listing.readError)));
        }
        // Every subfolder is asked for before the first file is handled, so that the listings can
        // run while the files are passed on.
        for (const FolderEntry &entry : listing.entries) {
            if (entry.isFolder)
                m_lister.prefetch(entry.path, depth + 1);
        }
        std::vector<const FolderEntry *> emptyFolders;
        for (const FolderEntry &entry : listing.entries) {
            const QString entryShown = joined(shown, entry.name);
            if (entry.isFolder) {
                if (folder(entry.path, entry.info, entryShown, joined(provenance, entry.name),
                           depth + 1)
                    == 0)
                    emptyFolders.push_back(&entry);
            } else if (isResultFileName(entry.name)) {
                diskFile(entry.path, entry.info, entryShown, entry.name, provenance);
            } else if (isArchiveName(entry.name)) {
                diskArchive(entry.path, entryShown, joined(provenance, entry.name));
            }
        }
        // Empty subfolders are named only if something else was listed here. If A holds B and C,
        // both empty, A returns 0 and is itself reported by its caller; if C holds a result file,
        // B is listed as being without results.
        if (m_emitted > before) {
            for (const FolderEntry *empty : emptyFolders)
                list(withoutResults(joined(shown, empty->name), joined(provenance, empty->name)));
        }
        return m_emitted - before;
    }

    // A link is followed to a file, never to a folder; anything but a
    // regular file at the end is listed as unreadable, never read.
    bool isRegular(const QByteArray &raw, struct stat &info, const QString &shown,
                   const QString &provenance)
    {
        // For a link, info is overwritten with the target's data, which diskFile() then uses for
        // its size and identity.
        if (S_ISLNK(info.st_mode) && ::stat(raw.constData(), &info) != 0) {
            list(unreadable(shown, provenance, QStringLiteral("ссылка в никуда")));
            return false;
        }
        if (S_ISREG(info.st_mode))
            return true;
        list(unreadable(shown, provenance,
                        S_ISDIR(info.st_mode)
                            ? QStringLiteral("ссылка на папку, а не файл")
                            : QStringLiteral("не обычный файл: канал или устройство")));
        return false;
    }

    // info is a copy because isRegular() may replace it. That check must come before firstVisit(),
    // so that a link and its target count as the same file.
    void diskFile(const QByteArray &raw, struct stat info, const QString &shown,
                  const QString &name, const QString &provenance)
    {
        if (!isRegular(raw, info, shown, provenance) || !firstVisit(info))
            return;
        FoundFile file;
        file.source.path = shown;
        file.source.provenance = provenance;
        file.source.name = name;
        file.source.size = info.st_size;
        // Only the path is handed on; the contents are not read here.
        file.diskPath = raw;
        list(std::move(file));
    }

    void diskArchive(const QByteArray &raw, const QString &shown, const QString &provenance)
    {
        QString why;
        const int fd = openInputFile(raw, &why);
        if (fd < 0) {
            list(unreadable(shown, provenance, why));
            return;
        }
        struct stat info;
        // Asking the open descriptor gives the identity of the very file that is about to be read,
        // with links already followed.
        if (::fstat(fd, &info) == 0 && !firstVisit(info)) {
            ::close(fd);
            return;
        }
        Reader reader = newReader();
        if (archive_read_open_fd(reader.get(), fd, 1 << 16) != ARCHIVE_OK) {
            ::close(fd);
            list(unreadable(shown, provenance,
                            QStringLiteral("архив нельзя открыть: ")
                                + archiveReason(reader.get(), true)));
            return;
        }
        const int before = m_emitted;
        entries(reader.get(), shown, provenance, 1);
        // The reader works on the descriptor but does not close it, so it is freed first and the
        // descriptor closed by hand after it.
        reader.reset();
        ::close(fd);
        // A failure inside entries() lists something too, so an equal count means the archive was
        // read to its end without a find.
        if (m_emitted == before)
            list(withoutResults(shown, provenance));
    }

public:
    // Reads an archive held in memory, the way taken both for nested archives and by
    // scanArchiveBytes(). The reader works on the bytes in place, so they must stay unchanged
    // until it returns.
    void memoryArchive(const QByteArray &bytes, const QString &shown, const QString &provenance,
                       int depth)
    {
        Reader reader = newReader();
        const int before = m_emitted;
        if (archive_read_open_memory(reader.get(), bytes.constData(), size_t(bytes.size()))
            != ARCHIVE_OK) {
            list(unreadable(shown, provenance,
                            QStringLiteral("архив нельзя открыть: ")
                                + archiveReason(reader.get(), true)));
            return;
        }
        entries(reader.get(), shown, provenance, depth);
        if (m_emitted == before)
            list(withoutResults(shown, provenance));
    }

private:
    // Every result file and every archive among the entries, their bytes
    // read in one pass; an entry that is a link or a folder under such a
    // name is listed as unreadable.
    void entries(struct archive *reader, const QString &shown, const QString &provenance, int depth)
    {
        archive_entry *entry = nullptr;
        int status = ARCHIVE_OK;
        bool opened = false; // libarchive reads the first header only when asked for it
        // A warning still comes with a usable entry, so only the end or a real error leaves the
        // loop.
        while ((status = archive_read_next_header(reader, &entry)) == ARCHIVE_OK
               || status == ARCHIVE_WARN) {
            opened = true;
            const char *utf8 = archive_entry_pathname_utf8(entry);
            // If the name cannot be had as UTF-8, its raw bytes are taken and readableName() works
            // out the encoding.
            const char *raw = utf8 ? utf8 : archive_entry_pathname(entry);
            QString inside = readableName(QByteArray(raw ? raw : ""));
            // A folder's name ends in a slash; without this its last part would be empty, and a
            // folder called "x.zip/" would be passed over rather than reported.
            while (inside.endsWith(QLatin1Char('/')))
                inside.chop(1);
            const qsizetype slash = inside.lastIndexOf(QLatin1Char('/'));
            const QString name = inside.mid(slash + 1);
            const bool result = isResultFileName(name);
            if (!result && !isArchiveName(name))
                continue;
            const QString entryShown = joined(shown, inside);
            // For "class/1.dat" the provenance gains "class"; for a file at the top it stays that
            // of the archive.
            const QString entryProvenance =
                joined(provenance, slash < 0 ? QString() : inside.left(slash));
            const mode_t type = archive_entry_filetype(entry);
            if (type != AE_IFREG) {
                list(unreadable(entryShown, entryProvenance,
                                type == AE_IFDIR ? QStringLiteral("в архиве это папка, а не файл")
                                : type == AE_IFLNK
                                    ? QStringLiteral("в архиве это ссылка, а не файл")
                                    : QStringLiteral("в архиве это не обычный файл")));
                continue;
            }
            if (archive_entry_is_encrypted(entry)) {
                list(unreadable(entryShown, entryProvenance,
                                QStringLiteral("файл в архиве защищён паролем")));
                continue;
            }
            const qint64 limit = result ? MaxFileSize : MaxInnerArchiveSize;
            // An unset size counts as 0 and passes the first checks; the limit is then kept while
            // reading.
            const qint64 declared =
                archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
            // The outermost archive has depth 1, so archives at depths 2, 3 and 4 are opened, and
            // one found inside depth 4 is listed as too deep.
            if (!result && depth >= MaxArchiveDepth) {
                list(unreadable(entryShown, entryProvenance,
                                QStringLiteral("архив вложен глубже %1 уровней")
                                    .arg(MaxArchiveDepth)));
                continue;
            }
            if (!result && declared > limit) {
                list(unreadable(entryShown, entryProvenance,
                                QStringLiteral("вложенный архив больше 64 МиБ")));
                continue;
            }
            QString error;
            // A result file declared larger than the limit is not read: it is passed on with empty
            // bytes and its declared size, so that the size shows why it has no contents.
            QByteArray bytes = declared > limit ? QByteArray() : readEntry(reader, limit, &error);
            if (!error.isEmpty()) {
                // After a fatal error the next header fails too, and the
                // archive is listed as read only in part.
                list(unreadable(entryShown, entryProvenance,
                                QStringLiteral("файл архива нельзя прочитать: ") + error));
                continue;
            }
            if (!result) {
                // Catches a nested archive whose size was unset or declared too small and so came
                // to light only while reading.
                if (bytes.size() > limit)
                    list(unreadable(entryShown, entryProvenance,
                                    QStringLiteral("вложенный архив больше 64 МиБ")));
                else
                    memoryArchive(bytes, entryShown, joined(provenance, inside), depth + 1);
                continue;
            }
            FoundFile file;
            file.source.path = entryShown;
            file.source.provenance = entryProvenance;
            file.source.name = name;
            file.source.size = declared > limit ? declared : bytes.size();
            file.bytes = std::move(bytes);
            list(std::move(file));
        }
        // Any status but the end of the archive means that entries may be missing. If no header
        // was ever read, the archive counts as not opened, and archiveReason() must not ask about
        // its entries.
        if (status != ARCHIVE_EOF)
            list(unreadable(shown, provenance,
                            opened ? QStringLiteral("архив прочитан не до конца: ")
                                         + archiveReason(reader, false)
                                   : QStringLiteral("архив нельзя открыть: ")
                                         + archiveReason(reader, true)));
    }

    // The entry's bytes, at most one more than the limit.
    static QByteArray readEntry(struct archive *reader, qint64 limit, QString *error)
    {
        QByteArray bytes;
        char buffer[1 << 16];
        for (;;) {
            const la_ssize_t got = archive_read_data(reader, buffer, sizeof buffer);
            // Any negative result, a warning included, drops the bytes read so far, so a file is
            // never passed on with part of its contents lost.
            if (got < 0) {
                *error = archiveReason(reader, false);
                return {};
            }
            if (got == 0)
                return bytes;
            bytes.append(buffer, got);
            // Checked after each block, so the result can pass the limit by up to one buffer. For
            // 64 MiB, 1024 full blocks of 65536 bytes reach the limit exactly and the next one
            // ends the reading. Callers see by the size that it was exceeded.
            if (bytes.size() > limit)
                return bytes;
        }
    }

    using FileId = std::pair<dev_t, ino_t>;

    const std::function<void(FoundFile &&)> &m_found;
    QSet<FileId> m_skip;
    QSet<FileId> m_seen; // every file and folder, once
    int m_emitted = 0;
    FolderLister m_lister;
};

} // namespace

// libarchive converts entry names through the character set of the C locale, so Cyrillic names
// need a UTF-8 one. setlocale() changes the whole process, hence the single run and the change to
// LC_CTYPE alone.
void useUtf8ArchiveNames()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QByteArrayView(nl_langinfo(CODESET)) != "UTF-8")
            std::setlocale(LC_CTYPE, "C.UTF-8");
    });
}

// One scanner serves all inputs, so a file reached through two of them is listed once. The
// callback runs on the calling thread, before this returns.
void scanInputs(const QStringList &inputs, const QStringList &skip,
                const std::function<void(FoundFile &&)> &found)
{
    Scanner scanner(skip, found);
    for (const QString &input : inputs)
        scanner.input(input);
}

// Starts at depth 1, as an archive on disk does, so nesting is limited in the same way.
void scanArchiveBytes(const QByteArray &bytes, const QString &shown,
                      const std::function<void(FoundFile &&)> &found)
{
    Scanner scanner({}, found);
    scanner.memoryArchive(bytes, shown, QString(), 1);
}

// The length check refuses a file called just ".dat"; letter case does not matter.
bool isResultFileName(const QString &name)
{
    return name.size() > 4 && name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
}

// As with result files, an extension alone, such as ".zip", is not an archive's name.
bool isArchiveName(const QString &name)
{
    for (const char *extension : {".zip", ".7z", ".rar"}) {
        if (name.size() > int(qstrlen(extension))
            && name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// UTF-8 is tried first because it is strict: Russian text in windows-1251 seldom passes as valid
// UTF-8, while nearly any bytes pass as windows-1251. The error flag is known only after decoding.
QString readableName(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name = utf8.decode(raw);
    if (!utf8.hasError())
        return name;
    QStringDecoder codePage("windows-1251");
    // Where Qt has no such code page, Latin-1 stands in; it gives each byte a character, so the
    // name is at least not lost.
    return codePage.isValid() ? codePage.decode(raw) : QString::fromLatin1(raw);
}

} // namespace collect
