/*
 * Rewrites control and reordering characters as readable escapes, so that printed text can't steer
 * what displays it. The public functions share one loop, visible(), and differ in the test they
 * give it, which picks the characters to escape; the rest are copied unchanged.
 */
#include "outputs/terminal.h"

namespace collect {

namespace {

// The codes below 0x20, DEL and 0x80 to 0x9F; 0xA0, the no-break space, is ordinary text.
bool isControl(char16_t code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

// The marks and overrides of the bidirectional algorithm, and the embeddings
// and isolates: each changes the order in which the text after it reads.
bool reorders(char16_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
           || (code >= 0x2066 && code <= 0x2069);
}

QString hex(char16_t code, int digits)
{
    // Padding keeps the width fixed: a line feed gives "a", then "0A".
    return QString::number(int(code), 16).rightJustified(digits, QLatin1Char('0')).toUpper();
}

template<typename Shown>
QString visible(QStringView text, Shown shown)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (isControl(code) && shown(code))
            result += QStringLiteral("\\x") + hex(code, 2);
        else if (reorders(code) && shown(code))
            result += QStringLiteral("\\u") + hex(code, 4);
        else
            result += c;
    }
    return result;
}

bool inCell(char16_t code)
{
    // Reordering marks aren't controls, so a cell keeps them as they are.
    return isControl(code) && code != u'\t' && code != u'\r' && code != u'\n';
}

} // namespace

QString visibleOnTerminal(const QString &text)
{
    return visible(text, [](char16_t code) { return code != u'\n'; });
}

QString visibleOnOneLine(const QString &text)
{
    return visible(text, [](char16_t) { return true; });
}

QString visibleControls(QStringView text)
{
    return visible(text, [](char16_t code) { return inCell(code); });
}

QString htmlText(const QString &text)
{
    // Line feeds pass through both steps unchanged.
    return visibleOnTerminal(text).toHtmlEscaped();
}

} // namespace collect
