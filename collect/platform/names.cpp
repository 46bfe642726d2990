/*
 * Decodes a name's bytes as UTF-8 or, if they are not valid UTF-8, all of them anew as
 * Windows-1251.
 */
#include "platform/filesystem.h"

#include "sheet/resultfile.h"

#include <QStringDecoder>

#include <array>

namespace collect::platform {

QString readableName(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name = utf8.decode(raw);
    if (!utf8.hasError())
        return name;
    const std::array<char16_t, 256> &codePage = windows1251Characters();
    name.clear();
    for (const char byte : raw) {
        const char16_t character = codePage[quint8(byte)];
        // A zero in the table means no character, except for byte 0 itself.
        name += byte == 0 || character != 0 ? QChar(character) : QChar(QChar::ReplacementCharacter);
    }
    return name;
}

} // namespace collect::platform
