#include "windows1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace windows1251 {

namespace {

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

} // namespace

QString kept(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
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
    QStringEncoder encoder("windows-1251");
    return encoder.encode(kept(text));
}

} // namespace windows1251
