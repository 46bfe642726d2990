#pragma once

#include "itemanswers.h"
#include "questionitem.h"

#include <QList>

// A single-choice item takes one option: choosing one clears the others,
// except "Почему" options, which neither clear others nor are cleared.
namespace singlechoice {

// The options (counted from 1) that choosing option n of the item clears.
QList<int> clearedBy(const QuestionItem &item, int n);

// True when the ticks could stand together on the screen: on a single-choice
// item at most one option besides the "Почему" options; on any other item always.
bool holds(const QuestionItem &item, const ItemAnswers &answers);

} // namespace singlechoice
