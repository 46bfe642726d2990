/*
 * Decides by a round trip what the code page holds: a UTF-16 unit counts when it encodes to one
 * byte that decodes to the same unit. kept() puts "?" for the rest, and bytes() encodes what
 * kept() returns, so both follow the same test. Windows uses the system's conversion calls, other
 * platforms Qt's converters.
 */
#include "windows1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace windows1251 {

namespace {

#ifdef Q_OS_WIN
// Qt without ICU knows no code page by name: Windows' own encoder, without
// its best-fit substitutes, and its decoder back.
QByteArray encoded(QChar c)
{
    const wchar_t wide = wchar_t(c.unicode());
    char byte = 0;
    BOOL usedDefault = FALSE;
    if (WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, &wide, 1, &byte, 1, nullptr, &usedDefault)
            != 1
        || usedDefault)
        return {};
    return QByteArray(1, byte);
}

bool inCodePage(QChar c)
{
    const QByteArray byte = encoded(c);
    wchar_t back = 0;
    return byte.size() == 1
           && MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, byte.constData(), 1, &back, 1) == 1
           && back == wchar_t(c.unicode());
}
#else
bool inCodePage(QChar c)
{
    QStringEncoder encoder("windows-1251");
    const QByteArray byte = encoder.encode(QString(c));
    if (encoder.hasError() || byte.size() != 1)
        return false;
    QStringDecoder decoder("windows-1251");
    const QString back = decoder.decode(byte);
    return !decoder.hasError() && back == QString(c);
}
#endif

} // namespace

QString kept(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Both halves of a pair give one "?", hence the extra step of i. An unpaired half goes
        // through inCodePage() like any other unit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += QLatin1Char('?');
            ++i;
        } else {
            result += inCodePage(c) ? c : QLatin1Char('?');
        }
    }
    return result;
}

QByteArray bytes(const QString &text)
{
#ifdef Q_OS_WIN
    QByteArray result;
    // encoded() returns nothing for a character it cannot convert, which would drop it here;
    // kept() has already made it "?".
    for (const QChar c : kept(text))
        result += encoded(c);
    return result;
#else
    QStringEncoder encoder("windows-1251");
    return encoder.encode(kept(text));
#endif
}

} // namespace windows1251
