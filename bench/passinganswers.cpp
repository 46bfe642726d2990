/*
 * Builds one fixed answer by the first character of the item's kind: nothing, list entries, or the
 * first box with a text.
 */
#include "passinganswers.h"

#include <QStringList>

ItemAnswers passingAnswers(const QuestionItem &item)
{
    ItemAnswers answers;
    const QChar kind = item.kind.front();
    if (kind == u'7')
        return answers;
    if (kind == u'3' || kind == u'4') {
        const int entries = int(item.choices.split(u'|').size());
        for (int k = 1; k <= QuestionItem::OptionCount; ++k) {
            // Entries wrap around: with 3 of them, options 1 to 4 get 0, 1, 2, 0.
            if (!item.option(k).isEmpty() && !item.option(k).contains(QStringLiteral("Текст")))
                answers.selected[k - 1] = (k - 1) % entries;
        }
        return answers;
    }
    answers.checked[0] = true;
    answers.freeText = QStringLiteral("Кемерово");
    return answers;
}
