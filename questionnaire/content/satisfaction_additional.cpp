// Satisfaction with additional education: parent, staff and pupil versions.

#include "questionnaires.h"
#include "scales.h"

namespace content {

// TODO(content): stub until the wording is written.
Questionnaire Anketa10() { return statementQuestionnaire("Удовлетворенность качеством дополнительного образования Родитель", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa11() { return statementQuestionnaire("Удовлетворенность качеством дополнительного образования Педагог", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa12() { return statementQuestionnaire("Удовлетворенность качеством дополнительного образования учащиеся ", SocialScale, {"-"}, Closing::None); }

} // namespace content
