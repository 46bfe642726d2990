#pragma once

// Conventions inside an item's texts that decide how an option is shown and
// answered.

#include <QString>
#include <QStringList>

namespace answertexts {

// An option asking the respondent to type an answer; written "Текст|" and the label.
bool isFreeText(const QString &option);

// A kind "1" option exempt from the single-choice rule: "Почему" from the 7th character on.
bool isWhyOption(const QString &option);

// What the screen shows of an option: a free-text option without its first six characters.
QString shownLabel(const QString &option);

// "Да|Нет" marks an item answered with check boxes.
bool usesCheckBoxes(const QString &choices);

// The entries of every drop-down list: split at each "|", empty entries kept.
QStringList dropDownEntries(const QString &choices);
// How many there are: one more than the "|"s.
int entryCount(const QString &choices);

} // namespace answertexts
