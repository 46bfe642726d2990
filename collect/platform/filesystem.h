#pragma once

// The calls of the system that the collector makes on files, in one form for
// Linux (filesystem_posix.cpp) and Windows (filesystem_windows.cpp). Every
// other file of the collector is the same on both.
//
// A file is named by its system path: on Linux the bytes the system names it
// by; on Windows its UTF-16 name carried in UTF-8 (a name that is not valid
// UTF-16 kept as it is), absolute, with "/" between the names. Windows is
// called through its wide functions and the "\\?\" prefix, so that no code
// page loses a letter of a name and no path is too long for the system; a
// network share is "//server/share/…".
//
// A call that fails leaves its cause for lastSystemError() (errno, or
// GetLastError() on Windows).

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct archive_entry;

namespace collect::platform {

enum class FileType { Regular, Folder, Link, Other };

// What tells two paths to one file apart from two files.
struct FileId
{
    quint64 volume = 0;
    quint64 file = 0; // 0: the disk does not number its files (some network shares)

    bool known() const { return file != 0; }
    friend bool operator==(const FileId &a, const FileId &b)
    {
        return a.volume == b.volume && a.file == b.file;
    }
};

inline size_t qHash(const FileId &id, size_t seed = 0)
{
    return qHashMulti(seed, id.volume, id.file);
}

struct FileStatus
{
    FileType type = FileType::Other;
    qint64 size = 0;
    FileId id;
};

// The system's codes of the causes that a library reports without a code of
// its own, for systemErrorReason().
extern const int DiskFullCode;
extern const int NoMemoryCode;
extern const int NoPermissionCode;

// The system path of a path as the user or Qt names it.
QByteArray systemPath(const QString &path);

// A system path or name as text: on Linux UTF-8 where it is valid UTF-8,
// else Windows-1251, the code page of names copied from Russian Windows.
QString readableSystemPath(const QByteArray &path);

// A name as Linux or an archive gives it in bytes, read so: every name has a
// readable form. The same on both systems (names.cpp), since an archive's
// entries come so on Windows too.
QString readableName(const QByteArray &raw);

// The status of what the path names: a link itself, or what it leads to.
// 0, else the system's error code.
int statusOf(const QByteArray &path, bool followLink, FileStatus &status);

// True for the codes that mean the path names nothing.
bool isMissing(int code);

// The path with every link in it resolved, absolute; empty when it leads
// nowhere.
QByteArray resolvedPath(const QByteArray &path);

struct ListedEntry
{
    QByteArray name;   // as the system names it
    QString readable;  // the name as text
    FileStatus status; // of the entry itself, a link's own
    bool isFolder;     // a folder, or a link to one
};

struct Listing
{
    std::vector<ListedEntry> entries; // in the system's order
    int openError = 0;                // the folder could not be opened: the system's code
    int readError = 0;                // it was read only in part: the system's code
};

Listing listEntries(const QByteArray &folder);

// Why reading failed, in Russian, for the system's error code: the same
// words on both systems for the same cause.
QString readReason(int code);

// An input file, open for reading without ever waiting on it: what is opened
// is checked to be a regular file, since a pipe or a device put in its place
// after the folder was listed would keep its reader waiting or reading for
// ever. On Windows others may go on reading it, and a file that another
// program holds open for writing is not opened (a sharing violation).
class InputFile
{
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // Opens the path, never through a link at its end, without touching the
    // file's access time where the system allows. False with the reason in
    // Russian.
    bool open(const QByteArray &path, QString *why);

    // At most size bytes from the offset into the buffer: how many, 0 at the
    // end, -1 with the system's code for lastSystemError().
    qint64 readAt(qint64 offset, char *buffer, qint64 size) const;

    qint64 size() const;

private:
    qintptr m_handle = -1;
    QByteArray m_path; // Windows: the path it was opened by, for the disk it lies on
};

// Windows keeps the disks that went away while they were read (a network
// share whose server is gone, a removable disk pulled out, a drive letter
// removed): their files are unreadable from then on without the system being
// asked again, each of whose calls on a lost share may wait for long. A scan
// of the inputs starts with none lost. On Linux a lost disk answers as its
// mount says.
void forgetLostDisks();

enum class Made { Yes, Exists, Failed };

// A folder held open, in which files are named by their names alone and a
// link under a name is never followed: on Linux by its descriptor; on Windows
// by its path, held open so that it cannot be renamed, moved or removed
// while the collector writes in it.
class Folder
{
public:
    Folder() = default;
    ~Folder();
    Folder(Folder &&other) noexcept;
    Folder &operator=(Folder &&other) noexcept;

    bool isOpen() const;
    void close();

    // The folder at the path, which may be a link, made with its parents
    // when missing.
    static Folder openOrMake(const QString &path);

    // The folder under the name, never a link.
    Folder folder(const QByteArray &name) const;

    FileId id() const;

