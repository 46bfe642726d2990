/*
 * Builds a questionnaire item in memory from just its choices and options.
 */
#include "testitems.h"

#include "questionnaire/itemkind.h"

namespace testitems {

QuestionItem itemOf(const QString &choices, const QStringList &options)
{
    QuestionItem item;
    item.kind = QString(QLatin1Char(itemkind::SingleChoice));
    item.choices = choices;
    // std::copy checks no bounds: options must not outnumber the slots in item.options.
    std::copy(options.begin(), options.end(), item.options.begin());
    return item;
}

} // namespace testitems
