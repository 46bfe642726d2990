#pragma once

// Finding the result files among the inputs: folders searched recursively
// for "*.dat" in any letter case, in name order, and archives (.zip, .7z,
// .rar) read in place, an archive inside an archive as well. Nothing is
// changed, moved or deleted, and nothing is unpacked to disk.

#include "model/checkedfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace collect {

// Larger files are not read: the longest a respondent can write is far shorter.
constexpr qint64 MaxFileSize = qint64(16) * 1024 * 1024;

// One file found: on disk (diskPath set, bytes empty) or an archive's entry
// (its bytes read already, since an archive is read in one pass).
struct FoundFile
{
    Source source;
    QByteArray diskPath;             // a file on disk as the system names it, read later
    std::optional<QByteArray> bytes; // an archive entry's bytes
    QString unreadable;              // why it could not be read, else empty
    bool withoutResults = false;     // a folder or archive that holds no result file
    // Found before under another path (a hard link, a link, a folder linked
    // twice): the note that says so, else empty; never read again.
    QString sameAs;
    int copyOf = -1; // the number of the file found before, for a file
};

// Calls found for every file of the inputs, in input order, the files
// numbered from 0 in that order. A folder or archive that cannot be read is
// reported as one unreadable file, one that holds no result file as one file
// without results. Folders listed in skip (the output directory) are not
// entered. A link is followed only to a place inside an input folder; a file
// or folder reached again by another path is listed as the same, not read.
// Once *stop is set, the search ends at the next file, folder or archive
// entry, and nothing more is found.
void scanInputs(const QStringList &inputs, const QStringList &skip,
                const std::function<void(FoundFile &&)> &found,
                const std::atomic<bool> *stop = nullptr);

// An archive's bytes read in memory, for an archive inside another and for
// tests: calls found for each of its files, as scanInputs does. Its format
// is the one that the extension of shown names.
void scanArchiveBytes(const QByteArray &bytes, const QString &shown,
                      const std::function<void(FoundFile &&)> &found);

} // namespace collect
