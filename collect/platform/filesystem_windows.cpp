// The collector's file calls on Windows: its wide functions, every path with
// the "\\?\" prefix (no code page between the name and the disk, no limit of
// 260 characters), a file shared with other programs for reading only.

#include "platform/filesystem.h"

#include "sheet/systemerror.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <archive_entry.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include <windows.h>

namespace collect::platform {

namespace {

// Qt's regular expressions compiled to machine code keep a stack per thread
// in a thread_local of Qt's library, which MinGW's C++ runtime releases at
// the thread's end through that library: when the collector's pools let
// their threads go, that hung the process's end under Wine. They run
// interpreted instead (they match only names, a few dozen characters each),
// set before main() in every program that makes the collector's calls. A
// setting of the user's stands.
[[maybe_unused]] const bool interpretedExpressions = [] {
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", QByteArray("0"));
    return true;
}();

} // namespace

const int DiskFullCode = ERROR_DISK_FULL;
const int NoMemoryCode = ERROR_NOT_ENOUGH_MEMORY;
const int NoPermissionCode = ERROR_ACCESS_DENIED;

namespace {

// A system path's UTF-8 from UTF-16; a lone surrogate, which Windows allows in
// a name, is written as its own code point would be, so that the name comes
// back whole.
QByteArray fromWide(std::wstring_view text)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (code < 0x80) {
            bytes += char(code);
        } else if (code < 0x800) {
            bytes += char(0xC0 | code >> 6);
            bytes += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += char(0xE0 | code >> 12);
            bytes += char(0x80 | (code >> 6 & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        } else {
            bytes += char(0xF0 | code >> 18);
            bytes += char(0x80 | (code >> 12 & 0x3F));
            bytes += char(0x80 | (code >> 6 & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

// The UTF-16 of a system path, as fromWide wrote it.
std::wstring toWide(QByteArrayView bytes)
{
    std::wstring text;
    text.reserve(size_t(bytes.size()));
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = [&](qsizetype at) { return char32_t(quint8(bytes[at])); };
        const char32_t first = byte(i);
        const int length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
        if (i + length > bytes.size()) {
            text += wchar_t(0xFFFD);
            break;
        }
        char32_t code = length == 1   ? first
                        : length == 2 ? first & 0x1F
                        : length == 3 ? first & 0x0F
                                      : first & 0x07;
        for (int k = 1; k < length; ++k)
            code = code << 6 | (byte(i + k) & 0x3F);
        i += length;
        if (code >= 0x10000) {
            text += wchar_t(0xD800 + ((code - 0x10000) >> 10));
            text += wchar_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += wchar_t(code);
        }
    }
    return text;
}

std::wstring_view wideOf(const QString &text)
{
    return {reinterpret_cast<const wchar_t *>(text.utf16()), size_t(text.size())};
}

// The name that Windows' wide calls take for a system path.
std::wstring systemName(const QByteArray &path)
{
    std::wstring name = toWide(path);
    std::replace(name.begin(), name.end(), L'/', L'\\');
    if (name.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + name.substr(2);
    return L"\\\\?\\" + name;
}

// A system path from a name that Windows gives with the prefix.
QByteArray fromSystemName(std::wstring name)
{
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
        name = L"\\\\" + name.substr(8);
    else if (name.rfind(L"\\\\?\\", 0) == 0)
        name = name.substr(4);
    std::replace(name.begin(), name.end(), L'\\', L'/');
    return fromWide(name);
}

QByteArray joinedPath(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The handle closed, the error of the call that failed kept for the caller.
void closeKeepingError(HANDLE handle)
{
    const DWORD code = GetLastError();
    CloseHandle(handle);
    SetLastError(code);
}

struct Handle
{
    HANDLE handle;
    explicit Handle(HANDLE opened) : handle(opened) {}
    ~Handle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            closeKeepingError(handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    explicit operator bool() const { return handle != INVALID_HANDLE_VALUE; }
};

bool isLinkTag(DWORD tag)
{
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

// A link is a symbolic link or a junction; other reparse points (a cloud
// drive's files, deduplicated ones) are the files they stand for.
FileType typeOf(DWORD attributes, DWORD reparseTag)
{
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && isLinkTag(reparseTag))
        return FileType::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileType::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return FileType::Other;
    return FileType::Regular;
}

bool statusOfHandle(HANDLE handle, FileStatus &status)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return false;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        && !GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
        return false;
    status.type = typeOf(info.dwFileAttributes, tag.ReparseTag);
    if (status.type == FileType::Regular && GetFileType(handle) != FILE_TYPE_DISK)
        status.type = FileType::Other;
    status.size = qint64(quint64(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
    status.id = {info.dwVolumeSerialNumber,
                 quint64(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return true;
}

// What the open file is, by its attributes alone: fewer of Windows' calls
// than its whole status, for every input file.
bool typeOfHandle(HANDLE handle, FileType &type, DWORD &attributes)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
        return false;
    attributes = tag.FileAttributes;
    type = typeOf(tag.FileAttributes, tag.ReparseTag);
    if (type == FileType::Regular && GetFileType(handle) != FILE_TYPE_DISK)
        type = FileType::Other;
    return true;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opened only for its attributes, which no program's sharing denies.
HANDLE openForStatus(const std::wstring &name, bool followLink)
{
    return CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                       nullptr);
}

// The disks that went away while the collector read them: a network share
// whose server is gone, a removable disk pulled out, a mapped drive
// removed. Their files are unreadable from then on without asking the
// system again, each of whose calls on a lost share may wait for long, until
// the next scan of the inputs starts.
class LostDisks
{
public:
    // The cause to fail a call on the path with, or 0.
    DWORD lost(const QByteArray &path)
    {
        QMutexLocker lock(&m_mutex);
        return m_roots.value(rootOf(path), 0);
    }

    // The code of the call on the path that has just failed: a code of a
    // lost disk marks its disk lost; a path not found on a disk whose root
    // is gone is one on a lost disk too.
    DWORD failed(const QByteArray &path)
    {
        DWORD code = GetLastError();
        const QByteArray root = rootOf(path);
        if ((code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND)
            && GetFileAttributesW(systemName(root + '/').c_str()) == INVALID_FILE_ATTRIBUTES
            && GetLastError() != ERROR_ACCESS_DENIED)
            code = ERROR_NOT_READY;
        if (isLostCode(code)) {
            QMutexLocker lock(&m_mutex);
            m_roots.insert(root, code);
        }
        SetLastError(code);
        return code;
    }

    void forget()
    {
        QMutexLocker lock(&m_mutex);
        m_roots.clear();
    }

private:
    // "C:" or "//server/share".
    static QByteArray rootOf(const QByteArray &path)
    {
        if (!path.startsWith("//"))
            return path.left(2);
        const qsizetype server = path.indexOf('/', 2);
        const qsizetype share = server < 0 ? -1 : path.indexOf('/', server + 1);
        return share < 0 ? path : path.left(share);
    }

    static bool isLostCode(DWORD code)
    {
        switch (code) {
        case ERROR_NOT_READY:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_BAD_NETPATH:
        case ERROR_NETNAME_DELETED:
        case ERROR_BAD_NET_NAME:
        case ERROR_UNEXP_NET_ERR:
        case ERROR_NETWORK_UNREACHABLE:
        case ERROR_HOST_UNREACHABLE:
        case ERROR_VC_DISCONNECTED:
        case ERROR_SEM_TIMEOUT:
            return true;
        default:
            return false;
        }
    }

    QMutex m_mutex;
    QHash<QByteArray, DWORD> m_roots;
};

LostDisks lostDisks;

// A call about to be made on the path: false, with the cause left, when its
// disk is lost.
bool reachable(const QByteArray &path)
{
    if (const DWORD code = lostDisks.lost(path)) {
        SetLastError(code);
        return false;
    }
    return true;
}

} // namespace

QByteArray systemPath(const QString &path)
{
    QString absolute = QDir::fromNativeSeparators(path);
    if (absolute.startsWith(QLatin1String("//?/UNC/"), Qt::CaseInsensitive))
        absolute = QLatin1String("//") + absolute.mid(8);
    else if (absolute.startsWith(QLatin1String("//?/")))
        absolute = absolute.mid(4);
    absolute = QDir::cleanPath(QFileInfo(absolute).absoluteFilePath());
    return fromWide(wideOf(absolute));
}

QString readableSystemPath(const QByteArray &path)
{
    const std::wstring text = toWide(path);
    return QString::fromWCharArray(text.data(), qsizetype(text.size()));
}

int statusOf(const QByteArray &path, bool followLink, FileStatus &status)
{
    if (!reachable(path))
        return int(GetLastError());
    Handle file(openForStatus(systemName(path), followLink));
    if (!file)
        return int(lostDisks.failed(path));
    if (!statusOfHandle(file.handle, status))
        return int(lostDisks.failed(path));
    return 0;
}

bool isMissing(int code)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

QByteArray resolvedPath(const QByteArray &path)
{
    if (!reachable(path))
        return QByteArray();
    Handle file(openForStatus(systemName(path), true));
    if (!file)
        return QByteArray();
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file.handle, name.data(), DWORD(name.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return QByteArray();
        if (length < name.size()) {
            name.resize(length);
            return fromSystemName(name);
        }
        name.resize(length);
    }
}

Listing listEntries(const QByteArray &folder)
{
    Listing listing;
    if (!reachable(folder)) {
        listing.openError = int(GetLastError());
        return listing;
    }
    // By the folder's own handle: the files' numbers come with their names.
    Handle dir(CreateFileW(systemName(folder).c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, ShareAll,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION self;
    if (!dir || !GetFileInformationByHandle(dir.handle, &self)) {
        listing.openError = int(lostDisks.failed(folder));
        return listing;
    }
    alignas(LONGLONG) char buffer[64 * 1024];
    FILE_INFO_BY_HANDLE_CLASS next = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(dir.handle, next, buffer, sizeof buffer)) {
        next = FileIdBothDirectoryInfo;
        for (const char *at = buffer;;) {
            const auto &item = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO *>(at);
            const std::wstring_view wide(item.FileName, item.FileNameLength / sizeof(wchar_t));
            if (wide != L"." && wide != L"..") {
                ListedEntry entry;
                entry.name = fromWide(wide);
                entry.readable = QString::fromWCharArray(wide.data(), qsizetype(wide.size()));
                // A reparse point's tag stands where its extended attributes' size would.
                entry.status.type = typeOf(item.FileAttributes, item.EaSize);
                entry.status.size = item.EndOfFile.QuadPart;
                entry.status.id = {self.dwVolumeSerialNumber, quint64(item.FileId.QuadPart)};
                FileStatus target;
                entry.isFolder = entry.status.type == FileType::Folder
                                 || (entry.status.type == FileType::Link
                                     && statusOf(joinedPath(folder, entry.name), true, target) == 0
                                     && target.type == FileType::Folder);
                listing.entries.push_back(std::move(entry));
            }
            if (item.NextEntryOffset == 0)
                break;
            at += item.NextEntryOffset;
        }
    }
    if (GetLastError() != ERROR_NO_MORE_FILES)
        listing.readError = int(lostDisks.failed(folder));
    return listing;
}

QString readReason(int code)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("нет прав на чтение");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("нет такого файла или папки");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("файл открыт другой программой, которая не даёт его читать");
    default:
        break;
    }
    QString reason = systemErrorReason(code);
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return reason;
}

InputFile::~InputFile()
{
    if (m_handle != -1)
        CloseHandle(HANDLE(m_handle));
}

bool InputFile::open(const QByteArray &path, QString *why)
{
    const auto reason = [why](DWORD code) {
        *why = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                   ? QStringLiteral("файл исчез, пока его искали")
                   : readReason(int(code));
        return false;
    };
    if (!reachable(path))
        return reason(GetLastError());
    const std::wstring name = systemName(path);
    // Others may read it meanwhile and remove it; a program that writes it
    // denies the reading, so that no half-written file is read.
    const auto open = [&name](DWORD flags) {
        return CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, flags | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    };
    HANDLE file = open(FILE_FLAG_OPEN_REPARSE_POINT);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = lostDisks.failed(path);
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES
            && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            *why = QStringLiteral("не обычный файл: канал или устройство");
            return false;
        }
        return reason(code);
    }
    FileType type = FileType::Other;
    DWORD attributes = 0;
    if (!typeOfHandle(file, type, attributes)) {
        const DWORD code = lostDisks.failed(path);
        CloseHandle(file);
        return reason(code);
    }
    if (type == FileType::Link) {
        CloseHandle(file);
        *why = QStringLiteral("файл заменён ссылкой, пока его искали");
        return false;
    }
    if (type != FileType::Regular) {
        CloseHandle(file);
        *why = QStringLiteral("не обычный файл: канал или устройство");
        return false;
    }
    // A reparse point that is no link (a cloud drive's file) is read as the
    // file it stands for.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        CloseHandle(file);
        file = open(0);
        if (file == INVALID_HANDLE_VALUE)
            return reason(lostDisks.failed(path));
    }
    m_handle = qintptr(file);
    m_path = path;
    return true;
}

qint64 InputFile::readAt(qint64 offset, char *buffer, qint64 size) const
{
    if (!reachable(m_path))
        return -1;
    OVERLAPPED at{};
    at.Offset = DWORD(quint64(offset));
    at.OffsetHigh = DWORD(quint64(offset) >> 32);
    DWORD got = 0;
    const DWORD wanted = DWORD(std::min<qint64>(size, 1 << 30));
    if (!ReadFile(HANDLE(m_handle), buffer, wanted, &got, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        lostDisks.failed(m_path);
        return -1;
    }
    return got;
}

qint64 InputFile::size() const
{
    LARGE_INTEGER size;
    return GetFileSizeEx(HANDLE(m_handle), &size) ? size.QuadPart : 0;
}

bool Folder::isOpen() const
{
    return m_handle != -1;
}

void Folder::close()
{
    if (m_handle != -1)
        closeKeepingError(HANDLE(m_handle));
    m_handle = -1;
}

namespace {

// A folder held open so that it cannot be renamed or removed meanwhile (no
// FILE_SHARE_DELETE); when it is a link, not followed unless asked.
HANDLE openFolder(const QByteArray &path, bool followLink)
{
    const HANDLE folder =
        CreateFileW(systemName(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                    nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return folder;
    FileStatus status;
    if (!statusOfHandle(folder, status) || status.type != FileType::Folder) {
        CloseHandle(folder);
        SetLastError(ERROR_DIRECTORY);
        return INVALID_HANDLE_VALUE;
    }
    return folder;
}

} // namespace

Folder Folder::openOrMake(const QString &path)
{
    Folder folder;
    folder.m_path = systemPath(path);
    HANDLE opened = openFolder(folder.m_path, true);
    if (opened == INVALID_HANDLE_VALUE && isMissing(int(GetLastError()))) {
        QDir().mkpath(QFileInfo(path).absolutePath()); // the parents; a failure shows below
        if (CreateDirectoryW(systemName(folder.m_path).c_str(), nullptr)
            || GetLastError() == ERROR_ALREADY_EXISTS)
            opened = openFolder(folder.m_path, true);
    }
    folder.m_handle = opened == INVALID_HANDLE_VALUE ? -1 : qintptr(opened);
    return folder;
}

Folder Folder::folder(const QByteArray &name) const
{
    Folder inner;
    inner.m_path = joinedPath(m_path, name);
    const HANDLE opened = openFolder(inner.m_path, false);
    inner.m_handle = opened == INVALID_HANDLE_VALUE ? -1 : qintptr(opened);
    return inner;
}

FileId Folder::id() const
{
    FileStatus status;
    return statusOfHandle(HANDLE(m_handle), status) ? status.id : FileId();
}

std::optional<FileStatus> Folder::status(const QByteArray &name) const
{
    FileStatus status;
    if (statusOf(joinedPath(m_path, name), false, status) != 0)
        return std::nullopt;
    return status;
}

QList<QByteArray> Folder::names() const
{
    QList<QByteArray> names;
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileExW(systemName(joinedPath(m_path, "*")).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring_view name(found.cFileName);
        if (name != L"." && name != L"..")
            names += fromWide(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

Made Folder::makeFolder(const QByteArray &name) const
{
    const std::wstring made = systemName(joinedPath(m_path, name));
    if (!CreateDirectoryW(made.c_str(), nullptr))
        return GetLastError() == ERROR_ALREADY_EXISTS ? Made::Exists : Made::Failed;
    // A name that begins with a dot is hidden, as on Linux.
    if (name.startsWith('.'))
        SetFileAttributesW(made.c_str(), FILE_ATTRIBUTE_HIDDEN);
    return Made::Yes;
}

bool Folder::removeFile(const QByteArray &name) const
{
    const std::wstring removed = systemName(joinedPath(m_path, name));
    // A link to a folder is removed as a folder, the folder it leads to untouched.
    const DWORD attributes = GetFileAttributesW(removed.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return RemoveDirectoryW(removed.c_str());
    if (DeleteFileW(removed.c_str()))
        return true;
    // Linux removes a file whatever its own permissions say; Windows not a
    // read-only one.
    return GetLastError() == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES
           && (attributes & FILE_ATTRIBUTE_READONLY)
           && SetFileAttributesW(removed.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)
           && DeleteFileW(removed.c_str());
}

bool Folder::removeFolder(const QByteArray &name) const
{
    return RemoveDirectoryW(systemName(joinedPath(m_path, name)).c_str());
}

bool Folder::move(const QByteArray &name, const Folder &to, const QByteArray &target) const
{
    return MoveFileExW(systemName(joinedPath(m_path, name)).c_str(),
                       systemName(joinedPath(to.m_path, target)).c_str(), MOVEFILE_WRITE_THROUGH);
}

bool Folder::syncFile(const QByteArray &name) const
{
    Handle file(CreateFileW(systemName(joinedPath(m_path, name)).c_str(), GENERIC_WRITE, ShareAll,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return file && FlushFileBuffers(file.handle);
}

bool Folder::sync() const
{
    // Windows flushes no folder's names: each move of the commit is written
    // through to the disk by itself (MOVEFILE_WRITE_THROUGH).
    return true;
}

bool Folder::writeFile(const QByteArray &name, const QByteArray &bytes) const
{
    Handle file(CreateFileW(systemName(joinedPath(m_path, name)).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr));
    if (!file)
        return false;
    for (qint64 written = 0; written < bytes.size();) {
        DWORD done = 0;
        if (!WriteFile(file.handle, bytes.constData() + written, DWORD(bytes.size() - written),
                       &done, nullptr)
            || done == 0)
            return false;
        written += done;
    }
    return FlushFileBuffers(file.handle)
           && CloseHandle(std::exchange(file.handle, INVALID_HANDLE_VALUE));
}

std::optional<QByteArray> Folder::readFile(const QByteArray &name, qint64 limit) const
{
    Handle file(CreateFileW(systemName(joinedPath(m_path, name)).c_str(), GENERIC_READ, ShareAll,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FileStatus status;
    if (!file || !statusOfHandle(file.handle, status) || status.type != FileType::Regular)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    DWORD got = 0;
    while (bytes.size() <= limit) {
        if (!ReadFile(file.handle, buffer, sizeof buffer, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

void forgetLostDisks()
{
    lostDisks.forget();
}

FolderLock::~FolderLock()
{
    release();
}

Locked FolderLock::take(const Folder &folder, const QByteArray &name)
{
    const QByteArray path = joinedPath(folder.m_path, name);
    const std::wstring lockName = systemName(path);
    // A run that ends removes its lock's file, which another run may find
    // still being removed for a moment (refused as access denied): tried
    // again a few times.
    for (int attempt = 0;; ++attempt) {
        const HANDLE file =
            CreateFileW(lockName.c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_ACCESS_DENIED && attempt < 20) {
                Sleep(10);
                continue;
            }
            return Locked::Failed;
        }
        FileStatus held;
        if (!statusOfHandle(file, held)) {
            closeKeepingError(file);
            return Locked::Failed;
        }
        if (held.type != FileType::Regular) {
            CloseHandle(file);
            return Locked::Link;
        }
        OVERLAPPED whole{};
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                        MAXDWORD, &whole)) {
            const bool busy = GetLastError() == ERROR_LOCK_VIOLATION;
            closeKeepingError(file);
            return busy ? Locked::Busy : Locked::Failed;
        }
        // The lock holds only on the file that the name still leads to.
        FileStatus named;
        if (statusOf(path, false, named) == 0 && named.id == held.id) {
            m_handle = qintptr(file);
            m_folder = &folder;
            m_name = name;
            return Locked::Yes;
        }
        CloseHandle(file);
    }
}

void FolderLock::release()
{
    if (m_handle == -1)
        return;
    m_folder->removeFile(m_name);
    CloseHandle(HANDLE(m_handle));
    m_handle = -1;
}

namespace {

std::atomic<qint64> narrowLimit{0}; // a test's, when not 0

// The text in the ANSI code page, when it holds every character of it and
// is short enough for the C library's narrow calls (their names are of
// MAX_PATH at most, and a temporary file's name is added to a folder's).
QByteArray inCodePage(std::wstring_view text)
{
    constexpr int Room = MAX_PATH - 32;
    if (text.empty() || text.size() >= size_t(Room))
        return QByteArray();
    const bool utf8 = GetACP() == CP_UTF8; // takes neither of the flags below
    BOOL lost = FALSE;
    QByteArray bytes(Room * 4, '\0');
    const int length =
        WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text.data(), int(text.size()),
                            bytes.data(), int(bytes.size()), nullptr, utf8 ? nullptr : &lost);
    if (length <= 0 || lost || length >= Room)
        return QByteArray();
    bytes.resize(length);
    return bytes;
}

// The short (8.3) form of an existing path, without the prefix; empty when
// the disk keeps none.
std::wstring shortForm(const QByteArray &path)
{
    const std::wstring name = systemName(path);
    std::wstring shortName(name.size() + 1, L'\0');
    const DWORD length = GetShortPathNameW(name.c_str(), shortName.data(), DWORD(shortName.size()));
    if (length == 0 || length >= shortName.size())
        return std::wstring();
    shortName.resize(length);
    const std::wstring prefix = L"\\\\?\\";
    if (shortName.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + shortName.substr(8);
    return shortName.rfind(prefix, 0) == 0 ? shortName.substr(prefix.size()) : shortName;
}

} // namespace

QByteArray narrowPath(const QString &path)
{
    const QByteArray system = systemPath(path);
    const QString native = QDir::toNativeSeparators(readableSystemPath(system));
    if (const QByteArray narrow = inCodePage(wideOf(native)); !narrow.isEmpty())
        return narrow;
    // A file not made yet: the short form of its folder, and its own name.
    const qsizetype slash = system.lastIndexOf('/');
    const bool exists = GetFileAttributesW(systemName(system).c_str()) != INVALID_FILE_ATTRIBUTES;
    const std::wstring shortName =
        exists ? shortForm(system)
               : shortForm(system.left(slash)) + L"\\" + toWide(system.mid(slash + 1));
    return shortName.size() > 1 ? inCodePage(shortName) : QByteArray();
}

qint64 narrowFileLimit()
{
    const qint64 set = narrowLimit;
    return set > 0 ? set : (qint64(1) << 31) - 1;
}

void setNarrowFileLimit(qint64 limit)
{
    narrowLimit = limit;
}

QByteArray sqlitePath(const QString &path)
{
    const std::wstring name = systemName(systemPath(path));
    return QString::fromWCharArray(name.data(), qsizetype(name.size())).toUtf8();
}

namespace {

// Both the C library's copy of the environment and Windows' own, which
// GetTempPath reads.
void setVariable(const wchar_t *name, const wchar_t *value)
{
    SetEnvironmentVariableW(name, value);
    _wputenv_s(name, value ? value : L"");
}

} // namespace

TemporaryFolder::TemporaryFolder(const QString &path)
{
    // Windows' temporary folder (GetTempPath, which Qt and SQLite ask) is
    // of MAX_PATH at most: a longer one in its short form.
    const QByteArray system = systemPath(path);
    std::wstring folder(wideOf(QDir::toNativeSeparators(readableSystemPath(system))));
    if (folder.size() >= MAX_PATH - 16) {
        if (const std::wstring shortName = shortForm(system); !shortName.empty())
            folder = shortName;
    }
    for (const char *name : {"TMP", "TEMP"}) {
        m_before.push_back({name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QString>(qEnvironmentVariable(name))
                                      : std::nullopt});
        setVariable(QString::fromLatin1(name).toStdWString().c_str(), folder.c_str());
    }
}

TemporaryFolder::~TemporaryFolder()
{
    for (const Variable &variable : m_before)
        setVariable(QString::fromLatin1(variable.name).toStdWString().c_str(),
                    variable.value ? variable.value->toStdWString().c_str() : nullptr);
}

bool writePastCache(int, bool)
{
    return false;
}

void useUtf8ArchiveNames()
{
    // The names are taken in UTF-16 (archiveEntryName).
}

std::optional<QByteArray> archiveEntryName(archive_entry *entry)
{
    const wchar_t *name = archive_entry_pathname_w(entry);
    if (!name)
        return std::nullopt;
    return QString::fromWCharArray(name).toUtf8();
}

} // namespace collect::platform
