// Satisfaction with general education: parent, staff and pupil versions.

#include "questionnaires.h"
#include "scales.h"

namespace content {

// TODO(content): stub until the wording is written.
Questionnaire Anketa16() { return statementQuestionnaire("Удовлетворенность качеством общего образования Родители", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa17() { return statementQuestionnaire("Удовлетворенность качеством общего образования Педагог", SocialScale, {"-"}, Closing::None); }
Questionnaire Anketa18() { return statementQuestionnaire("Удовлетворенность качеством общего образования учащиеся ", SocialScale, {"-"}, Closing::None); }

} // namespace content
