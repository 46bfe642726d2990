#include "inputs/inputs.h"

#include "inputs/folderlisting.h"
#include "inputs/readfile.h"
#include "model/filenames.h"
#include "platform/filesystem.h"
#include "sheet/systemerror.h"

#include <QDir>
#include <QSet>
#include <QStringBuilder>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <memory>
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

// Why the archive is not opened as the format its name says, else empty:
// its first bytes say another. An archive is read as what it is, never as
// whatever format bids highest for some part of it (a zip stored near the
// end of a RAR reads as a zip to a reader of both).
QString formatMismatch(const FormatName &named, QByteArrayView head)
{
    const FormatName *found = formatOfBytes(head);
    if (!found || found == &named)
        return QString();
    return QStringLiteral("архив назван %1, но по первым байтам это архив %2")
        .arg(QLatin1String(named.extension), QLatin1String(found->extension));
}

// The names of a zip's central directory that hold a NUL byte, whole:
// libarchive cuts a name there, and an entry "a\0.dat" would pass for an
// "a" that is not a result file. readAt gives the archive's bytes from an
// offset; nothing is found in a directory that cannot be read.
QList<QByteArray> zipNamesWithNul(qint64 size,
                                  const std::function<QByteArray(qint64, qint64)> &readAt)
{
    constexpr qint64 EndRecord = 22, MaxComment = 0xFFFF, MaxDirectory = 64 << 20;
    const auto number = [](const QByteArray &bytes, qint64 at, int width) {
        quint64 value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | quint8(bytes.at(at + i));
        return value;
    };
    const qint64 tailStart = std::max<qint64>(0, size - EndRecord - MaxComment);
    const QByteArray tail = readAt(tailStart, size - tailStart);
    const qint64 end = tail.lastIndexOf("PK\x05\x06");
    if (end < 0 || end + EndRecord > tail.size())
        return {};
    quint64 length = number(tail, end + 12, 4), offset = number(tail, end + 16, 4);
    if ((length == 0xFFFFFFFF || offset == 0xFFFFFFFF || number(tail, end + 10, 2) == 0xFFFF)
        && end >= 20 && tail.mid(end - 20, 4) == "PK\x06\x07") {
        const QByteArray zip64 = readAt(qint64(number(tail, end - 12, 8)), 56);
        if (zip64.size() < 56 || !zip64.startsWith("PK\x06\x06"))
            return {};
        length = number(zip64, 40, 8);
        offset = number(zip64, 48, 8);
    }
    if (length > quint64(MaxDirectory) || offset > quint64(size))
        return {};
    const QByteArray directory = readAt(qint64(offset), qint64(length));
    QList<QByteArray> names;
    for (qint64 at = 0; at + 46 <= directory.size() && directory.mid(at, 4) == "PK\x01\x02";) {
        const qint64 nameLength = qint64(number(directory, at + 28, 2));
        const QByteArray name = directory.mid(at + 46, nameLength);
        if (name.contains('\0'))
            names += name;
        at += 46 + nameLength + qint64(number(directory, at + 30, 2))
              + qint64(number(directory, at + 32, 2));
    }
    return names;
}

// A reader of the one format. A zip entry not marked as UTF-8 is named in
// the DOS code page of Russian Windows, whose own archiver writes CP866.
Reader newReader(ArchiveFormat format)
{
    Reader reader(archive_read_new(), archive_read_free);
    switch (format) {
    case ArchiveFormat::Zip:
        archive_read_support_format_zip(reader.get());
        archive_read_set_format_option(reader.get(), "zip", "hdrcharset", "CP866");
        break;
    case ArchiveFormat::SevenZip:
        archive_read_support_format_7zip(reader.get());
        break;
    case ArchiveFormat::Rar: // the format's versions up to 4, and 5
        archive_read_support_format_rar(reader.get());
        archive_read_support_format_rar5(reader.get());
        break;
    }
    return reader;
}

