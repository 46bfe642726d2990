#include "outputs/writeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace collect {

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось записать файл %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString fileErrorReason(const QFileDevice &file)
{
    const QFileInfo info(file.fileName());
    if (info.isDir())
        return QStringLiteral("на его месте папка");
    if (!info.dir().exists())
        return QStringLiteral("нет папки %1").arg(QDir::toNativeSeparators(info.path()));
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("нет прав на запись");
    case QFileDevice::ResourceError:
        return QStringLiteral("нет места на диске (%1)").arg(file.errorString());
    case QFileDevice::WriteError:
        return QStringLiteral("ошибка записи (%1)").arg(file.errorString());
    default:
        return QStringLiteral("файл не открывается для записи (%1)").arg(file.errorString());
    }
}

QString probeWritable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return cannotWrite(path, fileErrorReason(file));
    return QString();
}

} // namespace collect
