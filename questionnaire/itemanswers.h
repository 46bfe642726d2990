#pragma once

#include "questionitem.h"

#include <QString>

#include <array>

// The answer to the item on screen: the ticks, the chosen drop-down entries
// and the one free text that all free-text options of the item share.
struct ItemAnswers
{
    static constexpr int NoEntry = -1;

    std::array<bool, QuestionItem::OptionCount> checked{};
    std::array<int, QuestionItem::OptionCount> selected; // 0-based entry, or NoEntry
    QString freeText;

    ItemAnswers() { selected.fill(NoEntry); }

    bool anyChecked() const;
    int checkedCount() const;
};
