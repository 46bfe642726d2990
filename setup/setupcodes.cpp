/*
 * Turns positions in the setup lists into the numbers stored for a respondent, taking
 * questionnaires and age rules from the registry. Survey and category positions are first resolved
 * to a questionnaire code; the age functions then take that code and look the rule up again. A
 * questionnaire without an age rule is an ordinary case: it gives false, an empty list or the
 * group code 1.
 */
#include "setupcodes.h"

#include "questionnaire/registry.h"

namespace setup {

namespace {

const registry::AgeRule *ageRule(const registry::Questionnaire *questionnaire)
{
    // Null passes through, so callers need one check for both "no such questionnaire" and "asks no
    // age".
    return questionnaire ? questionnaire->age : nullptr;
}

} // namespace

const QStringList &territories()
{
    // The order is part of the result format: the sheet stores the position plus one, so "Белово
    // г." is 2. Moving an entry changes the codes of those after it.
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

const QStringList &kindergartenAnswers()
{
    // The position enters the age-group code as a factor, so "Да" must stay 0 and "Нет" 1.
    static const QStringList list{"Да", "Нет"};
    return list;
}

int questionnaireCode(int survey, int category)
{
    const registry::Questionnaire *questionnaire = registry::chosen(survey, category);
    return questionnaire ? questionnaire->code : 0;
}

bool asksAge(int survey, int category)
{
    return ageRule(registry::chosen(survey, category)) != nullptr;
}

bool asksKindergarten(int survey, int category)
{
    const registry::AgeRule *rule = ageRule(registry::chosen(survey, category));
    return rule && rule->kindergarten;
}

QStringList ageOptions(int questionnaireCode)
{
    const registry::AgeRule *rule = ageRule(registry::find(questionnaireCode));
    if (!rule)
        return {};
    QStringList options;
    for (const char *age : rule->ages)
        options += QString::fromUtf8(age);
    return options;
}

int ageGroupCode(int questionnaireCode, int age, int kindergarten)
{
    const registry::AgeRule *rule = ageRule(registry::find(questionnaireCode));
    if (!rule)
        return 1;
    // Each kindergarten answer has its own run of age codes. With four ages, age position 2 and
    // "Нет" (1) give firstGroup + 2 + 4.
    const int attendance = rule->kindergarten ? int(rule->ages.size()) * kindergarten : 0;
    return rule->firstGroup + age + attendance;
}

QList<AgeGroup> ageGroups(int questionnaireCode)
{
    const registry::AgeRule *rule = ageRule(registry::find(questionnaireCode));
    if (!rule)
        return {{ageGroupCode(questionnaireCode, -1, -1), -1, -1}};
    const int kindergartens = rule->kindergarten ? int(kindergartenAnswers().size()) : 0;
    QList<AgeGroup> groups;
    for (int age = 0; age < int(rule->ages.size()); ++age) {
        // Where kindergarten is not asked, the loop runs once with -1, since -1 < 0; otherwise it
        // runs over 0 and 1.
        for (int kindergarten = kindergartens > 0 ? 0 : -1; kindergarten < kindergartens;
             ++kindergarten)
            groups += {ageGroupCode(questionnaireCode, age, kindergarten), age, kindergarten};
    }
    return groups;
}

bool opensQuestionnaire(int questionnaireCode)
{
    const registry::Questionnaire *questionnaire = registry::find(questionnaireCode);
    return questionnaire && questionnaire->opens();
}

Presets buildPresets()
{
    return {ANKETA_PRESET_SURVEY, ANKETA_PRESET_CATEGORY};
}

} // namespace setup
