#pragma once

// The names of the files the collector reads: result files, the archives
// read in place, and the marks a copy's name carries.

#include <QByteArrayView>
#include <QString>

namespace collect {

// True for a name ending in ".dat" in any letter case.
bool isResultFileName(const QString &name);

enum class ArchiveFormat { Zip, SevenZip, Rar };

struct FormatName
{
    ArchiveFormat format;
    const char *extension;
    QByteArrayView signature; // the first bytes of an archive of the format
};

// The format whose extension ends the name in any letter case, else null.
const FormatName *formatOfName(const QString &name);
// The format whose first bytes begin head, else null.
const FormatName *formatOfBytes(QByteArrayView head);

// True for a name ending in ".zip", ".7z" or ".rar" in any letter case.
bool isArchiveName(const QString &name);

// "12345678 (2).dat" and "12345678 - копия.dat" read as "12345678.dat";
// the extension in lower case.
QString normalizedName(const QString &name);

} // namespace collect