    // What stands under the name, never followed.
    std::optional<FileStatus> status(const QByteArray &name) const;

    // Every name in the folder, in name order.
    QList<QByteArray> names() const;

    // A folder made under the name; Exists for any name taken, a link's too.
    Made makeFolder(const QByteArray &name) const;

    // Removes a file or a link; an empty folder.
    bool removeFile(const QByteArray &name) const;
    bool removeFolder(const QByteArray &name) const;

    // Moves the file to the target name in the folder given; the move is on
    // the disk when it returns. On Windows a file under the target name
    // fails it: the commit moves nothing onto a file.
    bool move(const QByteArray &name, const Folder &to, const QByteArray &target) const;

    // The file's bytes, and for sync() the folder's names, on the disk.
    bool syncFile(const QByteArray &name) const;
    bool sync() const;

    // A file under the name with the bytes, on the disk when it returns.
    bool writeFile(const QByteArray &name, const QByteArray &bytes) const;

    // At most limit bytes of the file; nothing when it is not a file.
    std::optional<QByteArray> readFile(const QByteArray &name, qint64 limit) const;

private:
    friend class FolderLock;
    qintptr m_handle = -1;
    QByteArray m_path; // Windows: the folder's system path, which its calls name
};

enum class Locked { Yes, Busy, Link, Failed };

// A lock on a file of the folder, which one process at a time holds and
// which the system lets go of when the process ends, however it ends. Let go
// of, the file is removed: the lock holds only when the name still leads to
// the file locked.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    Locked take(const Folder &folder, const QByteArray &name);
    void release();

private:
    qintptr m_handle = -1;
    const Folder *m_folder = nullptr;
    QByteArray m_name;
};

// The calls that change the disk, each of which a full, read-only or failing
// disk can fail: OUTDIR is made, locked, staged, committed and cleared
// through this interface alone, so that a test can stand between the
// collector and the disk and fail any one call as the system would, for any
// user. system() makes them on the disk, by the calls of Folder and
// FolderLock. A call that fails leaves its cause for lastSystemError().
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // The workstation's own disks.
    static FileSystem &system();

    virtual Folder openOrMake(const QString &path) = 0;
    virtual Locked lock(FolderLock &lock, const Folder &folder, const QByteArray &name) = 0;
    virtual Made makeFolder(const Folder &folder, const QByteArray &name) = 0;
    virtual bool writeFile(const Folder &folder, const QByteArray &name,
                           const QByteArray &bytes) = 0;
    virtual bool syncFile(const Folder &folder, const QByteArray &name) = 0;
    virtual bool sync(const Folder &folder) = 0;
    virtual bool move(const Folder &from, const QByteArray &name, const Folder &to,
                      const QByteArray &target) = 0;
    virtual bool removeFile(const Folder &folder, const QByteArray &name) = 0;
    virtual bool removeFolder(const Folder &folder, const QByteArray &name) = 0;

protected:
    FileSystem() = default;
    Q_DISABLE_COPY_MOVE(FileSystem)
};

// The path in the form that the C library's narrow calls open (libraries
// that take a name in bytes and open it with fopen): on Windows in the ANSI
// code page, or its short form where that holds a letter the code page has
// not or it is too long; empty when neither does.
QByteArray narrowPath(const QString &path);

// The size past which a file that the C library's narrow calls write is
// broken: on Windows their offsets are 32-bit (msvcrt's ftell and fseek), on
// Linux there is none.
qint64 narrowFileLimit();

// For tests: the limit lowered, or put back by 0.
void setNarrowFileLimit(qint64 limit);

// The path in the form that SQLite opens: UTF-8, on Windows with the
// long-path prefix.
QByteArray sqlitePath(const QString &path);

// The folder where the libraries (Qt's, SQLite's, libxlsxwriter's) make
// their temporary files for as long as the object lives (one run): then the
// one before it again, so that whatever the process does after the run (a
// window's next run, a test's next case) takes them where it took them
// before.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const QString &path);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

private:
    struct Variable
    {
        const char *name;
        std::optional<QString> value; // nothing when it was not set
    };
    std::vector<Variable> m_before;
};

// Asks that the writes of the open file go past the system's cache (on) or
// through it again (off): true where the file system does so. Never on
// Windows, where that is chosen as the file is opened.
bool writePastCache(int fd, bool on);

// libarchive hands over the names of archive entries through the C library's
// locale; in a locale that is not UTF-8 it would spoil every name that is not
// ASCII. Sets the character type to UTF-8 then, on Linux; to be called before
// any other thread runs, since setlocale is not safe beside threads that use
// the locale.
void useUtf8ArchiveNames();

// The entry's name in UTF-8; nothing when libarchive cannot convert it. On
// Windows from the name in UTF-16 that libarchive keeps: its UTF-8 form goes
// through the C library's locale, and msvcrt has no UTF-8 one.
std::optional<QByteArray> archiveEntryName(archive_entry *entry);

} // namespace collect::platform