// Why libarchive stopped, in Russian: its own texts are English. A failed
// read of the archive's file says the system's cause (readError).
QString archiveReason(struct archive *reader, bool opening, int readError = 0)
{
    if (readError != 0)
        return platform::readReason(readError);
    // Only an opened archive may be asked about its entries: after a failed
    // open, libarchive's format state may already be gone, and asking
    // crashes on some damaged RAR archives.
    if (!opening && archive_read_has_encrypted_entries(reader) > 0)
        return QStringLiteral("архив защищён паролем");
    const int code = archive_errno(reader);
    if (code == ENOMEM)
        return QStringLiteral("не хватает памяти");
    const QByteArrayView text(archive_error_string(reader) ? archive_error_string(reader) : "");
    if (text.contains("ncrypt") || text.contains("assphrase"))
        return QStringLiteral("архив защищён паролем");
    if (text.contains("nsupported") || text.contains("not supported"))
        return QStringLiteral("архив сжат способом, которого программа не знает");
    return opening ? QStringLiteral("это не архив .zip, .7z или .rar, или он повреждён")
                   : QStringLiteral("архив повреждён или обрезан");
}

// An archive's file read by libarchive through the system's own calls, as
// its reader of descriptors would read it, with the system's code of a read
// that failed kept for the reason.
struct ArchiveSource
{
    explicit ArchiveSource(const platform::InputFile &input) : file(input) {}

    const platform::InputFile &file;
    qint64 offset = 0;
    int error = 0;
    char buffer[1 << 16] = {};

    bool open(struct archive *reader)
    {
        archive_read_set_callback_data(reader, this);
        archive_read_set_read_callback(reader, read);
        archive_read_set_skip_callback(reader, skip);
        archive_read_set_seek_callback(reader, seek);
        return archive_read_open1(reader) == ARCHIVE_OK;
    }

    static la_ssize_t read(struct archive *reader, void *data, const void **buffer)
    {
        ArchiveSource &source = *static_cast<ArchiveSource *>(data);
        const qint64 got = source.file.readAt(source.offset, source.buffer, sizeof source.buffer);
        if (got < 0) {
            source.error = lastSystemError();
            archive_set_error(reader, EIO, "read failed");
            return -1;
        }
        source.offset += got;
        *buffer = source.buffer;
        return la_ssize_t(got);
    }

    static la_int64_t skip(struct archive *, void *data, la_int64_t request)
    {
        static_cast<ArchiveSource *>(data)->offset += request;
        return request;
    }

    static la_int64_t seek(struct archive *, void *data, la_int64_t offset, int whence)
    {
        ArchiveSource &source = *static_cast<ArchiveSource *>(data);
        const qint64 from = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? source.offset
                                                 : source.file.size();
        source.offset = from + offset;
        return source.offset;
    }
};

// No file under a memory archive, no read of one that fails.
constexpr int NoReadError = 0;

class Scanner
{
public:
    Scanner(const QStringList &inputs, const QStringList &skip,
            const std::function<void(FoundFile &&)> &found, const std::atomic<bool> *stop)
        : m_found(found),
          m_stop(stop)
    {
        for (const QString &path : skip) {
            const QByteArray raw = platform::systemPath(path);
            platform::FileStatus status;
            if (platform::statusOf(raw, true, status) == 0 && status.id.known())
                m_skip.insert(status.id);
            if (const QByteArray resolved = platform::resolvedPath(raw); !resolved.isEmpty())
                m_skipped += inFolder(resolved);
        }
        for (const QString &path : inputs) {
            const QByteArray raw = platform::systemPath(path);
            platform::FileStatus status;
            const QByteArray resolved = platform::resolvedPath(raw);
            if (!resolved.isEmpty() && platform::statusOf(raw, true, status) == 0
                && status.type == platform::FileType::Folder)
                m_within += inFolder(resolved);
        }
    }

    bool stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }

    // An input as the analyst named it, "/" between its names on every
    // system: the outputs show it so.
    void input(const QString &named)
    {
        // An input is taken where it leads.
        const QString given = QDir::fromNativeSeparators(named);
        const QByteArray system = platform::systemPath(given);
        platform::FileStatus status;
        if (const int code = platform::statusOf(system, true, status); code != 0) {
            list(unreadable(given, QString(), platform::readReason(code)));
            return;
        }
        const QByteArray resolved = platform::resolvedPath(system);
        const QByteArray raw = resolved.isEmpty() ? system : resolved;
        const QString name = lastPart(given);
        if (status.type == platform::FileType::Folder) {
            if (folder(system, status, given, QString()) == 0)
                list(withoutResults(given, QString()));
        } else if (isArchiveName(name)) {
            diskArchive(raw, status, given, QString());
        } else if (isResultFileName(name)) {
            diskFile(raw, status, given, name, QString());
        } else {
            list(
                unreadable(given, QString(),
                           QStringLiteral("не папка, не архив .zip, .7z или .rar и не файл .dat")));
        }
    }

