/*
 * Builds one respondent's sheet by rejection sampling: a guess is drawn for an item, tested
 * against the validation and single-choice rules, and redrawn until both accept it. Items are
 * answered in table order, and each accepted answer enters the sheet before the next item is
 * tested, since validation is handed the sheet too. All randomness comes from the caller's
 * generator, so adding or reordering a draw changes what a given seed yields.
 */
#include "randomrespondent.h"

#include "questionnaire/answertexts.h"
#include "questionnaire/itemkind.h"
#include "questionnaire/presentation.h"
#include "questionnaire/questiontable.h"
#include "questionnaire/recording.h"
#include "questionnaire/singlechoice.h"
#include "questionnaire/validation.h"
#include "setup/setupcodes.h"
#include "sheet/responsesheet.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// The commas, semicolon, quotes and leading equals sign put characters with a special meaning in
// delimited text into the answers.
const QStringList Comments{
    QStringLiteral("Спасибо"),
    QStringLiteral("Кемерово, Заводский район"),
    QStringLiteral("=1+1 не формула"),
    QStringLiteral("Всё хорошо; \"кавычки\" тоже"),
    QStringLiteral("нет"),
};

// A guess at an answer of the item; the caller keeps the guesses that pass.
ItemAnswers guess(const QuestionItem &item, QRandomGenerator &random)
{
    ItemAnswers answers;
    QList<int> shown;
    QList<int> lists;
    for (int k = 1; k <= QuestionItem::OptionCount; ++k) {
        const RowPresentation row = presentRow(item, k);
        if (row.control == RowPresentation::CheckBox)
            shown += k;
        else if (row.control == RowPresentation::DropDown)
            lists += k;
    }
    // Set whichever options end up ticked.
    answers.freeText = Comments.at(random.bounded(int(Comments.size())));
    if (!lists.isEmpty()) {
        const int entries = int(answertexts::dropDownEntries(item.choices).size());
        QList<int> ranks(entries);
        std::iota(ranks.begin(), ranks.end(), 0);
        std::shuffle(ranks.begin(), ranks.end(), random);
        for (int i = 0; i < lists.size(); ++i) {
            // Ranking lists take successive entries of one shuffle, so ranks repeat only when
            // there are more lists than entries; other lists draw independently.
            answers.selected[lists[i] - 1] =
                item.isKind(itemkind::Ranking) ? ranks.at(i % entries) : random.bounded(entries);
        }
        for (int k : shown) // free-text options of a list item, now and then
            answers.checked[k - 1] = random.bounded(4) == 0;
        return answers;
    }
    if (shown.isEmpty())
        return answers;
    if (item.isKind(itemkind::Comment)) {
        answers.checked[shown.first() - 1] = random.bounded(2) == 0;
        return answers;
    }
    // Draws may hit the same box: three draws of 2, 2 and 5 tick only two.
    const int picks = item.isKind(itemkind::SingleChoice) ? 1 : 1 + random.bounded(3);
    for (int i = 0; i < picks; ++i)
        answers.checked[shown.at(random.bounded(int(shown.size()))) - 1] = true;
    return answers;
}

} // namespace

QStringList randomRespondent(int questionnaireCode, QRandomGenerator &random)
{
    // One cache per thread lets generator tasks run in parallel without a lock; an empty kind in
    // row 0 marks a table not yet loaded.
    static thread_local QHash<int, QuestionTable> tables;
    QuestionTable &table = tables[questionnaireCode];
    if (table.row(0).kind.isEmpty())
        table.load(questionnaireCode);

    const QList<setup::AgeGroup> groups = setup::ageGroups(questionnaireCode);
    // Offsets 0 to 59 give 1 March to 29 April 2015.
    const QDate date = QDate(2015, 3, 1).addDays(random.bounded(60));
    ResponseSheet sheet;
    sheet.start(date, questionnaireCode, groups.at(random.bounded(int(groups.size()))).code,
                random.bounded(int(setup::territories().size())));
    for (int index = 0; index <= table.lastQuestion(); ++index) {
        const QuestionItem &item = table.row(index);
        ItemAnswers answers = guess(item, random);
        // Guesses until one passes; the first part of a pair may stay empty.
        while (validation::refusal(table, index, answers, sheet)
               || !singlechoice::holds(item, answers))
            answers = guess(item, random);
        // Rows count from 0, sheet items from 1.
        sheet.replaceItem(index + 1, answerLines(index + 1, item, answers));
    }
    return sheet.lines();
}
