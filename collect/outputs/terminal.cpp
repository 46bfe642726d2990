/*
 * Copies a text one UTF-16 unit at a time, writing 0x00 to 0x1F except the line feed, and 0x7F to
 * 0x9F, as two-digit hex escapes.
 */
#include "outputs/terminal.h"

namespace collect {

QString visibleOnTerminal(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        const bool control = (code < 0x20 && code != u'\n') || (code >= 0x7F && code < 0xA0);
        if (control)
            shown += QStringLiteral("\\x")
                     + QString::number(int(code), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

} // namespace collect