private:
    using FileId = platform::FileId;
    using FileType = platform::FileType;
    using FileStatus = platform::FileStatus;

    // A resolved folder's path as the start of the paths inside it.
    static QByteArray inFolder(const QByteArray &resolved)
    {
        return resolved.endsWith('/') ? resolved : resolved + '/';
    }

    // A file or folder found before: the file's number, and the path it was found under.
    struct Seen
    {
        int index = -1;
        QString shown;
    };

    // The file's number among those found; none once stopped.
    int list(FoundFile &&file)
    {
        if (stopped())
            return -1;
        m_found(std::move(file));
        return m_emitted++;
    }

    // A disk that does not number its files tells no file found twice.
    const Seen *seenBefore(const FileStatus &status) const
    {
        const auto seen = m_seen.constFind(status.id);
        return !status.id.known() || seen == m_seen.cend() ? nullptr : &*seen;
    }

    void remember(const FileStatus &status, int index, const QString &shown)
    {
        if (status.id.known())
            m_seen.insert(status.id, Seen{index, shown});
    }

    // The same file, archive or folder reached by another path (a hard
    // link, a link, a folder linked twice or to one it lies in): listed as
    // a copy of it, never read again.
    void listAgain(const QString &shown, const QString &provenance, const Seen &first,
                   const QString &note)
    {
        FoundFile file = listedAt(shown, provenance);
        file.copyOf = first.index;
        file.sameAs = note;
        list(std::move(file));
    }

    // Whether the link leads to a place inside one of the input folders and
    // outside the ones not read: a link is never followed out of them.
    bool leadsInside(const QByteArray &raw) const
    {
        const QByteArray resolved = platform::resolvedPath(raw);
        const auto under = [&resolved](const QByteArray &folder) {
            return resolved.startsWith(folder) || resolved + '/' == folder;
        };
        return !resolved.isEmpty() && std::any_of(m_within.cbegin(), m_within.cend(), under)
               && std::none_of(m_skipped.cbegin(), m_skipped.cend(), under);
    }

    // The files of a folder in name order, then its folders in name order,
    // listed by the system itself: a name that is not valid UTF-8 is read
    // too. Returns how many files it listed; a folder that lists none is
    // reported by the folder above it, the topmost one only.
    int folder(const QByteArray &raw, const FileStatus &self, const QString &shown,
               const QString &provenance, int depth = 0)
    {
        if (self.id.known() && m_skip.contains(self.id)) {
            m_lister.forget(raw);
            return -1;
        }
        if (const Seen *seen = seenBefore(self)) {
            m_lister.forget(raw);
            listAgain(shown, provenance, *seen,
                      QStringLiteral("та же папка, что %1 (ссылка на неё): её файлы учтены "
                                     "один раз")
                          .arg(seen->shown));
            return 1;
        }
        remember(self, -1, shown);
        const int before = m_emitted;
        const FolderListing listing = m_lister.take(raw);
        if (listing.openError != 0) {
            list(unreadable(shown, provenance,
                            QStringLiteral("папку нельзя прочитать: ")
                                + platform::readReason(listing.openError)));
            return 1;
        }
        if (listing.readError != 0) {
            list(unreadable(shown, provenance,
                            QStringLiteral("папка прочитана не до конца: ")
                                + platform::readReason(listing.readError)));
        }
        for (const FolderEntry &entry : listing.entries) {
            if (entry.isFolder && entry.status.type != FileType::Link)
                m_lister.prefetch(entry.path, depth + 1);
        }
        std::vector<const FolderEntry *> emptyFolders;
        for (const FolderEntry &entry : listing.entries) {
            if (stopped())
                break;
            const QString entryShown = joined(shown, entry.name);
            const QString entryProvenance = joined(provenance, entry.name);
            if (entry.isFolder) {
                if ((entry.status.type == FileType::Link
                         ? linkedFolder(entry.path, entryShown, entryProvenance, depth + 1)
                         : folder(entry.path, entry.status, entryShown, entryProvenance, depth + 1))
                    == 0)
                    emptyFolders.push_back(&entry);
            } else if (isResultFileName(entry.name)) {
                diskFile(entry.path, entry.status, entryShown, entry.name, provenance);
            } else if (isArchiveName(entry.name)) {
                diskArchive(entry.path, entry.status, entryShown, entryProvenance);
            }
        }
        if (m_emitted > before) {
            for (const FolderEntry *empty : emptyFolders)
                list(withoutResults(joined(shown, empty->name), joined(provenance, empty->name)));
        }
        return m_emitted - before;
    }

    // A folder that a link leads to is read where the link stands, if it
    // lies inside the inputs.
    int linkedFolder(const QByteArray &raw, const QString &shown, const QString &provenance,
                     int depth)
    {
        FileStatus target;
        if (!leadsInside(raw) || platform::statusOf(raw, true, target) != 0) {
            list(unreadable(shown, provenance, QStringLiteral("ссылка ведёт за пределы папки")));
            return 1;
        }
        // A folder seen again is known by its number alone: without one, a
        // link to a folder it lies in would be followed for ever.
        if (!target.id.known()) {
            list(unreadable(shown, provenance,
                            QStringLiteral("ссылка не прослеживается: диск не нумерует файлы")));
            return 1;
        }
        return folder(raw, target, shown, provenance, depth);
    }

    // The path to read a file by: its own, or for a link the file it leads
    // to, which must lie inside the inputs. Nothing for anything but a
    // regular file, listed as unreadable and never read.
    std::optional<QByteArray> readablePath(const QByteArray &raw, FileStatus &status,
                                           const QString &shown, const QString &provenance)
    {
        QByteArray path = raw;
        if (status.type == FileType::Link) {
            if (platform::statusOf(raw, true, status) != 0) {
                list(unreadable(shown, provenance, QStringLiteral("ссылка в никуда")));
                return std::nullopt;
            }
            if (status.type == FileType::Regular && !leadsInside(raw)) {
                list(
                    unreadable(shown, provenance, QStringLiteral("ссылка ведёт за пределы папки")));
                return std::nullopt;
            }
            path = platform::resolvedPath(raw);
        }
        if (status.type == FileType::Regular && !path.isEmpty())
            return path;
        list(
            unreadable(shown, provenance, QStringLiteral("не обычный файл: канал или устройство")));
        return std::nullopt;
    }

    void diskFile(const QByteArray &raw, FileStatus status, const QString &shown,
                  const QString &name, const QString &provenance)
    {
        const std::optional<QByteArray> path = readablePath(raw, status, shown, provenance);
        if (!path)
            return;
        if (const Seen *seen = seenBefore(status)) {
            listAgain(shown, provenance, *seen,
                      QStringLiteral("тот же файл, что файл № %1, под другим путём (ссылка): "
                                     "учтён один раз")
                          .arg(seen->index + 1));
            return;
        }
        FoundFile file;
        file.source.path = shown;
        file.source.provenance = provenance;
        file.source.name = name;
        file.source.size = status.size;
        file.diskPath = *path;
        remember(status, list(std::move(file)), shown);
    }

    void diskArchive(const QByteArray &raw, FileStatus status, const QString &shown,
                     const QString &provenance)
    {
        const std::optional<QByteArray> path = readablePath(raw, status, shown, provenance);
        if (!path)
            return;
        if (const Seen *seen = seenBefore(status)) {
            listAgain(shown, provenance, *seen,
                      QStringLiteral("тот же архив, что %1 (ссылка на него): его файлы учтены "
                                     "один раз")
                          .arg(seen->shown));
            return;
        }
        remember(status, -1, shown);
        QString why;
        platform::InputFile file;
        if (!file.open(*path, &why)) {
            list(unreadable(shown, provenance, why));
            return;
        }
        const FormatName &format = *formatOfName(lastPart(shown));
        if (const QString mismatch = formatMismatch(format, readInputAt(file, 0, 8));
            !mismatch.isEmpty()) {
            list(
                unreadable(shown, provenance, QStringLiteral("архив нельзя открыть: ") + mismatch));
            return;
        }
        Reader reader = newReader(format.format);
        ArchiveSource source(file);
        if (!source.open(reader.get())) {
            list(unreadable(shown, provenance,
                            QStringLiteral("архив нельзя открыть: ")
                                + archiveReason(reader.get(), true, source.error)));
            return;
        }
        const int before = m_emitted;
        const QList<QByteArray> withNul =
            format.format != ArchiveFormat::Zip
                ? QList<QByteArray>()
                : zipNamesWithNul(file.size(), [&file](qint64 offset, qint64 size) {
                      return readInputAt(file, offset, size);
                  });
        entries(reader.get(), format.format, shown, provenance, 1, withNul, source.error);
        reader.reset();
        if (m_emitted == before)
            list(withoutResults(shown, provenance));
    }

