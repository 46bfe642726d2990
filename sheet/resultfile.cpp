#include "resultfile.h"

#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using CodePageTable = QHash<char16_t, char>;

#ifdef Q_OS_WIN
// The workstation's ANSI code page; one that is not single-byte (the Asian
// systems' double-byte pages) or that the system cannot describe gives
// Windows-1251, as elsewhere.
UINT resultCodePage()
{
    const UINT ansi = GetACP();
    CPINFO info;
    if (GetCPInfo(ansi, &info) && info.MaxCharSize == 1)
        return ansi;
    return 1251;
}

// Every character of the code page with its byte, from Windows' own tables,
// which every Windows has (Qt without ICU knows no code page by name).
CodePageTable buildCodePageTable()
{
    const UINT codePage = resultCodePage();
    CodePageTable table;
    for (int value = 0; value < 256; ++value) {
        const char byte = char(value);
        wchar_t decoded[2];
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, decoded, 2) == 1)
            table.insert(char16_t(decoded[0]), byte);
    }
    return table;
}
#else
// Every character of Windows-1251 with its byte, read off ICU's decoder;
// Qt's encoder would write byte 1A for a missing character.
CodePageTable buildCodePageTable()
{
    CodePageTable table;
    for (int value = 0; value < 256; ++value) {
        const char byte = char(value);
        QStringDecoder decoder("windows-1251");
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        if (!decoder.hasError() && decoded.size() == 1
            && decoded.front() != QChar::ReplacementCharacter)
            table.insert(decoded.front().unicode(), byte);
    }
    return table;
}
#endif

const CodePageTable &codePageTable()
{
    static const CodePageTable table = buildCodePageTable();
    return table;
}

void appendEncoded(QByteArray &out, const QString &line)
{
    const CodePageTable &table = codePageTable();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A character outside the basic plane is one character: one "?".
        if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
            ++i;
        out += table.value(c.unicode(), '?');
    }
}

// What went wrong, in the program's own Russian words: the system's own text
// is in whatever language the system happens to speak.
enum class Cause {
    ReadOnly,
    DiskFull,
    QuotaExceeded,
    FileTooLarge,
    DirectoryMissing,
    NotADirectory,
    NoPermission,
    NameTaken,
    DiskError,
    DiskAbsent,
    Busy,
    PathTooLong,
    TooManyFiles,
    NoMemory,
    Other,
};

// The code the system left for the call that has just failed; Qt's file
// calls leave it in place.
int lastSystemError()
{
#ifdef Q_OS_WIN
    return int(GetLastError());
#else
    return errno;
#endif
}

Cause causeOf(int code)
{
    switch (code) {
#ifdef Q_OS_WIN
    case ERROR_WRITE_PROTECT:
        return Cause::ReadOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Cause::DiskFull;
    case ERROR_FILE_TOO_LARGE:
        return Cause::FileTooLarge;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Cause::DirectoryMissing;
    case ERROR_DIRECTORY:
        return Cause::NotADirectory;
    case ERROR_ACCESS_DENIED:
        return Cause::NoPermission;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return Cause::NameTaken;
    case ERROR_CRC:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return Cause::DiskError;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
        return Cause::DiskAbsent;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Cause::Busy;
    case ERROR_FILENAME_EXCED_RANGE:
        return Cause::PathTooLong;
    case ERROR_TOO_MANY_OPEN_FILES:
        return Cause::TooManyFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return Cause::NoMemory;
#else
    case EROFS:
        return Cause::ReadOnly;
    case ENOSPC:
        return Cause::DiskFull;
    case EDQUOT:
        return Cause::QuotaExceeded;
    case EFBIG:
        return Cause::FileTooLarge;
    case ENOENT:
        return Cause::DirectoryMissing;
    case ENOTDIR:
        return Cause::NotADirectory;
    case EACCES:
    case EPERM:
        return Cause::NoPermission;
    case EEXIST:
    case EISDIR:
        return Cause::NameTaken;
    case EIO:
        return Cause::DiskError;
    case ENODEV:
    case ENXIO:
    case ESTALE:
        return Cause::DiskAbsent;
    case EBUSY:
    case ETXTBSY:
        return Cause::Busy;
    case ENAMETOOLONG:
        return Cause::PathTooLong;
    case EMFILE:
    case ENFILE:
        return Cause::TooManyFiles;
    case ENOMEM:
        return Cause::NoMemory;
#endif
    default:
        return Cause::Other;
    }
}

