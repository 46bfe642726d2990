/*
 * Holds the Russian introduction texts and returns the one that belongs to a questionnaire code.
 * Two builders each put together eleven lines from shared constants and the few texts that differ
 * by addressee. The finished lists sit in a table keyed by the kind of introduction, which is
 * built once during static initialisation. A request goes from the code to its registry entry,
 * from there to the introduction kind, and then to the matching row.
 */
#include "introtexts.h"

#include "questionnaire/registry.h"

// clang-format off: the texts are laid out as they read
namespace {

// Lines that several introductions share, each written once.

constexpr char Anonymous[] =
    "Анкета носит анонимный характер. Ответы на вопросы анкеты будут использованы ТОЛЬКО "
    "в научных целях и в обобщенном виде.";
constexpr char ForParents[] = "АНКЕТА ДЛЯ РОДИТЕЛЕЙ";
constexpr char ReturnToQuestions[] =
    "Программа электронного анкетирования предполагает возможность неоднократного "
    "возврата к  вопросам при помощи кнопки \"Предыдущий\", "
    "если Вы не уверены в варианте ответа и решили изменить его.";

constexpr char AdditionalEducation[] =
    "Удовлетворенность населения качеством дополнительного образования";
constexpr char PreschoolEducation[] =
    "Удовлетворенность населения качеством дошкольного образования";
constexpr char GeneralEducation[] = "Удовлетворенность населения качеством общего образования";

constexpr char SocialExperience[] = "Оценка сформированности социального опыта";
// Heads the texts for the preschool staff and the grade 6 staff. SocialTeachers passes its own
// heading, the only point in which it differs from SocialGrade6Staff.
constexpr char ForEducators[] = "АНКЕТА ДЛЯ ПЕДАГОГОВ";
// Shared by SocialTeachers and SocialGrade6Staff. The preschool staff get a separate greeting,
// which speaks of children ("детей") where this one speaks of pupils ("обучающихся").
constexpr char GreetTeachers[] =
    "Уважаемые учителя! Просим Вас ответить на вопросы анкеты, которая направлена на изучение "
    "сформированности социального опыта обучающихся. Ваше мнение поможет разработать "
    "мероприятия по совершенствованию системы образования Кемеровской области.";
// The instruction in the three staff introductions, whose respondents judge a group. Parents judge
// their own child and pupils answer for themselves, so those entries pass other instructions.
constexpr char RateForMostChildren[] =
    "Оцените каждое утверждение с позиции большинства детей, поставив галочку в специальном "
    "окошке напротив выбранного Вами варианта ответа.";

// Lines 10 and 11 of every introduction.
const QStringList Closing = {
    "Время для заполнения анкеты не ограничено программой.",
    "Переход к анкетированию осуществляется с нажатия кнопки \"ОК\".",
};

// Lines 6 to 11 of the satisfaction questionnaires.
const QStringList SatisfactionRules =
    QStringList{
        "Просим Вас ответить на ВСЕ вопросы, потому что только в этом случае возможно "
        "сохранение анкеты.",
        "Для ответа на вопрос Вам необходимо поставить галочку в специальном окошке напротив "
        "выбранного Вами варианта ответа. Для ответов на вопросы, предполагающих выбор "
        "нескольких вариантов, в скобках имеются дополнительные инструкции.",
        "При выборе варианта ответа \"другое\" Вам необходимо отобразить текст своего варианта "
        "в специально выведенном окошке.",
        ReturnToQuestions,
    }
    + Closing;

// Lines 8 to 11 of the social-experience questionnaires, addressing the
// respondent as "Вы"; the fourth-graders are addressed as "ты".
const QStringList SocialRules =
    QStringList{
        "Просим Вас ответить на ВСЕ вопросы, потому что только в этом случае возможно "
        "сохранение выбранных Вами вариантов.",
        ReturnToQuestions,
    }
    + Closing;
// Has to stay as long as SocialRules, two lines plus Closing, because either list completes the
// same seven opening lines to eleven. Closing can be shared, as it addresses nobody directly.
const QStringList SocialRulesForChild =
    QStringList{
        "Просим тебя ответить на ВСЕ вопросы, потому что только в этом случае возможно "
        "сохранение выбранных тобой вариантов.",
        "Программа электронного анкетирования предполагает возможность неоднократного "
        "возврата к  вопросам при помощи кнопки \"Предыдущий\", "
        "если ты не уверен в варианте ответа и решил изменить его.",
    }
    + Closing;

// Builds a satisfaction introduction: five opening lines and the six of SatisfactionRules, 5 + 6 =
// 11.
QStringList satisfaction(const char *addressee, const char *survey, const char *greeting)
{
    return QStringList{Anonymous, addressee, survey, QString(), greeting} + SatisfactionRules;
}

// Builds a social-experience introduction: seven opening lines and four from the rules, 7 + 4 =
// 11. The default suits respondents addressed as "Вы"; the fourth-graders' entry passes its own
// list. Any other list needs four lines as well, or the total changes.
QStringList socialExperience(const char *addressee, const char *greeting, const char *instruction,
                             const QStringList &rules = SocialRules)
{
    // The blank lines are 2 and 5, around the heading and title. The second blank and the
    // instruction are the two lines more than in satisfaction(), made up for by rules that are two
    // lines shorter.
    return QStringList{Anonymous, QString(), addressee,  SocialExperience,
                       QString(), greeting,  instruction}
           + rules;
}

using registry::Introduction;

// One row of the table. The rows are written as plain brace lists, so their values must follow the
// order of the members.
struct Text
{
    // The search key is the kind of introduction, not a questionnaire code, so questionnaires of
    // the same kind read the same row.
    Introduction introduction;
    QStringList lines;
};

// Eight satisfaction rows, then six social-experience ones. They may stand in any order, since the
// lookup compares keys; for a repeated key the first row would win. The array is filled by running
// the builders during static initialisation, in order of definition, so Closing and the rule lists
// must stay above it. Static initialisers of other source files cannot count on it being filled
// yet.
const Text Texts[] = {
    {Introduction::AdditionalParents,
     satisfaction(ForParents, AdditionalEducation,
                  "Уважаемые родители! Просим Вас ответить на вопросы анкеты, которая направлена "
                  "на изучение удовлетворенности населения качеством дополнительного "
                  "образования. Ваше мнение поможет разработать мероприятия по "
                  "совершенствованию системы образования Кемеровской области.")},
    {Introduction::AdditionalTeachers,
     satisfaction("АНКЕТА ДЛЯ ПЕДАГОГА", AdditionalEducation,
                  "Уважаемые учителя! Просим Вас ответить на вопросы анкеты, которая направлена "
                  "на изучение  удовлетворенности населения качеством дополнительного "
                  "образования. Ваше мнение поможет разработать мероприятия по "
                  "совершенствованию системы образования Кемеровской области.")},
    {Introduction::AdditionalPupils,
     satisfaction("АНКЕТА ДЛЯ УЧАЩЕГОСЯ", AdditionalEducation,
                  "Уважаемые ребята! Просим Вас ответить на вопросы анкеты, которая направлена "
                  "на изучение  удовлетворенности населения качеством дополнительного "
                  "образования. Ваше мнение поможет разработать мероприятия по "
                  "совершенствованию системы образования Кемеровской области.")},
    {Introduction::PreschoolParents,
     satisfaction(ForParents, PreschoolEducation,
                  "Уважаемые родители! Просим Вас ответить на вопросы анкеты, которая направлена "
                  "на изучение  удовлетворенности населения качеством дошкольного "
                  "образования. Ваше мнение поможет разработать мероприятия по "
                  "совершенствованию системы образования Кемеровской области.")},
    {Introduction::PreschoolEducators,
     satisfaction("АНКЕТА ДЛЯ ВОСПИТАТЕЛЕЙ", PreschoolEducation,
                  "Уважаемые воспитатели! Просим Вас ответить на вопросы анкеты, которая "
                  "направлена на изучение  удовлетворенности населения качеством дошкольного "
                  "образования. Ваше мнение поможет разработать мероприятия по "
                  "совершенствованию системы образования Кемеровской области.")},
    {Introduction::GeneralParents,
     satisfaction(ForParents, GeneralEducation,
                  "Уважаемые родители! Просим Вас ответить на вопросы анкеты, которая направлена "
                  "на изучение  удовлетворенности населения качеством общего образования. "
                  "Ваше мнение поможет разработать мероприятия по совершенствованию системы "
                  "образования Кемеровской области.")},
    {Introduction::GeneralTeachers,
     satisfaction("АНКЕТА ДЛЯ УЧИТЕЛЯ", GeneralEducation,
                  "Уважаемые учителя! Просим Вас ответить на вопросы анкеты, которая направлена "
                  "на изучение  удовлетворенности населения качеством общего образования. "
                  "Ваше мнение поможет разработать мероприятия по совершенствованию системы "
                  "образования Кемеровской области.")},
    {Introduction::GeneralPupils,
     satisfaction("АНКЕТА ДЛЯ ОБУЧАЮЩЕГОСЯ", GeneralEducation,
                  "Уважаемые ребята! Просим Вас ответить на вопросы анкеты, которая направлена "
                  "на изучение  удовлетворенности населения качеством общего образования. "
                  "Ваше мнение поможет разработать мероприятия по совершенствованию системы "
                  "образования Кемеровской области.")},

    {Introduction::SocialParents,
     socialExperience(ForParents,
                      "Уважаемые родители! Просим Вас ответить на вопросы анкеты, которая "
                      "направлена на изучение сформированности социального опыта детей. Ваше "
                      "мнение поможет разработать мероприятия по совершенствованию системы "
                      "образования Кемеровской области.",
                      "Оцените каждое утверждение по результатам наблюдения за Вашим ребенком, "
                      "поставив галочку в специальном окошке напротив выбранного Вами варианта "
                      "ответа.")},
    {Introduction::SocialPreschoolStaff,
     socialExperience(ForEducators,
                      "Уважаемые педагоги! Просим Вас ответить на вопросы анкеты, которая "
                      "направлена на изучение сформированности социального опыта детей. Ваше "
                      "мнение поможет разработать мероприятия по совершенствованию системы "
                      "образования Кемеровской области.",
                      RateForMostChildren)},
    {Introduction::SocialTeachers,
     socialExperience("АНКЕТА ДЛЯ УЧИТЕЛЕЙ", GreetTeachers, RateForMostChildren)},
    {Introduction::SocialGrade4Pupils,
     socialExperience("АНКЕТА ДЛЯ ОБУЧАЮЩИХСЯ 4-х классов",
                      "Дорогой друг! Предлагаем тебе принять участие в очень важном исследовании. "
                      "Мы хотим узнать о том, что ты знаешь и умеешь, о твоих интересах и о "
                      "многом другом.",
                      "Напротив каждого утверждения поставь, пожалуйста, галочку в той графе, "
                      "которая соответствует твоему выбору.",
                      SocialRulesForChild)},
    {Introduction::SocialGrade6Staff,
     socialExperience(ForEducators, GreetTeachers, RateForMostChildren)},
    {Introduction::SocialPupils,
     socialExperience("АНКЕТА ДЛЯ ОБУЧАЮЩИХСЯ",
                      "Уважаемые ребята! Предлагаем вам принять участие в очень важном "
                      "исследовании -  изучении социального опыта. Ваши ответы помогут "
                      "проанализировать сложившуюся в образовании ситуацию, оценить качество "
                      "получаемого Вами образования.",
                      "Оцените, пожалуйста, каждое утверждение, поставив галочку в специальном "
                      "окошке напротив выбранного Вами варианта ответа.")},
};

} // namespace
// clang-format on

QStringList introductionLines(int questionnaireCode)
{
    const registry::Questionnaire *questionnaire = registry::find(questionnaireCode);
    // Has to come before the loop, which reads the introduction kind through this pointer.
    if (!questionnaire)
        return {};
    for (const Text &text : Texts) {
        // The caller gets its own QStringList. Qt shares the data implicitly, so the strings are
        // not copied unless one side changes its list.
        if (text.introduction == questionnaire->introduction)
            return text.lines;
    }
    // Reached when the questionnaire exists but its introduction kind has no row. A new kind added
    // without a row in Texts also ends here, giving an empty list and no error.
    return {};
}
