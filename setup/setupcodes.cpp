/*
 * Translates the choices on the setup screen into the codes that the survey uses. A survey and a
 * category, both counted from 0, give a questionnaire code, and that code is later split back to
 * decide whether age and kindergarten are asked. The list positions and the arithmetic depend on
 * each other, so reordering a list changes the codes.
 */
#include "setupcodes.h"

namespace setup {

namespace {

// Positions in surveys(): 1 to 5 are the school grades, and 6 onwards the satisfaction surveys.
// Position 0, the preschool group, asks no age.
constexpr int FirstGradeSurvey = 1;
constexpr int LastGradeSurvey = 5;
constexpr int FirstSatisfactionSurvey = 6;

// Four entries per school grade, grades 1, 4, 6, 9 and 11 in survey order.
// clang-format off: one line per grade
const QStringList AgeOptions{
    "6 лет",  "7 лет",  "8 лет",  "другой возраст", "9 лет",  "10 лет", "11 лет", "другой возраст",
    "11 лет", "12 лет", "13 лет", "другой возраст", "14 лет", "15 лет", "16 лет", "другой возраст",
    "16 лет", "17 лет", "18 лет", "другой возраст",
};
// clang-format on

// The survey position that a social-experience questionnaire code belongs to.
int surveyOfCode(int questionnaireCode)
{
    // Code 28 gives (28 - 19) / 3 = 3, the grade 6 survey. Satisfaction codes give -1, for which
    // asksAge answers false.
    return questionnaireCode >= 19 ? (questionnaireCode - 19) / 3 : -1;
}

bool asksAgeByCode(int questionnaireCode)
{
    // The remainder is the category: for code 28, 9 % 3 = 0, the parent.
    return questionnaireCode >= 19
           && asksAge(surveyOfCode(questionnaireCode), (questionnaireCode - 19) % 3);
}

bool asksKindergartenByCode(int questionnaireCode)
{
    return asksAgeByCode(questionnaireCode)
           && asksKindergarten(surveyOfCode(questionnaireCode), (questionnaireCode - 19) % 3);
}

} // namespace

const QStringList &territories()
{
    static const QStringList list{
        "Анжеро-Судженск г.",
        "Белово г.",
        "Беловский р-н",
        "Березовский г.",
        "Гурьевский р-н",
        "Ижморский р-н",
        "Калтан г.",
        "Кемерово г.",
        "Кемеровский р-н",
        "Киселевск г.",
        "Крапивинский р-н",
        "Краснобродский г.",
        "Ленинск-Кузнецкий г.",
        "Ленинск-Кузнецкий р-н",
        "Мариинский р-н",
        "Междуреченск г.",
        "Мыски г.",
        "Новокузнецк г.",
        "Новокузнецкий р-н",
        "Осинники г.",
        "Полысаево г.",
        "Прокопьевск г.",
        "Прокопьевский р-н",
        "Промышленновский р-н",
        "Тайга г.",
        "Таштагольский р-н",
        "Тисульский р-н",
        "Топкинский р-н",
        "Тяжинский р-н",
        "Чебулинский р-н",
        "Юрга г.",
        "Юргинский р-н",
        "Яйский р-н",
        "Яшкинский р-н",
        "ОКШИМ",
        "КШИККМЧС",
        "ГМЛИ",
        "ОКШИЖ",
        "ГЖГИ",
        "ККРМОРФ",
    };
    return list;
}

// The six social-experience surveys must come first and in this order, because questionnaireCode
// computes codes from these positions.
const QStringList &surveys()
{
    static const QStringList list{
        "Социальный опыт ДОУ",
        "Социальный опыт 1 класс",
        "Социальный опыт 4 класс",
        "Социальный опыт 6 класс",
        "Социальный опыт 9 класс",
        "Социальный опыт 11 класс",
        "Удовлетворенность дополнительным образованием",
        "Удовлетворенность дошкольным образованием",
        "Удовлетворенность общим образованием",
    };
    return list;
}

// The position is added to the code, so the order has to match that of the questionnaire
// functions: parent, staff, pupil.
const QStringList &categories()
{
    static const QStringList list{"Родитель", "Педагог", "Учащийся"};
    return list;
}

const QStringList &kindergartenAnswers()
{
    static const QStringList list{"Да", "Нет"};
    return list;
}

// Survey 3 with category 1 gives 19 + 9 + 1 = 29, and survey 7 with category 2 gives 10 + 3 + 2 =
// 15. Both arguments must be valid list positions, as neither is checked.
int questionnaireCode(int survey, int category)
{
    if (survey < FirstSatisfactionSurvey)
        return 19 + 3 * survey + category;
    return 10 + 3 * (survey - FirstSatisfactionSurvey) + category;
}

bool asksAge(int survey, int category)
{
    return survey >= FirstGradeSurvey && survey <= LastGradeSurvey && category != Teacher;
}

// Only grade 1 asks this, and only of the categories that are asked for an age.
bool asksKindergarten(int survey, int category)
{
    return survey == FirstGradeSurvey && asksAge(survey, category);
}

QStringList ageOptions(int questionnaireCode)
{
    if (!asksAgeByCode(questionnaireCode))
        return {};
    // Code 28 gives survey 3 and so grade index 2; the slice starts at entry 8, "11 лет", and
    // takes four entries.
    const int grade = surveyOfCode(questionnaireCode) - FirstGradeSurvey;
    return AgeOptions.mid(qsizetype(4) * grade, 4);
}

int ageGroupCode(int questionnaireCode, int age, int kindergarten)
{
    // Code 1 is shared by all questionnaires that ask no age, whatever the other arguments hold.
    if (!asksAgeByCode(questionnaireCode))
        return 1;
    switch (surveyOfCode(questionnaireCode)) {
    case 1:
        // Four ages for each of two kindergarten answers fill 2 to 9: age 3 with answer 1 gives 3
        // + 4 + 2 = 9. The later grades follow without overlap, from 10, 14, 18 and 22, four codes
        // each.
        return age + 4 * kindergarten + 2;
    case 2:
        return age + 10;
    case 3:
        return age + 14;
    case 4:
        return age + 18;
    default:
        return age + 22;
    }
}

// Lists every group that ageGroupCode can produce for the questionnaire, with -1 for a question
// that is not asked: eight groups for grade 1, four for the other grades that ask an age,
// otherwise one.
QList<AgeGroup> ageGroups(int questionnaireCode)
{
    const int ages = int(ageOptions(questionnaireCode).size());
    if (ages == 0)
        return {{ageGroupCode(questionnaireCode, -1, -1), -1, -1}};
    const int kindergartens =
        asksKindergartenByCode(questionnaireCode) ? int(kindergartenAnswers().size()) : 0;
    QList<AgeGroup> groups;
    for (int age = 0; age < ages; ++age) {
        // Without the kindergarten question the loop runs from -1 to below 0, exactly once, so
        // each age still yields a group.
        for (int kindergarten = kindergartens > 0 ? 0 : -1; kindergarten < kindergartens;
             ++kindergarten)
            groups += {ageGroupCode(questionnaireCode, age, kindergarten), age, kindergarten};
    }
    return groups;
}

bool opensQuestionnaire(int questionnaireCode)
{
    // These three codes are the pupil versions for preschool satisfaction, preschool social
    // experience and grade 1.
    return questionnaireCode != 15 && questionnaireCode != 21 && questionnaireCode != 24;
}

Presets buildPresets()
{
    // Both values come from macros, so the presets are fixed when the program is built.
    return {ANKETA_PRESET_SURVEY, ANKETA_PRESET_CATEGORY};
}

} // namespace setup
