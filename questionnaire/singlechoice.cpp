/*
 * Decides which ticks a new choice removes and whether a set of ticks respects the single-choice
 * rule; both leave "Почему" options out.
 */
#include "singlechoice.h"

#include "answertexts.h"
#include "itemkind.h"

namespace singlechoice {

QList<int> clearedBy(const QuestionItem &item, int n)
{
    QList<int> cleared;
    if (!item.isKind(itemkind::SingleChoice) || answertexts::isWhyOption(item.option(n)))
        return cleared;
    // With YesNoWhyScale, choosing option 2 lists 1, 3 to 6 and the empty rows 8 to 16, but not 7.
    for (int m = 1; m <= QuestionItem::OptionCount; ++m) {
        if (m != n && !answertexts::isWhyOption(item.option(m)))
            cleared += m;
    }
    return cleared;
}

bool holds(const QuestionItem &item, const ItemAnswers &answers)
{
    if (!item.isKind(itemkind::SingleChoice))
        return true;
    int choices = 0;
    for (int k = 1; k <= QuestionItem::OptionCount; ++k) {
        if (answers.checked[k - 1] && !answertexts::isWhyOption(item.option(k)))
            ++choices;
    }
    return choices <= 1;
}

} // namespace singlechoice
