#pragma once

#include <QString>

#include <array>

// One item of the loaded questionnaire: 20 strings, every field the empty
// string unless the loader set it.
struct QuestionItem
{
    static constexpr int OptionCount = 16;

    QString kind;    // "1".."8", empty in a row that holds no item
    QString text;    // label line, two carriage returns, the wording
    QString comment; // the hint under the question
    QString choices; // "Да|Нет" for check boxes, else the drop-down entries
    std::array<QString, OptionCount> options; // Option1..Option16

    // Option n counted from 1, as the result file counts it.
    const QString &option(int n) const { return options[n - 1]; }

    // True when the item is of the kind (one of the itemkind constants).
    bool isKind(char k) const { return kind.size() == 1 && kind.front() == QLatin1Char(k); }
};
