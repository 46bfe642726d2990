/*
 * Holds the fixed list of questionnaires and answers lookups by code or by the positions chosen in
 * two lists. The build checks the rows for duplicate codes and duplicate survey and category
 * pairs. At run time they are copied once into a vector, and the lookups return pointers into it.
 * The survey list is derived from the same rows, so their order decides which position stands for
 * which survey.
 */
#include "registry.h"

#include "content/questionnaires.h"

namespace registry {

namespace {

// Rows belong to one survey when these texts are equal, and the same texts become the entries of
// the survey list.
constexpr char SocialPreschool[] = "Социальный опыт ДОУ";
constexpr char SocialGrade1[] = "Социальный опыт 1 класс";
constexpr char SocialGrade4[] = "Социальный опыт 4 класс";
constexpr char SocialGrade6[] = "Социальный опыт 6 класс";
constexpr char SocialGrade9[] = "Социальный опыт 9 класс";
constexpr char SocialGrade11[] = "Социальный опыт 11 класс";
constexpr char Additional[] = "Удовлетворенность дополнительным образованием";
constexpr char Preschool[] = "Удовлетворенность дошкольным образованием";
constexpr char General[] = "Удовлетворенность общим образованием";

// The four ages take groups 2 to 5. With kindergarten asked, children who did not attend are
// counted four further on, 6 to 9, so the next rule starts at 10.
constexpr AgeRule Grade1{{"6 лет", "7 лет", "8 лет", "другой возраст"}, 2, true};
// Without the kindergarten question a rule takes just four codes: 10 to 13 here, then 14, 18 and
// 22 start the following ones. Changing a first group or adding an age must keep these ranges
// apart.
constexpr AgeRule Grade4{{"9 лет", "10 лет", "11 лет", "другой возраст"}, 10, false};
constexpr AgeRule Grade6{{"11 лет", "12 лет", "13 лет", "другой возраст"}, 14, false};
constexpr AgeRule Grade9{{"14 лет", "15 лет", "16 лет", "другой возраст"}, 18, false};
constexpr AgeRule Grade11{{"16 лет", "17 лет", "18 лет", "другой возраст"}, 22, false};

constexpr Category Parent = Category::Parent;
constexpr Category Teacher = Category::Teacher;
constexpr Category Pupil = Category::Pupil;

// One row per questionnaire, a line each. The codes are those of the result
// files already written: a new survey takes codes that no row has.
// clang-format off
constexpr Questionnaire Rows[] = {
    {19, SocialPreschool, Parent,  content::Anketa19, Introduction::SocialParents,        nullptr},
    {20, SocialPreschool, Teacher, content::Anketa20, Introduction::SocialPreschoolStaff, nullptr},
    {21, SocialPreschool, Pupil,   content::Anketa21, Introduction::None,                 nullptr},
    {22, SocialGrade1,    Parent,  content::Anketa22, Introduction::SocialParents,        &Grade1},
    {23, SocialGrade1,    Teacher, content::Anketa23, Introduction::SocialTeachers,       nullptr},
    {24, SocialGrade1,    Pupil,   content::Anketa24, Introduction::None,                 &Grade1},
    {25, SocialGrade4,    Parent,  content::Anketa25, Introduction::SocialParents,        &Grade4},
    {26, SocialGrade4,    Teacher, content::Anketa26, Introduction::SocialTeachers,       nullptr},
    {27, SocialGrade4,    Pupil,   content::Anketa27, Introduction::SocialGrade4Pupils,   &Grade4},
    {28, SocialGrade6,    Parent,  content::Anketa28, Introduction::SocialParents,        &Grade6},
    {29, SocialGrade6,    Teacher, content::Anketa29, Introduction::SocialGrade6Staff,    nullptr},
    {30, SocialGrade6,    Pupil,   content::Anketa30, Introduction::SocialPupils,         &Grade6},
    {31, SocialGrade9,    Parent,  content::Anketa31, Introduction::SocialParents,        &Grade9},
    {32, SocialGrade9,    Teacher, content::Anketa32, Introduction::SocialTeachers,       nullptr},
    {33, SocialGrade9,    Pupil,   content::Anketa33, Introduction::SocialPupils,         &Grade9},
    {34, SocialGrade11,   Parent,  content::Anketa34, Introduction::SocialParents,        &Grade11},
    {35, SocialGrade11,   Teacher, content::Anketa35, Introduction::SocialTeachers,       nullptr},
    {36, SocialGrade11,   Pupil,   content::Anketa36, Introduction::SocialPupils,         &Grade11},
    {10, Additional,      Parent,  content::Anketa10, Introduction::AdditionalParents,    nullptr},
    {11, Additional,      Teacher, content::Anketa11, Introduction::AdditionalTeachers,   nullptr},
    {12, Additional,      Pupil,   content::Anketa12, Introduction::AdditionalPupils,     nullptr},
    {13, Preschool,       Parent,  content::Anketa13, Introduction::PreschoolParents,     nullptr},
    {14, Preschool,       Teacher, content::Anketa14, Introduction::PreschoolEducators,   nullptr},
    {15, Preschool,       Pupil,   content::Anketa15, Introduction::None,                 nullptr},
    {16, General,         Parent,  content::Anketa16, Introduction::GeneralParents,       nullptr},
    {17, General,         Teacher, content::Anketa17, Introduction::GeneralTeachers,      nullptr},
    {18, General,         Pupil,   content::Anketa18, Introduction::GeneralPupils,        nullptr},
};
// clang-format on

constexpr bool sameText(const char *a, const char *b)
{
    // Stops at the first difference or at the end of both texts. For "ab" and "abc" it stops at
    // the terminator against 'c', so the last comparison gives false.
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// A result file names its questionnaire by the code alone, in one byte.
constexpr bool codesTellQuestionnairesApart()
{
    for (const Questionnaire &row : Rows) {
        // Leaving out 0 means that the code a fresh SurveySession starts with finds no
        // questionnaire.
        if (row.code < 1 || row.code > 255)
            return false;
        for (const Questionnaire &other : Rows) {
            // Rows are told apart by address, so a row is not taken for a duplicate of itself.
            if (&other != &row && other.code == row.code)
                return false;
        }
    }
    return true;
}
static_assert(codesTellQuestionnairesApart(),
              "every questionnaire needs a code of its own, 1 to 255");

// The setup screen finds the questionnaire by its survey and category.
constexpr bool choicesTellQuestionnairesApart()
{
    // Lookup by choice returns the first match, so a second row with the same pair could never be
    // chosen.
    for (const Questionnaire &row : Rows) {
        for (const Questionnaire &other : Rows) {
            if (&other != &row && other.category == row.category
                && sameText(other.survey, row.survey))
                return false;
        }
    }
    return true;
}
static_assert(choicesTellQuestionnairesApart(), "one questionnaire per survey and category");

} // namespace

const std::vector<Questionnaire> &questionnaires()
{
    // Built on the first call and unchanged afterwards, so pointers to its rows stay valid for the
    // rest of the run.
    static const std::vector<Questionnaire> rows(std::begin(Rows), std::end(Rows));
    return rows;
}

const Questionnaire *find(int code)
{
    // A linear search, because the rows follow the survey list and not the codes: 19 to 36 come
    // before 10 to 18.
    for (const Questionnaire &row : questionnaires()) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

const Questionnaire *chosen(int survey, int category)
{
    // A position outside the list, such as -1 for no selection, gives an empty string here. No row
    // has an empty survey, so the result is nullptr. Positions 1 and 2 give the grade 1 survey and
    // Pupil, which is code 24.
    const QString entry = surveys().value(survey);
    for (const Questionnaire &row : questionnaires()) {
        if (int(row.category) == category && entry == QString::fromUtf8(row.survey))
            return &row;
    }
    return nullptr;
}

const QStringList &surveys()
{
    static const QStringList list = [] {
        QStringList entries;
        for (const Questionnaire &row : questionnaires()) {
            // Each survey is added at its first row only, so the 27 rows give nine entries. Moving
            // a survey's first row past another's changes the positions that the lookup by choice
            // expects.
            if (!entries.contains(QString::fromUtf8(row.survey)))
                entries += QString::fromUtf8(row.survey);
        }
        return entries;
    }();
    return list;
}

const QStringList &categories()
{
    // A position here is compared with the number of the Category value, so both must keep the
    // same order.
    static const QStringList list{"Родитель", "Педагог", "Учащийся"};
    return list;
}

} // namespace registry
