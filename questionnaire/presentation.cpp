/*
 * Turns an item of the question table into plain data for the question screen: its texts, its
 * captions and one control per option slot. The choice of control sits in rowControl alone, and
 * reading answers back asks the same function, so recorded lines return to the controls that were
 * shown.
 */
#include "presentation.h"

#include "answertexts.h"
#include "questiontable.h"

using namespace answertexts;

namespace {

QString withLineBreaks(QString text)
{
    // The loader puts two carriage returns between label and wording, which become a blank line
    // here.
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The entries of every drop-down of the item, none for a check-box item.
QStringList itemEntries(const QuestionItem &item)
{
    return usesCheckBoxes(item.choices) ? QStringList() : dropDownEntries(item.choices);
}

RowPresentation rowWithEntries(const QuestionItem &item, int n, const QStringList &entries)
{
    RowPresentation row;
    row.control = rowControl(item, n);
    // A hidden row keeps its empty label and entries.
    if (row.control == RowPresentation::Hidden)
        return row;
    row.label = shownLabel(item.option(n));
    row.entries = entries;
    return row;
}

} // namespace

RowPresentation::Control rowControl(const QuestionItem &item, int n)
{
    // Emptiness is tested first, so an unused slot stays hidden in a check-box item too.
    const QString &option = item.option(n);
    if (option.isEmpty())
        return RowPresentation::Hidden;
    if (usesCheckBoxes(item.choices) || isFreeText(option))
        return RowPresentation::CheckBox;
    return RowPresentation::DropDown;
}

RowPresentation presentRow(const QuestionItem &item, int n)
{
    return rowWithEntries(item, n, itemEntries(item));
}

ItemPresentation presentItem(const QuestionTable &table, int current)
{
    const QuestionItem &item = table.row(current);
    ItemPresentation screen;
    screen.question = withLineBreaks(item.text);
    screen.comment = withLineBreaks(item.comment);
    screen.isLast = current == table.lastQuestion();
    screen.nextCaption = screen.isLast ? QStringLiteral("Закончить") : QStringLiteral("Следующий");
    screen.previousEnabled = current != 0;
    // One list shared by the rows: they all show the same entries.
    const QStringList entries = itemEntries(item);
    // Options count from 1 but rows from 0: option 1 lands in rows[0].
    for (int n = 1; n <= QuestionItem::OptionCount; ++n)
        screen.rows[n - 1] = rowWithEntries(item, n, entries);
    return screen;
}
