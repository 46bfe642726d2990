#include "resultfile.h"

#include "systemerror.h"

#include <QHash>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

#ifndef Q_OS_WIN
bool syncFolder(int folder)
{
    return ::fsync(folder) == 0;
}
#endif

namespace {

// Bytes 80 to BF; C0 to FF are "А" to "я" in alphabetical order, "Ё" and
// "ё" standing here. Written out, since the first use of a code page by
// name through ICU costs the program a megabyte of memory.
// Eight bytes a line, as code pages are printed.
// clang-format off
constexpr std::array<char16_t, 64> UpperBytes{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
// clang-format on

} // namespace

const std::array<char16_t, 256> &windows1251Characters()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> characters{};
        for (size_t value = 0; value < 0x80; ++value)
            characters[value] = char16_t(value);
        for (size_t value = 0x80; value < 0xC0; ++value)
            characters[value] = UpperBytes[value - 0x80];
        for (size_t value = 0xC0; value < 0x100; ++value)
            characters[value] = char16_t(u'А' + (value - 0xC0));
        return characters;
    }();
    return table;
}

namespace {

using CodePageTable = QHash<char16_t, char>;

#ifdef Q_OS_WIN
// Every character of Windows-1251 with its byte, from Windows' own tables,
// which every Windows has (Qt without ICU knows no code page by name).
CodePageTable buildCodePageTable()
{
    CodePageTable table;
    for (int value = 0; value < 256; ++value) {
        const char byte = char(value);
        wchar_t decoded[2];
        if (MultiByteToWideChar(ResultCodePage, MB_ERR_INVALID_CHARS, &byte, 1, decoded, 2) == 1)
            table.insert(char16_t(decoded[0]), byte);
    }
    return table;
}
#else
// Every character of Windows-1251 with its byte; Qt's encoder would write
// byte 1A for a missing character.
CodePageTable buildCodePageTable()
{
    const std::array<char16_t, 256> &characters = windows1251Characters();
    CodePageTable table;
    for (int value = 0; value < 256; ++value) {
        if (value == 0 || characters[size_t(value)] != 0)
            table.insert(characters[size_t(value)], char(value));
    }
    return table;
}
#endif

const CodePageTable &codePageTable()
{
    static const CodePageTable table = buildCodePageTable();
    return table;
}

void appendEncoded(QByteArray &out, const QString &line)
{
    const CodePageTable &table = codePageTable();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A character outside the basic plane is one character: one "?".
        if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
            ++i;
        out += table.value(c.unicode(), '?');
    }
}

// A temporary file of its own in the directory: its name does not end in
// ".dat", so a collector never takes a file that is still being written or
// that a crash left behind. 0, or the system's error code: a name taken when
// every name tried was.
int createTemporary(ResultFileSystem &fileSystem, const QDir &directory, QString &path,
                    qintptr &file)
{
    constexpr int Attempts = 100;
    int error = 0;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        path = directory.filePath(
            QStringLiteral("anketa-%1.tmp")
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        error = fileSystem.create(path, file);
        if (!isNameTaken(error))
            return error;
    }
    return error;
}

// Writes on after a short write, so that a full disk reports its reason.
int writeAll(ResultFileSystem &fileSystem, qintptr file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        qint64 written = 0;
        if (const int error =
                fileSystem.write(file, bytes.constData() + done, bytes.size() - done, written))
            return error;
        done += written;
    }
    return 0;
}

// Gives the written file its final name in one step that never replaces a
// file: QFile::rename would copy over a name that another program took a
// moment before.
int nameWithoutReplacing(ResultFileSystem &fileSystem, const QString &from, const QString &to)
{
    const int error = fileSystem.rename(from, to);
#ifndef Q_OS_WIN
    // Where the file system cannot rename without replacing: a second link,
    // which fails on a taken name, then the temporary name removed.
    if (error == EINVAL || error == ENOSYS) {
        const int linkError = fileSystem.link(from, to);
        if (linkError == 0)
            fileSystem.remove(from);
        return linkError;
    }
#endif
    return error;
}

SaveOutcome failure(const QDir &directory, const QString &name, const QString &reason)
{
    return {false, directory.filePath(name), reason};
}

// Every name tried was taken, temporary or final.
QString reasonOf(int error)
{
    return isNameTaken(error) ? QStringLiteral("Нет свободного имени файла")
                              : systemErrorReason(error);
}

} // namespace

std::optional<unsigned> foreignAnsiCodePage()
{
#ifdef Q_OS_WIN
    const UINT ansi = GetACP();
    if (ansi != ResultCodePage)
        return ansi;
#endif
    return std::nullopt;
}

QString resultFileName(const QDateTime &time)
{
    const QString stamp = time.toString(QStringLiteral("ddhhmmss"))
                          + QStringLiteral("%1").arg(time.time().msec(), 2, 10, QLatin1Char('0'));
    return stamp.mid(1, 1) + stamp.mid(3, 1) + stamp.mid(4, 6) + QStringLiteral(".dat");
}

QString nextResultFileName(const QString &name)
{
    const int number = name.left(8).toInt();
    return QStringLiteral("%1.dat").arg((number + 1) % 100000000, 8, 10, QLatin1Char('0'));
}

QByteArray encodeResultFile(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        appendEncoded(out, line);
        out += "\r\n";
    }
    return out;
}

SaveOutcome saveResultFile(ResultFileSystem &fileSystem, const QDir &directory,
                           const QStringList &lines, const QDateTime &time)
{
    QString name = resultFileName(time);
    const QByteArray bytes = encodeResultFile(lines);

    QString temporary;
    qintptr file = 0;
    int error = createTemporary(fileSystem, directory, temporary, file);
    if (error != 0)
        return failure(directory, name, reasonOf(error));
    error = writeAll(fileSystem, file, bytes);
    if (error == 0)
        error = fileSystem.sync(file);
    fileSystem.close(file);
    if (error != 0) {
        fileSystem.remove(temporary);
        return failure(directory, name, systemErrorReason(error));
    }

    // Renaming never replaces an existing file; a taken name moves on to the next.
    constexpr int MaxNamesTried = 10000;
    for (int tried = 1;; ++tried) {
        error = nameWithoutReplacing(fileSystem, temporary, directory.filePath(name));
        if (error == 0) {
            fileSystem.syncDirectory(directory);
            return {true, directory.filePath(name), QString()};
        }
        if (!isNameTaken(error) || tried == MaxNamesTried) {
            fileSystem.remove(temporary);
            return failure(directory, name, reasonOf(error));
        }
        name = nextResultFileName(name);
    }
}
