#pragma once

// Reading an input file from disk through the system's own calls
// (platform::InputFile): never waiting on a pipe or a device put in a file's
// place, never through a link.

#include "platform/filesystem.h"

#include <QByteArray>
#include <QString>

namespace collect {

// The bytes of the open file from the offset, fewer if it is shorter.
QByteArray readInputAt(const platform::InputFile &file, qint64 offset, qint64 bytes);

// The whole file, at most one byte more than limit. False with the reason
// in Russian.
bool readInputFile(const QByteArray &path, qint64 limit, QByteArray &bytes, QString *why);

} // namespace collect
