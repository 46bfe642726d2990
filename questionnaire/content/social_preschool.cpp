// Social experience, preschool group: parent, staff and pupil versions.

#include "questionnaires.h"
#include "scales.h"

namespace content {

// TODO(content): stub until the wording is written.
Questionnaire Anketa19() { return statementQuestionnaire("Социальный опыт ДОУ Родитель", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa20() { return statementQuestionnaire("Социальный опыт ДОУ Воспитатель", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa21() { return statementQuestionnaire("Социальный опыт ДОУ Воспитанник", SocialScale, {"-"}, Closing::None); }

} // namespace content
