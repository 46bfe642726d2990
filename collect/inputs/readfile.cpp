#include "inputs/readfile.h"

#include "sheet/systemerror.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace collect {

int openInputFile(const QByteArray &path, QString *why)
{
    constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
    int fd = ::open(path.constData(), Flags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(path.constData(), Flags);
    if (fd < 0) {
        *why = errno == ENOENT ? QStringLiteral("файл исчез, пока его искали")
               : errno == ELOOP ? QStringLiteral("файл заменён ссылкой, пока его искали")
                                : systemReadReason(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = QStringLiteral("не обычный файл: канал или устройство");
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray readInputAt(int fd, qint64 offset, qint64 bytes)
{
    QByteArray read(bytes, '\0');
    qint64 done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(fd, read.data() + done, size_t(bytes - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    read.resize(done);
    return read;
}

bool readInputFile(const QByteArray &path, qint64 limit, QByteArray &bytes, QString *why)
{
    const int fd = openInputFile(path, why);
    if (fd < 0)
        return false;
    bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *why = systemReadReason(errno);
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
        if (bytes.size() > limit)
            break;
    }
    ::close(fd);
    return true;
}

QByteArray resolvedPath(const QByteArray &path)
{
    std::unique_ptr<char, void (*)(void *)> resolved(::realpath(path.constData(), nullptr),
                                                     std::free);
    return resolved ? QByteArray(resolved.get()) : QByteArray();
}

QString systemReadReason(int code)
{
    if (code == EACCES || code == EPERM)
        return QStringLiteral("нет прав на чтение");
    if (code == ENOENT)
        return QStringLiteral("нет такого файла или папки");
    QString reason = systemErrorReason(code);
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return reason;
}

} // namespace collect
