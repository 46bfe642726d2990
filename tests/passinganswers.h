#pragma once

#include "questionnaire/itemanswers.h"
#include "questionnaire/questionitem.h"

// An answer that passes the checks of the item's kind: the first option, or
// an entry in every list (distinct ranks), or nothing for the closing comment.
ItemAnswers passingAnswers(const QuestionItem &item);
