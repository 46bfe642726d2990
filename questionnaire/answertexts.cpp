/*
 * Interprets option and choice strings by plain substring and position tests, without keeping any
 * state.
 */
#include "answertexts.h"

namespace answertexts {

namespace {
const QString FreeTextMarker = QStringLiteral("Текст");
constexpr int MarkerLength = 6; // "Текст|"
} // namespace

bool isFreeText(const QString &option)
{
    return option.contains(FreeTextMarker);
}

bool isWhyOption(const QString &option)
{
    // Compares characters 7 to 12 only, so "Текст|Почему" matches with any ending.
    return option.mid(MarkerLength, 6) == QStringLiteral("Почему");
}

QString shownLabel(const QString &option)
{
    return isFreeText(option) ? option.mid(MarkerLength) : option;
}

bool usesCheckBoxes(const QString &choices)
{
    return choices == QStringLiteral("Да|Нет");
}

QStringList dropDownEntries(const QString &choices)
{
    return choices.split(QLatin1Char('|'));
}

int entryCount(const QString &choices)
{
    // "Да|Нет" has one bar and two entries, as dropDownEntries splits it.
    return int(choices.count(QLatin1Char('|'))) + 1;
}

} // namespace answertexts
