#pragma once

#include "questiontable.h"
#include "sheet/responsesheet.h"
#include "sheet/workplace.h"

#include <QtGlobal>

// What the screens share for the respondent at the workstation: the codes
// that the setup screen fixes, the loaded questionnaire, the item on screen
// and the response sheet, each start overwriting them for the next respondent;
// and the clock and the directory of the result files, for the whole run.
struct SurveySession
{
    Workplace workplace;
    quint8 questionnaireCode = 0;
    quint8 territoryIndex = 0;
    quint8 ageGroupCode = 0;
    QuestionTable table;
    int currentQuestion = 0;
    ResponseSheet sheet;
};
