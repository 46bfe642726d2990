// Social experience, grade 9: parent, staff and pupil versions.

#include "questionnaires.h"
#include "scales.h"

namespace content {

// TODO(content): stub until the wording is written.
Questionnaire Anketa31() { return statementQuestionnaire("Социальный опыт 9кл Родитель", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa32() { return statementQuestionnaire("Социальный опыт 9кл Педагог", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa33() { return statementQuestionnaire("Социальный опыт 9кл учащийся", SocialScale, {"-"}, Closing::None); }

} // namespace content
