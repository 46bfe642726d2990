#pragma once

#include "questionnaire/questionitem.h"

#include <QString>
#include <QStringList>

namespace testitems {

// A single-choice item with the choices and options given.
QuestionItem itemOf(const QString &choices, const QStringList &options);

} // namespace testitems
