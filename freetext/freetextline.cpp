/*
 * Deletes every CR and LF, so "a\r\nb" becomes "ab".
 */
#include "freetextline.h"

namespace freetext {

QString joinLines(const QString &text)
{
    QString joined = text;
    joined.remove(QLatin1Char('\r'));
    joined.remove(QLatin1Char('\n'));
    return joined;
}

} // namespace freetext
