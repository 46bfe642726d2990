#pragma once

// Reading an input file from disk without ever waiting on it: what is
// opened is checked to be a regular file, since a pipe or a device put in
// its place after the folder was listed would keep its reader waiting or
// reading for ever.

#include <QByteArray>
#include <QString>

namespace collect {

// Opens the path for reading, without blocking, without touching its access
// time where the system allows, and never through a link at its end. A descriptor of a regular
// file, or -1 with the reason in Russian.
int openInputFile(const QByteArray &path, QString *why);

// The bytes of the open file from the offset, fewer if it is shorter; the
// file's own offset stays where it was.
QByteArray readInputAt(int fd, qint64 offset, qint64 bytes);

// The whole file, at most one byte more than limit. False with the reason
// in Russian.
bool readInputFile(const QByteArray &path, qint64 limit, QByteArray &bytes, QString *why);

// The path with every link in it resolved, absolute; empty when it leads
// nowhere.
QByteArray resolvedPath(const QByteArray &path);

// Why reading failed, in Russian, for the system's error code.
QString systemReadReason(int code);

} // namespace collect
