#include "presentation.h"

#include "answertexts.h"

using namespace answertexts;

RowPresentation presentRow(const QuestionItem &item, int n)
{
    const QString &option = item.option(n);
    if (option.isEmpty())
        return {};

    RowPresentation row;
    row.label = shownLabel(option);
    if (usesCheckBoxes(item.choices)) {
        row.control = RowPresentation::CheckBox;
        return row;
    }
    row.control = isFreeText(option) ? RowPresentation::CheckBox : RowPresentation::DropDown;
    row.entries = dropDownEntries(item.choices);
    return row;
}
