/*
 * Decides whether the answers on screen may be recorded. The item's kind selects the rules:
 * drop-down kinds need every list filled, check-box kinds share one function that also looks at
 * neighbouring items and the sheet. Checks run in a fixed order and the first broken rule is
 * returned, so one message is shown at a time.
 */
#include "validation.h"

#include "answertexts.h"
#include "itemkind.h"
#include "sheet/responsesheet.h"

#include <set>

namespace validation {

namespace {

int digitCount(int value)
{
    return int(QString::number(value).size());
}

// Every option that is not free text must have an entry chosen.
bool everyListAnswered(const QuestionItem &item, const ItemAnswers &answers)
{
    for (int k = 1; k <= QuestionItem::OptionCount; ++k) {
        const QString &option = item.option(k);
        if (answers.selected[k - 1] == ItemAnswers::NoEntry && !option.isEmpty()
            && !answertexts::isFreeText(option))
            return false;
    }
    return true;
}

bool ranksRepeat(const ItemAnswers &answers)
{
    // Rows without an entry are skipped, or two unused options would count as a repeat. Entries 2,
    // 0, 2 repeat, since the second 2 is already in the set.
    std::set<int> taken;
    bool repeated = false;
    for (int entry : answers.selected) {
        if (entry != ItemAnswers::NoEntry && !taken.insert(entry).second)
            repeated = true;
    }
    return repeated;
}

std::optional<Refusal> checkBoxRefusal(const QuestionTable &table, int current,
                                       const ItemAnswers &answers, const ResponseSheet &sheet)
{
    const QuestionItem &item = table.row(current);
    const bool secondPart = item.isKind(itemkind::SecondPart);
    // Past the end of the table the row reads as empty, so the last row is never a first part.
    const bool firstPart = table.row(current + 1).isKind(itemkind::SecondPart);

    if (!answers.anyChecked()) {
        // The item before a second part is item number `current` in the sheet.
        if (secondPart && !sheet.isAnswered(current))
            return Refusal{Rule::PairUnanswered, pairMessage(table, current)};
        // A first part may stay blank here, because the pair is judged when its second part is
        // checked.
        if (!secondPart && !firstPart)
            return Refusal{Rule::NoAnswer, NoAnswer};
    }
    if (item.isKind(itemkind::ExclusiveFirst) && answers.checked[0] && answers.checkedCount() > 1)
        return Refusal{Rule::Exclusive, Exclusive};
    if (item.isKind(itemkind::AtMostThree) && answers.checkedCount() > 3)
        return Refusal{Rule::MoreThanThree, MoreThanThree};
    return std::nullopt;
}

} // namespace

std::optional<Refusal> refusal(const QuestionTable &table, int current, const ItemAnswers &answers,
                               const ResponseSheet &sheet)
{
    const QuestionItem &item = table.row(current);
    if (item.kind.size() != 1)
        return std::nullopt;
    switch (item.kind.front().toLatin1()) {
    case itemkind::Matrix:
        if (!everyListAnswered(item, answers))
            return Refusal{Rule::EveryList, EveryList};
        return std::nullopt;
    case itemkind::Ranking:
        if (!everyListAnswered(item, answers))
            return Refusal{Rule::EveryList, EveryList};
        // Runs after the completeness check, as missing ranks are ignored in the search for
        // repeats.
        if (ranksRepeat(answers))
            return Refusal{Rule::RepeatedRank, RepeatedRank};
        return std::nullopt;
    case itemkind::SingleChoice:
    case itemkind::MultipleChoice:
    case itemkind::SecondPart:
    case itemkind::ExclusiveFirst:
    case itemkind::AtMostThree:
        return checkBoxRefusal(table, current, answers, sheet);
    // The closing comment ends up here and passes even when empty.
    default:
        return std::nullopt;
    }
}

QString pairMessage(const QuestionTable &table, int current)
{
    // The cut starts after the seven characters of "Вопрос ". With current 9, digitCount(9) + 1
    // takes two characters, "9а", and digitCount(10) + 1 takes three, "9б.".
    const QString first = table.row(current - 1).text.mid(7, digitCount(current) + 1);
    const QString second = table.row(current).text.mid(7, digitCount(current + 1) + 1);
    return QStringLiteral("На вопросы ") + first + QStringLiteral(" или ") + second
           + QStringLiteral(" должен быть хотя бы один ответ");
}

} // namespace validation
