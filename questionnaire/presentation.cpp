/*
 * Turns a table row into what the question screen shows. presentItem takes the item's texts and
 * buttons, then has presentRow fill each option row, which in turn relies on rowControl for the
 * kind of control. answersFromLines uses rowControl too, so restored answers follow the same
 * choice of control.
 */
#include "presentation.h"

#include "answertexts.h"
#include "questiontable.h"

using namespace answertexts;

namespace {

QString withLineBreaks(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

RowPresentation::Control rowControl(const QuestionItem &item, int n)
{
    const QString &option = item.option(n);
    // Tested first, because otherwise the unused options of a check-box item would appear as empty
    // check boxes.
    if (option.isEmpty())
        return RowPresentation::Hidden;
    if (usesCheckBoxes(item.choices) || isFreeText(option))
        return RowPresentation::CheckBox;
    return RowPresentation::DropDown;
}

RowPresentation presentRow(const QuestionItem &item, int n)
{
    RowPresentation row;
    row.control = rowControl(item, n);
    if (row.control == RowPresentation::Hidden)
        return row;
    row.label = shownLabel(item.option(n));
    if (!usesCheckBoxes(item.choices))
        row.entries = dropDownEntries(item.choices);
    return row;
}

ItemPresentation presentItem(const QuestionTable &table, int current)
{
    const QuestionItem &item = table.row(current);
    ItemPresentation screen;
    screen.question = withLineBreaks(item.text);
    screen.comment = withLineBreaks(item.comment);
    screen.isLast = current == table.lastQuestion();
    screen.nextCaption = screen.isLast ? QStringLiteral("Закончить") : QStringLiteral("Следующий");
    // Index 0 is the first item, so there is nothing to go back to.
    screen.previousEnabled = current != 0;
    for (int n = 1; n <= QuestionItem::OptionCount; ++n)
        screen.rows[n - 1] = presentRow(item, n);
    return screen;
}
