#pragma once

#include "questionitem.h"

#include <QString>
#include <QStringList>

// How one option row of the question screen looks for an item.
struct RowPresentation
{
    enum Control { Hidden, CheckBox, DropDown };

    Control control = Hidden;
    QString label;
    QStringList entries;  // of the drop-down, also where it stays hidden behind a check box
};

// Row n, counted from 1: hidden for an empty option; a check box for a
// check-box item or a free-text option; otherwise a drop-down of the entries.
RowPresentation presentRow(const QuestionItem &item, int n);
