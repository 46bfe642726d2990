#pragma once

// A random respondent who answers every item so that "Следующий" lets it
// pass, by the program's own rules: the result file's lines as the question
// screen would have saved them.

#include <QRandomGenerator>
#include <QStringList>

// The sheet's lines (header and answers) of one respondent to the
// questionnaire, with a random date, age group and territory.
QStringList randomRespondent(int questionnaireCode, QRandomGenerator &random);
