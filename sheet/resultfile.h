#pragma once

#include "resultfilesystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

// The result file: the sheet's lines in Windows-1251, each followed by CR LF,
// under an eight-digit name taken from the time of saving.
//
// Windows-1251 is the one single-byte ANSI code page of Windows that holds
// the Russian letters, the code page of the Russian workstations and the one the files'
// readers expect: a workstation set to another (a Western 1252, an Asian
// double-byte page) writes it too, since its own would lose every letter.
constexpr unsigned ResultCodePage = 1251;

// The workstation's ANSI code page where it is not that of the result file:
// the system is not set up for Russian. None off Windows, which has none.
std::optional<unsigned> foreignAnsiCodePage();

// Formats the time as "ddhhnnsszz" (milliseconds with at least two digits) and
// takes its 2nd, 4th and 5th to 10th characters: "49050704.dat" for day 14,
// 09:05:07.004.
QString resultFileName(const QDateTime &time);

// The name tried when a name is taken: the next eight-digit number, 99999999
// being followed by 00000000.
QString nextResultFileName(const QString &name);

// Each line in Windows-1251, a character it lacks as one "?",
// every line followed by CR LF; no byte-order mark.
QByteArray encodeResultFile(const QStringList &lines);

#ifndef Q_OS_WIN
// Makes the entries of the open folder durable: the names written, renamed
// or removed in it. The one folder sync of the program and the collector.
bool syncFolder(int folder);
#endif

// The characters of Windows-1251 by byte, as ICU's decoder reads them (byte
// 98, which the code page leaves unused, as the control character U+0098).
// The result file's code page off Windows, and the one the collector reads
// on every system.
const std::array<char16_t, 256> &windows1251Characters();

struct SaveOutcome
{
    bool saved = false;
    QString path; // the file written or, on failure, the file to be written, in the directory given
    QString error; // the reason for a failure, in the program's own Russian words
};

// Writes a complete file or none, through the file system given: the bytes go
// to a temporary file in the same directory, reach the disk, and only then get
// a free result name; an existing file is never replaced. Names are taken
// relative to the directory as given, so a working directory that has been
// removed fails the save instead of sending the file elsewhere.
SaveOutcome saveResultFile(ResultFileSystem &fileSystem, const QDir &directory,
                           const QStringList &lines, const QDateTime &time);
