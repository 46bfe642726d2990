#include "inputs/inputs.h"

#include "checks/filecheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <langinfo.h>
#include <memory>
#include <mutex>

namespace collect {

namespace {

QString joined(const QString &left, const QString &right)
{
    if (left.isEmpty())
        return right;
    if (right.isEmpty())
        return left;
    return left.endsWith(QLatin1Char('/')) ? left + right : left + QLatin1Char('/') + right;
}

bool isArchiveName(const QString &name)
{
    return name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

FoundFile unreadable(const QString &path, const QString &provenance, const QString &why)
{
    FoundFile file;
    file.source.path = path;
    file.source.provenance = provenance;
    file.source.name = QFileInfo(path).fileName();
    file.unreadable = why;
    return file;
}

class Scanner
{
public:
    Scanner(const QStringList &skip, const std::function<void(FoundFile &&)> &found)
        : m_found(found)
    {
        for (const QString &path : skip) {
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (!canonical.isEmpty())
                m_skip += canonical;
        }
    }

    void input(const QString &given)
    {
        const QFileInfo info(given);
        if (info.isDir())
            folder(info.filePath(), given, QString());
        else if (!info.exists())
            m_found(unreadable(given, QString(), QStringLiteral("нет такого файла или папки")));
        else if (isArchiveName(info.fileName()))
            archive(info.filePath(), given, QString());
        else if (isResultFileName(info.fileName()))
            diskFile(info, given, QString());
        else
            m_found(unreadable(given, QString(),
                               QStringLiteral("не папка, не архив .zip и не файл .dat")));
    }

private:
    // The files of a folder in name order, then its folders in name order.
    void folder(const QString &path, const QString &shown, const QString &provenance)
    {
        if (m_skip.contains(QFileInfo(path).canonicalFilePath()))
            return;
        QDir dir(path);
        if (!QFileInfo(path).isReadable() || !QFileInfo(path).isExecutable()) {
            m_found(unreadable(shown, provenance, QStringLiteral("папку нельзя прочитать")));
            return;
        }
        const QDir::Filters filters = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        const QFileInfoList files = dir.entryInfoList(QDir::Files | filters, QDir::Name);
        for (const QFileInfo &file : files) {
            const QString name = file.fileName();
            if (isResultFileName(name))
                diskFile(file, joined(shown, name), provenance);
            else if (isArchiveName(name))
                archive(file.filePath(), joined(shown, name), joined(provenance, name));
        }
        const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | filters, QDir::Name);
        // QDir::System lists pipes and devices among the folders as well.
        for (const QFileInfo &sub : folders) {
            if (sub.isDir() && !sub.isSymLink())
                folder(sub.filePath(), joined(shown, sub.fileName()),
                       joined(provenance, sub.fileName()));
        }
    }

    // A pipe would keep its reader waiting for ever, a device would be read
    // without end: anything but a regular file is listed as unreadable.
    bool isRegular(const QFileInfo &info, const QString &shown, const QString &provenance)
    {
        if (info.isFile())
            return true;
        m_found(unreadable(shown, provenance,
                           QStringLiteral("не обычный файл: канал, устройство или ссылка в "
                                          "никуда")));
        return false;
    }

    void diskFile(const QFileInfo &info, const QString &shown, const QString &provenance)
    {
        if (!isRegular(info, shown, provenance))
            return;
        FoundFile file;
        file.source.path = shown;
        file.source.provenance = provenance;
        file.source.name = info.fileName();
        file.source.size = info.size();
        file.diskPath = info.filePath();
        m_found(std::move(file));
    }

    // Every ".dat" entry of a zip archive, its bytes read in one pass.
    void archive(const QString &path, const QString &shown, const QString &provenance)
    {
        if (!isRegular(QFileInfo(path), shown, provenance))
            return;
        std::unique_ptr<struct archive, int (*)(struct archive *)> reader(archive_read_new(),
                                                                          archive_read_free);
        archive_read_support_format_zip(reader.get());
        if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), 1 << 16)
            != ARCHIVE_OK) {
            m_found(unreadable(shown, provenance,
                               QStringLiteral("архив нельзя открыть: ")
                                   + QString::fromLocal8Bit(archive_error_string(reader.get()))));
            return;
        }
        archive_entry *entry = nullptr;
        int status = ARCHIVE_OK;
        while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK
               || status == ARCHIVE_WARN) {
            if (archive_entry_filetype(entry) != AE_IFREG)
                continue;
            const char *raw = archive_entry_pathname(entry);
            const QString inside = archiveEntryName(QByteArray(raw ? raw : ""));
            const qsizetype slash = inside.lastIndexOf(QLatin1Char('/'));
            const QString name = inside.mid(slash + 1);
            if (!isResultFileName(name))
                continue;
            const QString entryShown = joined(shown, inside);
            const QString entryProvenance =
                joined(provenance, slash < 0 ? QString() : inside.left(slash));
            FoundFile file;
            file.source.path = entryShown;
            file.source.provenance = entryProvenance;
            file.source.name = name;
            file.source.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
            if (file.source.size > MaxFileSize) {
                file.bytes = QByteArray();
                m_found(std::move(file));
                continue;
            }
            QString error;
            file.bytes = readEntry(reader.get(), &error);
            if (!error.isEmpty()) {
                // After a fatal error the next header fails too, and the
                // archive is listed as read only in part.
                m_found(unreadable(entryShown, entryProvenance,
                                   QStringLiteral("файл архива нельзя прочитать: ") + error));
                continue;
            }
            file.source.size = file.bytes->size();
            m_found(std::move(file));
        }
        if (status != ARCHIVE_EOF)
            m_found(unreadable(shown, provenance,
                               QStringLiteral("архив прочитан не до конца: ")
                                   + QString::fromLocal8Bit(archive_error_string(reader.get()))));
    }

    // The entry's bytes, at most one more than a result file may have.
    static QByteArray readEntry(struct archive *reader, QString *error)
    {
        QByteArray bytes;
        char buffer[1 << 16];
        for (;;) {
            const la_ssize_t got = archive_read_data(reader, buffer, sizeof buffer);
            if (got < 0) {
                *error = QString::fromLocal8Bit(archive_error_string(reader));
                return {};
            }
            if (got == 0)
                return bytes;
            bytes.append(buffer, got);
            if (bytes.size() > MaxFileSize)
                return bytes;
        }
    }

    const std::function<void(FoundFile &&)> &m_found;
    QStringList m_skip;
};

} // namespace

void useUtf8ArchiveNames()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QByteArrayView(nl_langinfo(CODESET)) != "UTF-8")
            std::setlocale(LC_CTYPE, "C.UTF-8");
    });
}

void scanInputs(const QStringList &inputs, const QStringList &skip,
                const std::function<void(FoundFile &&)> &found)
{
    Scanner scanner(skip, found);
    for (const QString &input : inputs)
        scanner.input(input);
}

bool isResultFileName(const QString &name)
{
    return name.size() > 4 && name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
}

QString archiveEntryName(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name = utf8.decode(raw);
    if (!utf8.hasError())
        return name;
    QStringDecoder dos("IBM866");
    return dos.isValid() ? dos.decode(raw) : QString::fromLatin1(raw);
}

} // namespace collect
