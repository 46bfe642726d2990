#include "model/filenames.h"

#include <QRegularExpression>

#include <algorithm>

namespace collect {

namespace {

constexpr FormatName FormatNames[] = {
    {ArchiveFormat::Zip, ".zip", "PK"},
    {ArchiveFormat::SevenZip, ".7z", "7z\xBC\xAF\x27\x1C"},
    {ArchiveFormat::Rar, ".rar", "Rar!\x1A\x07"},
};

// Whether a name's stem may carry a copy's mark at all: every mark below has a
// bracket, a dash or an extension of its own, or begins the name as «Копия» or
// "Copy". Most names have none, and need no search.
bool mayMarkCopy(QStringView stem)
{
    for (const QChar c : stem) {
        if (c == u'(' || c == u'-' || c == u'\u2013' || c == u'\u2014' || c == u'.')
            return true;
    }
    const QChar first = stem.isEmpty() ? QChar() : stem.front().toLower();
    return first == u'к' || first == u'c';
}

} // namespace

const FormatName *formatOfName(const QString &name)
{
    for (const FormatName &format : FormatNames) {
        if (name.endsWith(QLatin1String(format.extension), Qt::CaseInsensitive))
            return &format;
    }
    return nullptr;
}

const FormatName *formatOfBytes(QByteArrayView head)
{
    for (const FormatName &format : FormatNames) {
        if (head.startsWith(format.signature))
            return &format;
    }
    return nullptr;
}

bool isResultFileName(const QString &name)
{
    return name.size() > 4 && name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
}

bool isArchiveName(const QString &name)
{
    const FormatName *format = formatOfName(name);
    return format && name.size() > int(qstrlen(format->extension));
}

QString normalizedName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QStringView givenStem = dot > 0 ? QStringView(name).first(dot) : QStringView(name);
    const QStringView givenExtension = QStringView(name).sliced(givenStem.size());
    if (!mayMarkCopy(givenStem)
        && std::none_of(givenExtension.begin(), givenExtension.end(),
                        [](QChar c) { return c.isUpper(); }))
        return name;
    QString stem = givenStem.toString();
    const QString extension = givenExtension.toString().toLower();
    // Windows: "Копия 1.dat", "1 (2).dat", "1 - копия.dat", "1 - Copy (3).dat",
    // and Windows 10 and 11 with a long or a short dash, "1 — копия.dat";
    // GNOME: "1 (copy).dat", "1 (another copy).dat", "1 (3rd copy).dat";
    // an extension given twice by a save dialog: "1.dat.dat".
    static const QRegularExpression
        suffix(QStringLiteral(
                   "(?:\\s*\\(\\d+\\)|\\s*[-\u2013\u2014]\\s*(?:копия|copy)|\\s*\\((?:копия|copy|"
                   "another copy|\\d+(?:st|nd|rd|th) copy)\\)|\\.dat)$"),
               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression prefix(QStringLiteral(
                                               "^(?:копия|copy of)(?:\\s*\\(\\d+\\))?\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (;;) {
        const QRegularExpressionMatch match = suffix.match(stem);
        if (!match.hasMatch() || match.capturedStart() == 0)
            break;
        stem.truncate(match.capturedStart());
    }
    const QRegularExpressionMatch match = prefix.match(stem);
    if (match.hasMatch() && match.capturedEnd() < stem.size())
        stem.remove(0, match.capturedEnd());
    return stem + extension;
}

} // namespace collect
