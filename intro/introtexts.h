#pragma once

#include <QStringList>

// The eleven lines of the introduction for a questionnaire code, an empty
// line being an empty entry; no lines for the children's questionnaires,
// which have no introduction, and for codes without a questionnaire.
QStringList introductionLines(int questionnaireCode);
