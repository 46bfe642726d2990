/*
 * Converts one item's answers to text lines and back. Both directions count options and entries
 * from 1 in the lines and from 0 in ItemAnswers. Reading back depends on the item as well as the
 * lines, since the item decides which control a value belongs to.
 */
#include "recording.h"

#include "answertexts.h"
#include "presentation.h"
#include "freetext/freetextline.h"

using namespace answertexts;

QStringList answerLines(int n, const QuestionItem &item, const ItemAnswers &answers)
{
    QStringList lines;
    const QString prefix = QString::number(n) + QLatin1Char(',');
    for (int k = 1; k <= QuestionItem::OptionCount; ++k) {
        // An option without tick or entry writes nothing, so an unanswered item gives an empty
        // list.
        if (!answers.checked[k - 1] && answers.selected[k - 1] == ItemAnswers::NoEntry)
            continue;
        const QString rowPrefix = prefix + QString::number(k) + QLatin1Char(',');
        if (answers.checked[k - 1]) {
            lines += rowPrefix
                     + (isFreeText(item.option(k)) ? freetext::joinLines(answers.freeText)
                                                   : QStringLiteral("1"));
        }
        if (answers.selected[k - 1] != ItemAnswers::NoEntry)
            lines += rowPrefix + QString::number(answers.selected[k - 1] + 1);
    }
    return lines;
}

ItemAnswers answersFromLines(int n, const QuestionItem &item, const QStringList &lines)
{
    ItemAnswers answers;
    // The item number is skipped by length, not compared, so the caller must pass lines of item n
    // only. For item 12 and "12,5,3", the prefix takes 3 characters, the next comma is at 4, k is
    // 5 and the value "3".
    const int prefixLength = QString::number(n).size() + 1;
    for (const QString &line : lines) {
        const int comma = line.indexOf(QLatin1Char(','), prefixLength);
        if (comma < 0)
            continue;
        bool isNumber = false;
        const int k = QStringView(line).sliced(prefixLength, comma - prefixLength).toInt(&isNumber);
        if (!isNumber || k < 1 || k > QuestionItem::OptionCount)
            continue;
        // Everything after the second comma, so commas inside a free text survive.
        const QStringView value = QStringView(line).sliced(comma + 1);

        const RowPresentation::Control control = rowControl(item, k);
        if (control == RowPresentation::CheckBox) {
            if (isFreeText(item.option(k)))
                answers.freeText = value.toString();
            answers.checked[k - 1] = true;
        } else if (control == RowPresentation::DropDown) {
            // Text that is no number converts to 0, giving entry -1, which the range test drops.
            const int entry = value.toInt() - 1;
            if (entry >= 0 && entry < entryCount(item.choices))
                answers.selected[k - 1] = entry;
        }
    }
    return answers;
}
