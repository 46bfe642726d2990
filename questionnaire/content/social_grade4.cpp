// Social experience, grade 4: parent, staff and pupil versions.

#include "questionnaires.h"
#include "scales.h"

namespace content {

// TODO(content): stub until the wording is written.
Questionnaire Anketa25() { return statementQuestionnaire("Социальный опыт 4кл Родитель", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa26() { return statementQuestionnaire("Социальный опыт 4кл Учитель", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa27() { return statementQuestionnaire("Социальный опыт 4кл учащийся", SocialScale, {"-"}, Closing::None); }

} // namespace content
