#include "outputs/writeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/filesystem.h"
#include "sheet/systemerror.h"

namespace collect {

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось записать файл %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString fileErrorReason(const QFileDevice &file)
{
    // Taken first: the checks of the path below leave codes of their own.
    const int code = lastSystemError();
    const QFileInfo info(file.fileName());
    if (info.isDir())
        return QStringLiteral("на его месте папка");
    if (!info.dir().exists())
        return QStringLiteral("нет папки %1").arg(QDir::toNativeSeparators(info.path()));
    // Qt's own text of the error is English or "Unknown error" at times:
    // the reason is told in the program's own words.
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return systemErrorReason(platform::DiskFullCode);
    case QFileDevice::PermissionsError:
        return systemErrorReason(platform::NoPermissionCode);
    default:
        break;
    }
    return code != 0 ? systemErrorReason(code) : QStringLiteral("ошибка записи на диск");
}

QString probeWritable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return cannotWrite(path, fileErrorReason(file));
    return QString();
}

} // namespace collect
