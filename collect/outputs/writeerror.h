#pragma once

// The message of an output file that could not be written, in Russian, with
// the file's path and the reason.

#include <QDir>
#include <QFileDevice>
#include <QString>

namespace collect {

// "Не удалось записать файл …: На диске нет свободного места"
QString cannotWrite(const QString &path, const QString &reason);

// The reason of a failed QFile, in Russian: a folder in its place, a missing
// folder, or the system's cause in the program's own words.
QString fileErrorReason(const QFileDevice &file);

// Opens the path for writing, creating or emptying it, to learn before the
// data is collected whether it can be written at all. Empty on success.
QString probeWritable(const QString &path);

} // namespace collect
