#pragma once

// The 27 questionnaires, one function per questionnaire code.

#include "content.h"

namespace content {

// Satisfaction with additional, preschool and general education.
Questionnaire Anketa10();
Questionnaire Anketa11();
Questionnaire Anketa12();
Questionnaire Anketa13();
Questionnaire Anketa14();
Questionnaire Anketa15();
Questionnaire Anketa16();
Questionnaire Anketa17();
Questionnaire Anketa18();

// Social experience: preschool group, grades 1, 4, 6, 9 and 11.
Questionnaire Anketa19();
Questionnaire Anketa20();
Questionnaire Anketa21();
Questionnaire Anketa22();
Questionnaire Anketa23();
Questionnaire Anketa24();
Questionnaire Anketa25();
Questionnaire Anketa26();
Questionnaire Anketa27();
Questionnaire Anketa28();
Questionnaire Anketa29();
Questionnaire Anketa30();
Questionnaire Anketa31();
Questionnaire Anketa32();
Questionnaire Anketa33();
Questionnaire Anketa34();
Questionnaire Anketa35();
Questionnaire Anketa36();

} // namespace content
