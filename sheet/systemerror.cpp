/*
 * Turns the platform's error number into a Russian sentence in two steps: causeOf() sorts errno or
 * GetLastError() values into a Cause common to both platforms, and systemErrorReason() puts that
 * Cause into words. isNameTaken() goes through the same sorting, so the test for a taken name and
 * the message about it agree. The number has to be fetched with lastSystemError() right after the
 * failed call, before another call replaces it.
 */
#include "systemerror.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

namespace {

// What both platforms' codes are reduced to. A new cause needs its codes in causeOf() and its
// sentence in systemErrorReason(); QuotaExceeded is reached from the POSIX codes alone.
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

// One platform's cases are compiled in, so a code has a meaning only on the system that gave it.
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
    // Creating a file over a taken name gives the first of these codes and moving one there the
    // second, so both must lead to NameTaken.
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
    // Creating a file cannot fail for want of the file itself, so ENOENT is read as a folder
    // missing on the way to it.
    case ENOENT:
        return Cause::DirectoryMissing;
    case ENOTDIR:
        return Cause::NotADirectory;
    case EACCES:
    case EPERM:
        return Cause::NoPermission;
    case EEXIST:
    // A folder standing where the file should go takes the name as much as a file does.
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

} // namespace

// Both sources are kept per thread, so ask on the thread whose call failed.
int lastSystemError()
{
#ifdef Q_OS_WIN
    return int(GetLastError());
#else
    return errno;
#endif
}

bool isNameTaken(int code)
{
    return causeOf(code) == Cause::NameTaken;
}

QString systemErrorReason(int code)
{
    // There is no default, so that a compiler that checks switches over enums can point out a
    // Cause without a sentence.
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
    // An unlisted code keeps its number for whoever looks into it: 22, EINVAL on Linux, gives
    // «Ошибка системы с кодом 22».
    return QStringLiteral("Ошибка системы с кодом %1").arg(code);
}
