// The calls that change the disk as the system makes them: the same on both
// systems, over the calls of Folder and FolderLock; and what Folder does
// alike on both, its handle closed by each system's own close().

#include "platform/filesystem.h"

#include <utility>

namespace collect::platform {

Folder::~Folder()
{
    close();
}

Folder::Folder(Folder &&other) noexcept
    : m_handle(std::exchange(other.m_handle, -1)),
      m_path(std::move(other.m_path))
{}

Folder &Folder::operator=(Folder &&other) noexcept
{
    close();
    m_handle = std::exchange(other.m_handle, -1);
    m_path = std::move(other.m_path);
    return *this;
}

namespace {

class SystemFileSystem final : public FileSystem
{
public:
    Folder openOrMake(const QString &path) override { return Folder::openOrMake(path); }
    Locked lock(FolderLock &lock, const Folder &folder, const QByteArray &name) override
    {
        return lock.take(folder, name);
    }
    Made makeFolder(const Folder &folder, const QByteArray &name) override
    {
        return folder.makeFolder(name);
    }
    bool writeFile(const Folder &folder, const QByteArray &name, const QByteArray &bytes) override
    {
        return folder.writeFile(name, bytes);
    }
    bool syncFile(const Folder &folder, const QByteArray &name) override
    {
        return folder.syncFile(name);
    }
    bool sync(const Folder &folder) override { return folder.sync(); }
    bool move(const Folder &from, const QByteArray &name, const Folder &to,
              const QByteArray &target) override
    {
        return from.move(name, to, target);
    }
    bool removeFile(const Folder &folder, const QByteArray &name) override
    {
        return folder.removeFile(name);
    }
    bool removeFolder(const Folder &folder, const QByteArray &name) override
    {
        return folder.removeFolder(name);
    }
};

} // namespace

FileSystem &FileSystem::system()
{
    static SystemFileSystem disk;
    return disk;
}

} // namespace collect::platform
