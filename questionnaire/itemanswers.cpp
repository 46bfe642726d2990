/*
 * Counts the ticked options; chosen drop-down entries do not count as ticks.
 */
#include "itemanswers.h"

#include <algorithm>

bool ItemAnswers::anyChecked() const
{
    return checkedCount() > 0;
}

int ItemAnswers::checkedCount() const
{
    return int(std::count(checked.cbegin(), checked.cend(), true));
}
