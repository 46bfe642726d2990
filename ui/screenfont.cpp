#include "screenfont.h"

namespace ui {

namespace {

#ifdef Q_OS_WIN
const QString Arial = QStringLiteral("Arial");
const QString ArialNarrow = QStringLiteral("Arial Narrow");
#else
// Named as they are installed: asked for Arial, Qt finds no such face and
// has the system search every face for a stand-in first.
const QString Arial = QStringLiteral("Liberation Sans");
const QString ArialNarrow = QStringLiteral("Liberation Sans Narrow");
#endif

QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QFont arialFont(int pixels)
{
    return pixelFont(Arial, pixels);
}

QFont arialNarrowFont(int pixels)
{
    return pixelFont(ArialNarrow, pixels);
}

} // namespace ui