public:
    void memoryArchive(const QByteArray &bytes, const QString &shown, const QString &provenance,
                       int depth)
    {
        const FormatName *format = formatOfName(lastPart(shown));
        const QString mismatch =
            format ? formatMismatch(*format, bytes)
                   : QStringLiteral("это не архив .zip, .7z или .rar, или он повреждён");
        if (!format || !mismatch.isEmpty()) {
            list(
                unreadable(shown, provenance, QStringLiteral("архив нельзя открыть: ") + mismatch));
            return;
        }
        Reader reader = newReader(format->format);
        const int before = m_emitted;
        if (archive_read_open_memory(reader.get(), bytes.constData(), size_t(bytes.size()))
            != ARCHIVE_OK) {
            list(unreadable(shown, provenance,
                            QStringLiteral("архив нельзя открыть: ")
                                + archiveReason(reader.get(), true)));
            return;
        }
        const QList<QByteArray> withNul =
            format->format != ArchiveFormat::Zip
                ? QList<QByteArray>()
                : zipNamesWithNul(bytes.size(), [&bytes](qint64 offset, qint64 size) {
                      return bytes.mid(offset, size);
                  });
        entries(reader.get(), format->format, shown, provenance, depth, withNul, NoReadError);
        if (m_emitted == before)
            list(withoutResults(shown, provenance));
    }

