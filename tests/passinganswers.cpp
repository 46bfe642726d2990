/*
 * Chooses what to fill in by the item's kind and leaves everything else at the ItemAnswers
 * defaults.
 */
#include "passinganswers.h"

#include "questionnaire/answertexts.h"
#include "questionnaire/itemkind.h"

#include <QStringList>

ItemAnswers passingAnswers(const QuestionItem &item)
{
    ItemAnswers answers;
    if (item.isKind(itemkind::Comment))
        return answers;
    if (item.isKind(itemkind::Matrix) || item.isKind(itemkind::Ranking)) {
        const int entries = int(answertexts::dropDownEntries(item.choices).size());
        for (int k = 1; k <= QuestionItem::OptionCount; ++k) {
            // With three entries, options 1 to 4 get 0, 1, 2, 0; ranks stay distinct only while
            // the entries cover the options.
            if (!item.option(k).isEmpty() && !answertexts::isFreeText(item.option(k)))
                answers.selected[k - 1] = (k - 1) % entries;
        }
        return answers;
    }
    answers.checked[0] = true;
    answers.freeText = QStringLiteral("Кемерово");
    return answers;
}
