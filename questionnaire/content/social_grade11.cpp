// Social experience, grade 11: parent, staff and pupil versions.

#include "questionnaires.h"
#include "scales.h"

namespace content {

// TODO(content): stub until the wording is written.
Questionnaire Anketa34() { return statementQuestionnaire("Социальный опыт 11кл Родители", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa35() { return statementQuestionnaire("Социальный опыт 11кл Педагог", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa36() { return statementQuestionnaire("Социальный опыт 11кл учащийся", SocialScale, {"-"}, Closing::None); }

} // namespace content
