#pragma once

#include "itemanswers.h"
#include "questionitem.h"

#include <QStringList>

// The answer lines of item n, in option order: "n,k,1" for a ticked option,
// "n,k,text" for a ticked free-text option, "n,k,entry" for a chosen entry.
// A free text never splits its line: its line breaks are dropped.
QStringList answerLines(int n, const QuestionItem &item, const ItemAnswers &answers);

// What the lines of item n put back on the screen, into the controls that the
// item shows; lines that fit no shown control are passed over.
ItemAnswers answersFromLines(int n, const QuestionItem &item, const QStringList &lines);
