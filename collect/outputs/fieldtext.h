#pragma once

// The bytes of a text or a date appended where an output gathers its rows,
// byte for byte as Qt writes them, with no text of their own in between.

#include <QChar>
#include <QDate>
#include <QStringView>

#include <string>

namespace collect {

// As QString::toUtf8 writes it, a lone surrogate as "?".
inline void appendUtf8(std::string &out, QStringView text)
{
    const size_t at = out.size();
    out.resize(at + 3 * size_t(text.size()));
    char *to = out.data() + at;
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    while (in != end) {
        const char32_t c = *in++;
        if (c < 0x80) {
            *to++ = char(c);
        } else if (c < 0x800) {
            *to++ = char(0xC0 | (c >> 6));
            *to++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *to++ = char(0xE0 | (c >> 12));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
            *to++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && in != end && QChar::isLowSurrogate(*in)) {
            const char32_t code = QChar::surrogateToUcs4(char16_t(c), *in++);
            *to++ = char(0xF0 | (code >> 18));
            *to++ = char(0x80 | ((code >> 12) & 0x3F));
            *to++ = char(0x80 | ((code >> 6) & 0x3F));
            *to++ = char(0x80 | (code & 0x3F));
        } else {
            *to++ = '?';
        }
    }
    out.resize(size_t(to - out.data()));
}

// As Qt::ISODate writes it, yyyy-MM-dd; written from its numbers for a
// year of four digits, which every survey's is.
inline void appendIsoDate(std::string &out, const QDate &date)
{
    const int year = date.year();
    if (year < 1000 || year > 9999) {
        appendUtf8(out, date.toString(Qt::ISODate));
        return;
    }
    const int month = date.month(), day = date.day();
    const char digits[] = {char('0' + year / 1000),
                           char('0' + year / 100 % 10),
                           char('0' + year / 10 % 10),
                           char('0' + year % 10),
                           '-',
                           char('0' + month / 10),
                           char('0' + month % 10),
                           '-',
                           char('0' + day / 10),
                           char('0' + day % 10)};
    out.append(digits, sizeof digits);
}

} // namespace collect
