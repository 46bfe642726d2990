#pragma once

#include "questionitem.h"

#include <QString>
#include <QStringList>

#include <array>

class QuestionTable;

// How one option row of the question screen looks for an item.
struct RowPresentation
{
    enum Control { Hidden, CheckBox, DropDown };

    Control control = Hidden;
    QString label;
    QStringList entries; // of the drop-down, also where it stays hidden behind a check box
};

// Row n, counted from 1: hidden for an empty option; a check box for a
// check-box item or a free-text option; otherwise a drop-down of the entries.
RowPresentation presentRow(const QuestionItem &item, int n);
// Its control alone, for reading answers back without making its texts.
RowPresentation::Control rowControl(const QuestionItem &item, int n);

// The question screen for the item at index current, before earlier answers
// are put back.
struct ItemPresentation
{
    QString question; // carriage returns become line breaks
    QString comment;
    QString nextCaption; // "Закончить" on the last item, else "Следующий"
    bool isLast = false;
    bool previousEnabled = false;
    std::array<RowPresentation, QuestionItem::OptionCount> rows;
};

ItemPresentation presentItem(const QuestionTable &table, int current);
