#pragma once

// Finding the result files among the inputs: folders searched recursively
// for "*.dat" in any letter case, in name order, and zip archives read in
// place. Nothing is changed, moved or deleted.

#include "checks/checkedfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace collect {

// One file found: on disk (path set, bytes empty) or an archive's entry
// (its bytes read already, since an archive is read in one pass).
struct FoundFile
{
    Source source;
    QString diskPath;                // a file on disk, read by whoever checks it
    std::optional<QByteArray> bytes; // an archive entry's bytes
    QString unreadable;              // why it could not be read, else empty
};

// Calls found for every file of the inputs, in input order. A folder or
// archive that cannot be read is reported as one unreadable file. Folders
// listed in skip (the output directory) are not entered.
void scanInputs(const QStringList &inputs, const QStringList &skip,
                const std::function<void(FoundFile &&)> &found);

// libarchive hands over entry names in the locale's character set; in a
// locale that is not UTF-8 it would spoil the names that zip marks as UTF-8.
// Sets the character type to UTF-8 then; to be called before any other
// thread runs, since setlocale is not safe beside threads that use the locale.
void useUtf8ArchiveNames();

// True for a name ending in ".dat" in any letter case.
bool isResultFileName(const QString &name);

// A zip entry's name: UTF-8 where it is valid UTF-8, else the DOS code page
// of Russian Windows (CP866) that its own archiver writes.
QString archiveEntryName(const QByteArray &raw);

} // namespace collect
