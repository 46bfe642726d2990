#pragma once

#include <QStringList>

// The eleven lines of the introduction for a questionnaire code, an empty
// line being an empty entry; no lines for the children's questionnaires 15,
// 21 and 24 and for codes without a questionnaire.
QStringList introductionLines(int questionnaireCode);
