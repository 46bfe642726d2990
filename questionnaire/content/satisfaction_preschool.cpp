// Satisfaction with preschool education: parent, staff and pupil versions.

#include "questionnaires.h"
#include "scales.h"

namespace content {

// TODO(content): stub until the wording is written.
Questionnaire Anketa13() { return statementQuestionnaire("Удовлетворенность качеством дошкольного образования Родитель", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa14() { return statementQuestionnaire("Удовлетворенность качеством дошкольного образования Воспитатель", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa15() { return statementQuestionnaire("Удовлетворенность качеством дошкольного образования Воспитанник", SocialScale, {"-"}, Closing::None); }

} // namespace content
