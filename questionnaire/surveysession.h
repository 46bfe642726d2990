#pragma once

#include "questiontable.h"
#include "sheet/responsesheet.h"

#include <QtGlobal>

// What the screens share for the respondent at the workstation: the codes
// that the setup screen fixes, the loaded questionnaire, the item on screen
// and the response sheet. Each start overwrites it for the next respondent.
struct SurveySession
{
    quint8 questionnaireCode = 0;
    quint8 territoryIndex = 0;
    quint8 ageGroupCode = 0;
    QuestionTable table;
    int currentQuestion = 0;
    ResponseSheet sheet;
};