QString reasonText(int code)
{
    switch (causeOf(code)) {
    case Cause::ReadOnly:
        return QStringLiteral("Диск или папка доступны только для чтения");
    case Cause::DiskFull:
        return QStringLiteral("На диске нет свободного места");
    case Cause::QuotaExceeded:
        return QStringLiteral("Исчерпана дисковая квота пользователя");
    case Cause::FileTooLarge:
        return QStringLiteral("Превышен допустимый размер файла");
    case Cause::DirectoryMissing:
        return QStringLiteral("Папка не найдена: она удалена, переименована или перенесена");
    case Cause::NotADirectory:
        return QStringLiteral("На месте папки находится файл");
    case Cause::NoPermission:
        return QStringLiteral("Нет прав на запись в эту папку");
    case Cause::NameTaken:
        return QStringLiteral("Имя файла занято другим файлом или папкой");
    case Cause::DiskError:
        return QStringLiteral("Ошибка чтения или записи на диске");
    case Cause::DiskAbsent:
        return QStringLiteral("Диск отключён или недоступен");
    case Cause::Busy:
        return QStringLiteral("Файл или диск занят другой программой");
    case Cause::PathTooLong:
        return QStringLiteral("Слишком длинный путь к файлу");
    case Cause::TooManyFiles:
        return QStringLiteral("Открыто слишком много файлов");
    case Cause::NoMemory:
        return QStringLiteral("Не хватает памяти");
    case Cause::Other:
        break;
    }
    return QStringLiteral("Ошибка системы с кодом %1").arg(code);
}

// A temporary file of its own in the directory: its name does not end in
// ".dat", so a collector never takes a file that is still being written or
// that a crash left behind. Gives the system's error code on failure.
bool createTemporary(const QDir &directory, QFile &file, int &error)
{
    constexpr int Attempts = 100;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        file.setFileName(directory.filePath(
            QStringLiteral("anketa-%1.tmp")
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        error = lastSystemError();
#ifdef Q_OS_WIN
        // Windows reports a file in the folder's place as a path not found.
        if (error == ERROR_PATH_NOT_FOUND && QFileInfo(directory.path()).isFile())
            error = ERROR_DIRECTORY;
#endif
        if (!file.exists())
            return false;
    }
    return false;
}

// Writes on after a short write, so that a full disk reports its reason.
bool writeAll(QFile &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool syncToDisk(QFile &file)
{
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Makes the new directory entry itself durable; a directory that cannot be
// opened for this is no failure of the save.
void syncDirectory(const QDir &directory)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(directory.path()).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(directory);
#endif
}

enum class Naming { Named, Taken, Failed };

// Gives the written file its final name in one step that never replaces a
// file: QFile::rename would copy over a name that another program took a
// moment before.
Naming nameWithoutReplacing(const QString &from, const QString &to, int &error)
{
#ifdef Q_OS_WIN
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (MoveFileExW(reinterpret_cast<LPCWSTR>(source.utf16()),
                    reinterpret_cast<LPCWSTR>(target.utf16()), MOVEFILE_WRITE_THROUGH))
        return Naming::Named;
    error = int(GetLastError());
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return Naming::Taken;
    return Naming::Failed;
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return Naming::Named;
    error = errno;
    if (error == EEXIST)
        return Naming::Taken;
    if (error != EINVAL && error != ENOSYS)
        return Naming::Failed;
#endif
    // Where the file system cannot rename without replacing: a second link,
    // which fails on a taken name, then the temporary name removed.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Naming::Named;
    }
    error = errno;
    return error == EEXIST ? Naming::Taken : Naming::Failed;
#endif
}

SaveOutcome failure(const QDir &directory, const QString &name, const QString &reason)
{
    return {false, directory.filePath(name), reason};
}

} // namespace

QString resultFileName(const QDateTime &time)
{
    const QString stamp = time.toString(QStringLiteral("ddhhmmss"))
                          + QStringLiteral("%1").arg(time.time().msec(), 2, 10, QLatin1Char('0'));
    return stamp.mid(1, 1) + stamp.mid(3, 1) + stamp.mid(4, 6) + QStringLiteral(".dat");
}

QString nextResultFileName(const QString &name)
{
    const int number = name.left(8).toInt();
    return QStringLiteral("%1.dat").arg((number + 1) % 100000000, 8, 10, QLatin1Char('0'));
}

QByteArray encodeResultFile(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        appendEncoded(out, line);
        out += "\r\n";
    }
    return out;
}

SaveOutcome saveResultFile(const QDir &directory, const QStringList &lines, const QDateTime &time)
{
    QString name = resultFileName(time);
    const QByteArray bytes = encodeResultFile(lines);

    QFile file;
    int error = 0;
    if (!createTemporary(directory, file, error))
        return failure(directory, name, reasonText(error));
    bool written = writeAll(file, bytes);
    if (!written)
        error = lastSystemError();
    else if (!syncToDisk(file)) {
        written = false;
        error = lastSystemError();
    }
    file.close();
    if (!written) {
        file.remove();
        return failure(directory, name, reasonText(error));
    }

    // Renaming never replaces an existing file; a taken name moves on to the next.
    constexpr int MaxNamesTried = 10000;
    for (int tried = 0; tried < MaxNamesTried; ++tried) {
        switch (nameWithoutReplacing(file.fileName(), directory.filePath(name), error)) {
        case Naming::Named:
            syncDirectory(directory);
            return {true, directory.filePath(name), QString()};
        case Naming::Failed:
            file.remove();
            return failure(directory, name, reasonText(error));
        case Naming::Taken:
            name = nextResultFileName(name);
        }
    }
    file.remove();
    return failure(directory, name, QStringLiteral("Нет свободного имени файла"));
}
