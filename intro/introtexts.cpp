/*
 * Gives TInfoForm an empty list, whatever the questionnaire code.
 */
#include "introtexts.h"

QStringList introductionLines(int)
{
    return {};
}
