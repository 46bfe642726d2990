// The result file's calls on Windows: its wide functions on handles.

#include "resultfilesystem.h"

#include <QFileInfo>

#include <windows.h>

namespace {

LPCWSTR wide(const QString &path)
{
    return reinterpret_cast<LPCWSTR>(path.utf16());
}

class WindowsFileSystem final : public ResultFileSystem
{
public:
    int create(const QString &path, qintptr &file) override
    {
        const QString native = QDir::toNativeSeparators(path);
        const HANDLE handle = CreateFileW(wide(native), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file = reinterpret_cast<qintptr>(handle);
            return 0;
        }
        const DWORD error = GetLastError();
        // A folder under the name is no file that exists to Windows.
        if (GetFileAttributesW(wide(native)) != INVALID_FILE_ATTRIBUTES)
            return ERROR_FILE_EXISTS;
        // Windows reports a file in the folder's place as a path not found.
        if (error == ERROR_PATH_NOT_FOUND && QFileInfo(QFileInfo(path).path()).isFile())
            return ERROR_DIRECTORY;
        return int(error);
    }

    int write(qintptr file, const char *bytes, qint64 size, qint64 &written) override
    {
        constexpr qint64 MostBytesACall = 1 << 30;
        DWORD done = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(file), bytes, DWORD(qMin(size, MostBytesACall)),
                       &done, nullptr))
            return int(GetLastError());
        // A disk that takes none of the bytes has no room for them.
        if (done == 0)
            return ERROR_DISK_FULL;
        written = done;
        return 0;
    }

    int sync(qintptr file) override
    {
        return FlushFileBuffers(reinterpret_cast<HANDLE>(file)) ? 0 : int(GetLastError());
    }

    void close(qintptr file) override { CloseHandle(reinterpret_cast<HANDLE>(file)); }

    // The write-through makes the new name durable before it returns.
    int rename(const QString &from, const QString &to) override
    {
        return MoveFileExW(wide(QDir::toNativeSeparators(from)), wide(QDir::toNativeSeparators(to)),
                           MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : int(GetLastError());
    }

    void remove(const QString &path) override { DeleteFileW(wide(QDir::toNativeSeparators(path))); }

    // Windows has no call for it; the rename's write-through stands in.
    void syncDirectory(const QDir &) override {}
};

} // namespace

ResultFileSystem &ResultFileSystem::system()
{
    static WindowsFileSystem fileSystem;
    return fileSystem;
}