private:
    // Every result file and every archive among the entries, their bytes
    // read in one pass; an entry that is a link or a folder under such a
    // name is listed as unreadable, and so is one whose name cannot be read.
    // readError is the system's code of a failed read of the archive's file.
    void entries(struct archive *reader, ArchiveFormat format, const QString &shown,
                 const QString &provenance, int depth, QList<QByteArray> withNul,
                 const int &readError)
    {
        archive_entry *entry = nullptr;
        int status = ARCHIVE_OK;
        int number = 0;
        const auto listWithNul = [&](const QByteArray &name) {
            list(unreadable(joined(shown, platform::readableName(name)), provenance,
                            QStringLiteral("в имени файла в архиве нулевой байт")));
        };
        while (!stopped()
               && ((status = archive_read_next_header(reader, &entry)) == ARCHIVE_OK
                   || status == ARCHIVE_WARN)) {
            ++number;
            // The entry whose cut name is the part before the NUL of a name
            // that holds one is that name's.
            const char *cut = archive_entry_pathname(entry);
            const auto whole =
                std::find_if(withNul.begin(), withNul.end(), [&](const QByteArray &name) {
                    return cut && name.left(name.indexOf('\0')) == cut;
                });
            if (whole != withNul.end()) {
                listWithNul(*whole);
                withNul.erase(whole);
                if (format == ArchiveFormat::SevenZip)
                    readThrough(reader);
            } else if (!takeEntry(reader, entry, number, shown, provenance, depth, readError)
                       && format == ArchiveFormat::SevenZip) {
                readThrough(reader);
            }
        }
        for (const QByteArray &name : std::as_const(withNul))
            listWithNul(name);
        if (status != ARCHIVE_EOF)
            list(unreadable(shown, provenance,
                            number > 0 ? QStringLiteral("архив прочитан не до конца: ")
                                             + archiveReason(reader, false, readError)
                                       : QStringLiteral("архив нельзя открыть: ")
                                             + archiveReason(reader, true, readError)));
    }

    // A 7z archive compresses its entries as one stream: libarchive's skip
    // of an entry's data loses its place in the stream after a large one,
    // and the entries after it read as damaged. Its data is read instead.
    static void readThrough(struct archive *reader)
    {
        char buffer[1 << 16];
        while (archive_read_data(reader, buffer, sizeof buffer) > 0) {
        }
    }

    // The entry listed if it is a result file or an archive. False when its
    // data was not read.
    bool takeEntry(struct archive *reader, archive_entry *entry, int number, const QString &shown,
                   const QString &provenance, int depth, const int &readError)
    {
        const std::optional<QByteArray> raw = platform::archiveEntryName(entry);
        if (!raw) {
            // A name that libarchive cannot convert (bytes that are not UTF-8
            // under the zip's UTF-8 flag) comes without any name at all.
            list(unreadable(joined(shown, QStringLiteral("[файл № %1 в архиве]").arg(number)),
                            provenance,
                            QStringLiteral("имя файла в архиве не читается: оно записано не в "
                                           "той кодировке, что указана в архиве")));
            return false;
        }
        QString inside = platform::readableName(*raw);
        while (inside.endsWith(QLatin1Char('/')))
            inside.chop(1);
        const qsizetype slash = inside.lastIndexOf(QLatin1Char('/'));
        const QString name = inside.mid(slash + 1);
        const bool result = isResultFileName(name);
        if (!result && !isArchiveName(name))
            return false;
        const QString entryShown = joined(shown, inside);
        const QString entryProvenance =
            joined(provenance, slash < 0 ? QString() : inside.left(slash));
        const mode_t type = archive_entry_filetype(entry);
        if (type != AE_IFREG) {
            list(unreadable(entryShown, entryProvenance,
                            type == AE_IFDIR ? QStringLiteral("в архиве это папка, а не файл")
                            : type == AE_IFLNK ? QStringLiteral("в архиве это ссылка, а не файл")
                                               : QStringLiteral("в архиве это не обычный файл")));
            return false;
        }
        if (archive_entry_is_encrypted(entry)) {
            list(unreadable(entryShown, entryProvenance,
                            QStringLiteral("файл в архиве защищён паролем")));
            return false;
        }
        const qint64 limit = result ? MaxFileSize : MaxInnerArchiveSize;
        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (!result && depth >= MaxArchiveDepth) {
            list(unreadable(entryShown, entryProvenance,
                            QStringLiteral("архив вложен глубже %1 уровней").arg(MaxArchiveDepth)));
            return false;
        }
        if (!result && declared > limit) {
            list(unreadable(entryShown, entryProvenance,
                            QStringLiteral("вложенный архив больше 64 МиБ")));
            return false;
        }
        if (declared > limit) { // rejected as too large, by the size it declares
            FoundFile file = listedAt(entryShown, entryProvenance);
            file.source.size = declared;
            file.bytes = QByteArray();
            list(std::move(file));
            return false;
        }
        QString error;
        QByteArray bytes = readEntry(reader, limit, &error, readError);
        if (!error.isEmpty()) {
            // After a fatal error the next header fails too, and the
            // archive is listed as read only in part.
            list(unreadable(entryShown, entryProvenance,
                            QStringLiteral("файл архива нельзя прочитать: ") + error));
            return true;
        }
        if (!result) {
            if (bytes.size() > limit)
                list(unreadable(entryShown, entryProvenance,
                                QStringLiteral("вложенный архив больше 64 МиБ")));
            else
                memoryArchive(bytes, entryShown, joined(provenance, inside), depth + 1);
            return true;
        }
        FoundFile file;
        file.source.path = entryShown;
        file.source.provenance = entryProvenance;
        file.source.name = name;
        file.source.size = bytes.size();
        file.bytes = std::move(bytes);
        list(std::move(file));
        return true;
    }

    // The entry's bytes, at most one more than the limit.
    static QByteArray readEntry(struct archive *reader, qint64 limit, QString *error,
                                const int &readError)
    {
        QByteArray bytes;
        char buffer[1 << 16];
        for (;;) {
            const la_ssize_t got = archive_read_data(reader, buffer, sizeof buffer);
            if (got < 0) {
                *error = archiveReason(reader, false, readError);
                return {};
            }
            if (got == 0)
                return bytes;
            bytes.append(buffer, got);
            if (bytes.size() > limit)
                return bytes;
        }
    }

    const std::function<void(FoundFile &&)> &m_found;
    const std::atomic<bool> *m_stop;
    QSet<FileId> m_skip;
    QList<QByteArray> m_within;  // the input folders, resolved, each ending in "/"
    QList<QByteArray> m_skipped; // the folders not read, likewise
    QHash<FileId, Seen> m_seen;  // every file, archive and folder found
    int m_emitted = 0;
    FolderLister m_lister;
};

} // namespace

void scanInputs(const QStringList &inputs, const QStringList &skip,
                const std::function<void(FoundFile &&)> &found, const std::atomic<bool> *stop)
{
    platform::forgetLostDisks();
    Scanner scanner(inputs, skip, found, stop);
    for (const QString &input : inputs) {
        if (scanner.stopped())
            return;
        scanner.input(input);
    }
}

void scanArchiveBytes(const QByteArray &bytes, const QString &shown,
                      const std::function<void(FoundFile &&)> &found)
{
    Scanner scanner({}, {}, found, nullptr);
    scanner.memoryArchive(bytes, shown, QString(), 1);
}

} // namespace collect
