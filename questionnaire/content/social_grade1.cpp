// Social experience, grade 1: parent, staff and pupil versions.

#include "questionnaires.h"
#include "scales.h"

namespace content {

// TODO(content): stub until the wording is written.
Questionnaire Anketa22() { return statementQuestionnaire("Социальный опыт 1кл Родитель", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa23() { return statementQuestionnaire("Социальный опыт 1кл Педагог", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa24() { return statementQuestionnaire("Социальный опыт 1кл Ученик", SocialScale, {"-"}, Closing::None); }

} // namespace content
