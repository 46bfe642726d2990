// Checks the nine satisfaction questionnaires against their plans: one plan
// per sector, the differences between its versions written as changes to the
// plan, and the texts that answer lists, warnings and free-text dialogs rely on.
// The wording itself is compared with the dumps under tests/content
// (tst_content_dump).

#include "questionnaire/questiontable.h"

#include <QtTest>

#include <vector>

namespace {

// Scales, value lists and hints written out here rather than taken from the
// content, so that a changed letter or a reordered option is caught.
const QStringList YesNo{"да",  "скорее да, чем нет",  "и да, и нет", "скорее нет, чем да",
                        "нет", "затрудняюсь ответить"};
// Six answers running from positive to negative, with the undecided one last. scaled() takes its
// option count from the length of such a list, so adding or dropping an entry here also changes
// the count structure() expects of the items built with it.
const QStringList Agreement{"полностью согласен",    "в основном согласен",
                            "частично согласен",     "в основном не согласен",
                            "полностью не согласен", "затрудняюсь ответить"};
// Same order and length as Agreement, which lets setScale() swap one for the other in the staff
// versions without touching the planned option count.
const QStringList AgreementPlural{"полностью согласны",    "в основном согласны",
                                  "частично согласны",     "в основном не согласны",
                                  "полностью не согласны", "затрудняюсь ответить"};
const QStringList Quality{"отличное",           "хорошее",
                          "удовлетворительное", "неудовлетворительное",
                          "недопустимое",       "затрудняюсь ответить"};
// The quality scales differ only in grammatical gender and number. Comparison is exact, so an item
// asking about "организация" needs this form and one asking about "качество" needs Quality.
const QStringList QualityFeminine{"отличная",           "хорошая",
                                  "удовлетворительная", "неудовлетворительная",
                                  "недопустимая",       "затрудняюсь ответить"};
const QStringList QualityPlural{"отличные",           "хорошие",
                                "удовлетворительные", "неудовлетворительные",
                                "недопустимые",       "затрудняюсь ответить"};
// Shares its last four entries with QualityPlural but opens with "очень хорошие", "хорошие"
// instead of "отличные", "хорошие", so the two cannot stand in for each other.
const QStringList Conditions{"очень хорошие",        "хорошие",      "удовлетворительные",
                             "неудовлетворительные", "недопустимые", "затрудняюсь ответить"};
const QStringList Level{"высокий",         "довольно высокий", "на среднем уровне",
                        "довольно низкий", "низкий",           "затрудняюсь ответить"};
// Differs from Level only in the third entry: "средний" here, "на среднем уровне" there. In
// questionnaire 10, item 1 uses the long form and item 25 the short one.
const QStringList LevelShort{"высокий",         "довольно высокий", "средний",
                             "довольно низкий", "низкий",           "затрудняюсь ответить"};
const QStringList Conformity{"полностью соответствует",    "в основном соответствует",
                             "частично соответствует",     "в основном не соответствует",
                             "полностью не соответствует", "затрудняюсь ответить"};
const QStringList ConformityPlural{"полностью соответствуют",    "в основном соответствуют",
                                   "частично соответствуют",     "в основном не соответствуют",
                                   "полностью не соответствуют", "затрудняюсь ответить"};
const QStringList Workload{"очень высокий, невыполнимый",
                           "высокий, но выполнимый",
                           "нормальный, средний",
                           "низкий",
                           "очень низкий",
                           "затрудняюсь ответить"};
// YesNo plus a free-text entry, seven options in all. The text entry belongs to the scale, so
// structure() compares it as part of the list and not through PlannedItem::freeText.
const QStringList YesNoWhy{"да",  "скорее да, чем нет",   "и да, и нет",  "скорее нет, чем да",
                           "нет", "затрудняюсь ответить", "Текст|Почему?"};
// Both entries ask for text. That breaks the rule for own options, where at most the last one may
// do so, and is why this pair is planned as a scale.
const QStringList Location{"Текст|в городе (каком?)", "Текст|в муниципальном районе (каком?)"};
// The three answers begin with a capital letter, unlike the other scales, and have no undecided
// entry. childPlan() uses this list for its ten items.
const QStringList Child{"Да", "Иногда", "Нет"};

// Expected Choices value wherever a plan sets no other. Only the ranking and matrix items replace
// it, since their choices are ranks or ratings.
const QString CheckBoxes = QStringLiteral("Да|Нет");
// One rank fewer than the ranking has options: nine options go with ranks 1 to 8, the ninth being
// the free-text one.
const QString Ranks8 = QStringLiteral("1|2|3|4|5|6|7|8");
// For the preschool ranking of eight options, where the free-text one again takes the place beyond
// the last rank.
const QString Ranks7 = QStringLiteral("1|2|3|4|5|6|7");
// The ratings offered for a matrix. They form the Choices of the item, separated by "|", while its
// options hold the characteristics to be rated.
const QString Importance = QStringLiteral(
    "очень важно|важно|в зависимости от ситуации|не важно|совершенно не важно|затрудняюсь ответить");

// Serves in three ways: as a whole comment, as the second line of a pair's comment after its
// lead-in, and at the end of the Text for Hint::LeadInText.
const QString MultiHint = QStringLiteral("(можно выбрать несколько вариантов ответа)");
const QString ThreeHint = QStringLiteral("(можно выбрать не более трех вариантов ответа)");
// Same limit as ThreeHint, but with "3-х" in digits. preschoolPlan() starts from this form and
// switches code 14 to the one in words.
const QString ThreeHintDigits = QStringLiteral("(можно выбрать не более 3-х вариантов ответа)");
// Compared character by character, so the missing blank after the first number and the doubled
// blank before the 8 count. RankHint8Spaced differs from it in just these two places.
const QString RankHint8 = QStringLiteral(
    "(расставьте все положения по степени значимости от 1(наиболее значимое) до  8 (наименее "
    "значимое)");
const QString RankHint8Spaced = QStringLiteral(
    "(расставьте все положения по степени значимости от 1 (наиболее значимое) до 8 (наименее "
    "значимое)");
const QString RankHint7 = QStringLiteral(
    "(расставьте все положения по степени значимости от 1 (наиболее значимое) до 7 (наименее "
    "значимое))");
// Unlike ExclusiveHintSpaced it has no blank before "(несколько)". Code 13 expects it with a colon
// added, codes 12, 14 and 16 to 18 without.
const QString ExclusiveHint = QStringLiteral(
    "Ответьте либо \"нет\", либо выберите один(несколько) вариантов с ответом \"да\"");
const QString ExclusiveHintSpaced = QStringLiteral(
    "Ответьте либо \"нет\", либо выберите один (несколько) вариантов с ответом \"да\"");
// Belongs to the label line of the closing location item, before the two carriage returns, and not
// to the wording after them. In general education it is the whole label line.
const QString AboutYourself =
    QStringLiteral("В заключение просим Вас сообщить некоторые данные о себе.");

// The part before "|" marks an option that asks for text. structure() looks for "Текст" to tell
// such options from plain ones.
const QString Other = QStringLiteral("Текст|другое");
// Closes the lists of kind '6', whose other options after the first begin with "да, ". Here that
// beginning stands behind the "Текст|" mark, so the prefix check stops one option earlier.
const QString OtherYes = QStringLiteral("Текст|да, другое");

// The copies of the scales in the parent version of additional education
// keep the doubled and trailing blanks of their paper copy.
const QStringList YesNoLoose{"да",  "скорее да, чем  нет ", "и да, и нет ", "скорее нет, чем да",
                             "нет", "затрудняюсь ответить"};
// Carries its doubled blanks in the second and third entries and no trailing ones. YesNoLoose
// above has a single blank after "и" but trailing blanks, so the two lists are not
// interchangeable.
const QStringList YesNoLooseAnd{"да",  "скорее да, чем  нет", "и  да, и нет", "скорее нет, чем да",
                                "нет", "затрудняюсь ответить"};
const QStringList YesNoLooseAndTrailing{"да",
                                        "скорее да, чем  нет ",
                                        "и  да, и нет ",
                                        "скорее нет, чем да",
                                        "нет",
                                        "затрудняюсь ответить"};

} // namespace

// How an item's Comment is made.
enum class Hint {
    None,       // empty
    Exact,      // exactly the planned hint
    Pair,       // the planned lead-in, a carriage return, MultiHint
    // Planned for one item only, index 19 of code 12. Its comment is the lead-in alone, and the
    // hint about several answers has to be sought at the end of the Text.
    LeadInText, // exactly the planned lead-in; MultiHint closes the Text after one carriage return
};

// One row of a questionnaire's plan.
struct PlannedItem
{
    // Row number in QuestionTable, counted from 0. It also has to equal the item's position in the
    // plan, because setScale(), setLeadIns() and the direct changes address items as plan[index].
    int index = 0;
    QString label; // "9а": the label line reads "Вопрос 9а."
    // A single character here, a string in the table row; structure() converts it before
    // comparing. Pairs use '2' for the first part and '5' for the second.
    char kind = '1';
    // Number of filled options expected, free-text ones included. Changing the scale or freeText
    // of an item later does not adjust it.
    int options = 0;
    // When set, structure() compares the complete list and then returns, so freeText and the
    // checks for own options play no part.
    QStringList scale; // the options when they are a scale; empty for own options
    QString freeText;  // own options: the last one when it asks for text, else empty
    Hint comment = Hint::None;
    QString hint; // the hint, or the lead-in of a pair
    // The helpers below fill this struct by position. A new field has to go at the end, or their
    // brace lists would put values into the wrong members.
    QString choices = CheckBoxes;
    // Empty selects the default "Вопрос <label>.". Setting it replaces the whole first line, so
    // the number and the period have to be written out again where they are wanted.
    QString labelLine; // set where the label line is not "Вопрос <label>."
};
// Lets a PlannedItem travel through a test data column. The macro specialises a Qt template, so it
// has to stand at global scope, outside the unnamed namespaces, and after the complete type.
Q_DECLARE_METATYPE(PlannedItem)

using Plan = std::vector<PlannedItem>;

namespace {

// For items that offer a ready-made scale. The count comes from the list: YesNo gives 6, YesNoWhy
// 7, Location 2 and Child 3.
PlannedItem scaled(int index, const QString &label, const QStringList &scale)
{
    return {index, label, '1', int(scale.size()), scale, {}, Hint::None, {}, CheckBoxes, {}};
}

// For items with their own answers, of which the plan knows the number, the text of a free-text
// last option and the hint, but not the remaining wording.
PlannedItem own(int index, const QString &label, char kind, int options, const QString &freeText,
                const QString &hint = QString())
{
    // Leaving out the hint is itself an expectation: structure() then requires an empty comment
    // and does not skip the check.
    const Hint comment = hint.isEmpty() ? Hint::None : Hint::Exact;
    return {index, label, kind, options, {}, freeText, comment, hint, CheckBoxes, {}};
}

// One half of a question split by stance. Only the lead-in is passed, because structure() adds the
// carriage return and MultiHint when it compares; the last option is planned as the plain
// "другое".
PlannedItem pair(int index, const QString &label, char kind, int options, const QString &leadIn)
{
    return {index, label, kind, options, {}, Other, Hint::Pair, leadIn, CheckBoxes, {}};
}

// The ranking opens a plan, so index 0 and label "1" are fixed. Options and ranks are passed
// separately because their numbers differ by one.
PlannedItem ranking(int options, const QString &freeText, const QString &ranks, const QString &hint)
{
    return {0, "1", '4', options, {}, freeText, Hint::Exact, hint, ranks, {}};
}

// The empty freeText matters: structure() then rejects a matrix in which some row asks for text.
PlannedItem matrix(int index, const QString &label, int options)
{
    return {index, label, '3', options, {}, QString(), Hint::None, QString(), Importance, {}};
}

// Swaps the expected scale and leaves options as it was, so the new list needs the old length. For
// example, index 32 of code 10 gets a list of seven, matching the seven counted from YesNoWhy.
void setScale(Plan &plan, std::initializer_list<int> indices, const QStringList &scale)
{
    for (int index : indices)
        plan[index].scale = scale;
}

// Replaces only the lead-in; the comment mode stays. For Hint::Pair the new text has to end in a
// colon and must not contain MultiHint, which is added at comparison.
void setLeadIns(Plan &plan, std::initializer_list<std::pair<int, QString>> leadIns)
{
    for (const auto &[index, leadIn] : leadIns)
        plan[index].hint = leadIn;
}

// Codes 10-12: parent, staff, pupil of additional education.
Plan additionalPlan(int code)
{
    // The 35 items carry only 32 numbers, because three questions are split into parts а and б.
    // Labels therefore drift against indices: index 1 is "2", index 10 is "10" after the first
    // pair, and index 34 is "32" after the third.
    Plan plan{
        ranking(9, "Текст|другое(указать)", Ranks8, RankHint8),
        scaled(1, "2", Level),
        own(2, "3", '8', 9, Other, ThreeHint),
        scaled(3, "4", YesNo),
        scaled(4, "5", Conditions),
        scaled(5, "6", Agreement),
        scaled(6, "7", YesNo),
        scaled(7, "8", Agreement),
        pair(8, "9а", '2', 5, "- такое взаимодействие необходимо, так как:"),
        pair(9, "9б", '5', 5, "- такое взаимодействие не нужно, так как:"),
        scaled(10, "10", Agreement),
        pair(11, "11а", '2', 5,
             "-подготовка к выбору будущей профессиональной деятельности в ОДО необходима, так "
             "как в ОДО Ваш ребёнок имеет возможность:"),
        pair(12, "11б", '5', 5,
             "- подготовка к выбору будущей профессиональной деятельности в ОДО не нужна, так "
             "как:"),
        scaled(13, "12", YesNo),
        scaled(14, "13", Agreement),
        own(15, "14", '2', 6, Other, MultiHint),
        scaled(16, "15", Agreement),
        own(17, "16", '2', 6, Other, MultiHint),
        scaled(18, "17", Agreement),
        pair(19, "18а", '2', 5, "-поддерживаю, так как инновации:"),
        pair(20, "18б", '5', 5, "-не поддерживаю, так как инновации:"),
        own(21, "19", '6', 8, OtherYes, ExclusiveHintSpaced),
        scaled(22, "20", YesNo),
        scaled(23, "21", Agreement),
        scaled(24, "22", QualityFeminine),
        scaled(25, "23", LevelShort),
        scaled(26, "24", YesNo),
        matrix(27, "25", 16),
        scaled(28, "26", YesNo),
        scaled(29, "27", Quality),
        scaled(30, "28", YesNo),
        scaled(31, "29", YesNo),
        scaled(32, "30", YesNoWhy),
        scaled(33, "31", YesNo),
        scaled(34, "32", Location),
    };
    // The label line runs on into the introduction. Without this entry structure() would look for
    // two carriage returns directly after "Вопрос 32.".
    plan[34].labelLine = "Вопрос 32. " + AboutYourself;

    // The base plan is adjusted per version. Items not named in a branch keep the base values, so
    // a change above reaches the three versions except where one overrides it here.
    if (code == 10) {
        // Two blanks stand between the period and the carriage returns. The comparison covers
        // label line and carriage returns together, so they cannot be left out; labelOf() trims
        // them when it needs the bare label.
        plan[19].labelLine = "Вопрос 18а.  ";
        plan[20].labelLine = "Вопрос 18б.  ";
        // Index 13 also uses the yes-no scale but is left out on purpose of this group: its
        // options have no stray blanks and stay with YesNo.
        setScale(plan, {3, 6}, YesNoLoose);
        // Trailing blanks on the first three answers only.
        setScale(plan, {7},
                 {"полностью согласен ", "в основном согласен ", "частично согласен ",
                  "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"});
        // Just the second answer ends in a blank here. Indices 5 and 23 keep the plain Agreement
        // list.
        setScale(plan, {10, 14},
                 {"полностью согласен", "в основном согласен ", "частично согласен",
                  "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"});
        // The first answer has a trailing blank, and the second a doubled blank inside instead of
        // one at its end.
        setScale(plan, {16},
                 {"полностью согласен ", "в основном  согласен", "частично согласен",
                  "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"});
        // Trailing blanks on the first, second and fifth answers.
        setScale(plan, {18},
                 {"полностью согласен ", "в основном согласен ", "частично согласен",
                  "в основном не согласен", "полностью не согласен ", "затрудняюсь ответить"});
        setScale(plan, {22, 26}, YesNoLooseAnd);
        setScale(plan, {28, 30}, YesNoLooseAndTrailing);
        setScale(plan, {29},
                 {"отличное ", "хорошее ", "удовлетворительное", "неудовлетворительное",
                  "недопустимое", "затрудняюсь ответить"});
        // Index 31 has its stray blanks in the second answer alone, which none of the shared loose
        // lists matches.
        setScale(plan, {31},
                 {"да", "скорее да, чем  нет ", "и да, и нет", "скорее нет, чем да", "нет",
                  "затрудняюсь ответить"});
        // Repeats the closing "Текст|Почему?" because the whole list is replaced, and the planned
        // count of seven has to stay true.
        setScale(plan, {32},
                 {"да", "скорее да, чем  нет", "и да, и нет ", "скорее нет, чем да", "нет",
                  "затрудняюсь ответить", "Текст|Почему?"});
        setScale(plan, {33},
                 {"да", "скорее да, чем  нет", "и да, и нет ", "скорее нет, чем да", "нет",
                  "затрудняюсь ответить"});
    } else if (code == 11) {
        // The same meaning as in the base plan with a blank before the bracket. The option count
        // of nine is unaffected.
        plan[0].freeText = "Текст|другое (указать)";
        plan[0].hint = RankHint8Spaced;
        setScale(plan, {7, 10, 14, 16, 18, 23}, AgreementPlural);
        // A different scale, not just another form of the same one: this item changes from
        // agreement to yes and no. Both have six entries, so the count still holds.
        setScale(plan, {5}, YesNo);
        // No period after the number in this version, so the default label line would not match.
        plan[18].labelLine = "Вопрос 17";
        // Indices 8 and 9 are missing here because the staff version keeps the base lead-ins, "-
        // такое взаимодействие ...". authoredTypography() exempts the same two rows from its dash
        // rule.
        setLeadIns(plan, {{11, "— подготовка к выбору будущей профессиональной деятельности в ОДО "
                               "необходима, так как в ОДО учащиеся имеют возможность:"},
                          {12, "— подготовка к выбору будущей профессиональной деятельности в ОДО "
                               "не нужна, так как:"},
                          {19, "-поддерживают, так как инновации:"},
                          {20, "-не поддерживают, так как инновации:"}});
    } else if (code == 12) {
        // Only the mode changes; the lead-in "-поддерживаю, так как инновации:" stays from the
        // base plan. The second part at index 20 remains an ordinary pair comment.
        plan[19].comment = Hint::LeadInText;
        plan[21].hint = ExclusiveHint;
        setLeadIns(plan, {{8, "— такая связь нужна, так как:"},
                          {9, "— такая связь не нужна, так как:"},
                          {11, "— готовиться к выбору профессии в ОДО нужно, так как в ОДО можно:"},
                          {12, "— готовиться к выбору профессии в ОДО не нужно, так как:"}});
    }
    return plan;
}

// Codes 13 and 14: parent and educator of preschool education.
Plan preschoolPlan(int code)
{
    // Two pairs, at indices 12 and 16, so 33 items carry 31 numbers. The last label, "31", is at
    // index 32.
    Plan plan{
        ranking(8, "Текст|Другое (указать)", Ranks7, RankHint7),
        scaled(1, "2", Level),
        own(2, "3", '8', 7, Other, ThreeHintDigits),
        scaled(3, "4", Agreement),
        scaled(4, "5", Conditions),
        scaled(5, "6", QualityFeminine),
        scaled(6, "7", YesNo),
        scaled(7, "8", Agreement),
        own(8, "9", '2', 6, Other, MultiHint),
        scaled(9, "10", Agreement),
        own(10, "11", '2', 6, Other, MultiHint),
        scaled(11, "12", Agreement),
        pair(12, "13а", '2', 6, "— считаю такое участие необходимым, так как:"),
        pair(13, "13б", '5', 6, "— считаю такое участие ненужным, так как:"),
        scaled(14, "14", YesNo),
        scaled(15, "15", Agreement),
        pair(16, "16а", '2', 6, "-поддерживаю, так как инновации:"),
        pair(17, "16б", '5', 6, "-не поддерживаю, так как инновации:"),
        scaled(18, "17", YesNo),
        scaled(19, "18", Agreement),
        scaled(20, "19", YesNo),
        own(21, "20", '2', 8, Other, MultiHint),
        scaled(22, "21", YesNo),
        own(23, "22", '2', 6, Other, MultiHint),
        own(24, "23", '6', 7, OtherYes, ExclusiveHint + ":"),
        scaled(25, "24", Agreement),
        scaled(26, "25", YesNo),
        matrix(27, "26", 14),
        scaled(28, "27", Quality),
        scaled(29, "28", YesNo),
        scaled(30, "29", YesNo),
        scaled(31, "30", YesNoWhy),
        scaled(32, "31", Location),
    };
    // This label line and the one at index 30 have no period after the number. Code 14 shares the
    // first of them but not the second.
    plan[7].labelLine = "Вопрос 8";
    plan[30].labelLine = "Вопрос 29";
    plan[32].labelLine = "Вопрос 31. " + AboutYourself;

    if (code == 14) {
        // These are the items with the Agreement scale in the base plan, apart from index 25,
        // which moves to another scale in the next step.
        setScale(plan, {3, 7, 9, 11, 15, 19}, AgreementPlural);
        setScale(plan, {25}, YesNo);
        plan[2].hint = ThreeHint;
        // With no free text planned, structure() requires that the seventh option does not contain
        // "Текст". The count stays 7, and exactTexts() fixes the option itself as plain "другое".
        plan[2].freeText.clear();
        // Drops the colon that the base plan adds to this hint for code 13.
        plan[24].hint = ExclusiveHint;
        // Going back to an empty value restores the default, "Вопрос 29." with its period, in
        // place of the line set for both versions above.
        plan[30].labelLine.clear();
        setLeadIns(plan, {{12, "— считают такое участие необходимым, так как:"},
                          {13, "— считают такое участие ненужным, так как:"},
                          {16, "-поддерживают, так как инновации:"},
                          {17, "-не поддерживают, так как инновации:"}});
    }
    return plan;
}

// Code 15: the preschool child.
Plan childPlan()
{
    // No pairs here, so label and index keep a constant distance: index 0 is "1" and index 9 is
    // "10".
    Plan plan;
    for (int index = 0; index < 10; ++index)
        plan.push_back(scaled(index, QString::number(index + 1), Child));
    return plan;
}

// Codes 16-18: parent, teacher, pupil of general education.
Plan generalPlan(int code)
{
    // Of the 36 items, the last has no number and three questions are split, which leaves 32
    // numbers; "32" is at index 34. The first pair is uneven: part а has six options and part б
    // five.
    Plan plan{
        ranking(9, Other, Ranks8, RankHint8),
        scaled(1, "2", Level),
        own(2, "3", '8', 7, Other, ThreeHint),
        scaled(3, "4", Agreement),
        scaled(4, "5", QualityPlural),
        scaled(5, "6", YesNo),
        scaled(6, "7", QualityFeminine),
        scaled(7, "8", Conformity),
        scaled(8, "9", ConformityPlural),
        pair(9, "10а", '2', 6, "— считаю профильное обучение необходимым, так как оно:"),
        pair(10, "10б", '5', 5, "— считаю профильное обучение ненужным, так как:"),
        scaled(11, "11", Agreement),
        own(12, "12", '2', 6, Other, MultiHint),
        scaled(13, "13", Agreement),
        own(14, "14", '2', 6, Other, MultiHint),
        scaled(15, "15", Agreement),
        pair(16, "16а", '2', 5, "— считаю такое участие необходимым, так как оно:"),
        pair(17, "16б", '5', 5, "— считаю такое участие ненужным, так как:"),
        scaled(18, "17", Agreement),
        pair(19, "18а", '2', 6, "-поддерживаю, так как инновации:"),
        pair(20, "18б", '5', 6, "-не поддерживаю, так как инновации:"),
        scaled(21, "19", YesNo),
        scaled(22, "20", Quality),
        scaled(23, "21", Workload),
        scaled(24, "22", Agreement),
        own(25, "23", '1', 6, QString()),
        own(26, "24", '6', 8, OtherYes, ExclusiveHint),
        scaled(27, "25", YesNo),
        own(28, "26", '2', 8, Other, MultiHint),
        scaled(29, "27", Quality),
        matrix(30, "28", 14),
        scaled(31, "29", Quality),
        scaled(32, "30", YesNo),
        scaled(33, "31", YesNo),
        scaled(34, "32", YesNoWhy),
        scaled(35, QString(), Location),
    };
    // Its label is empty, so the default would read "Вопрос .". The introduction is the complete
    // label line instead.
    plan[35].labelLine = AboutYourself;

    // Only the staff version departs from the base plan. Codes 16 and 18 are expected to match it
    // as it stands, so a change above applies to both.
    if (code == 17) {
        setScale(plan, {3, 11, 13, 15, 18, 24}, AgreementPlural);
        setLeadIns(plan, {{9, "— считают профильное обучение необходимым, так как оно:"},
                          {10, "— считают профильное обучение ненужным, так как:"},
                          {16, "— считают такое участие необходимым, так как оно:"},
                          {17, "— считают такое участие ненужным, так как:"},
                          {19, "-поддерживают, так как инновации:"},
                          {20, "-не поддерживают, так как инновации:"}});
    }
    return plan;
}

// The ranges are open at both ends: a code below 10 would get the additional plan and one above 18
// the general plan. The caller, structure_data(), passes 10 to 18 only.
Plan planFor(int code)
{
    if (code <= 12)
        return additionalPlan(code);
    if (code <= 14)
        return preschoolPlan(code);
    if (code == 15)
        return childPlan();
    return generalPlan(code);
}

// Number of options, after checking that they fill Option1 upwards without gaps.
int filledOptions(const QuestionItem &row)
{
    // Counts up to the first empty option; the second loop then looks for a filled one behind it.
    // Options 1, 2 and 4 filled give count 2 and return -1, which no planned count equals, so a
    // gap fails the comparison.
    int count = 0;
    while (count < QuestionItem::OptionCount && !row.options[count].isEmpty())
        ++count;
    for (int n = count; n < QuestionItem::OptionCount; ++n) {
        if (!row.options[n].isEmpty())
            return -1;
    }
    return count;
}

// Skips empty options wherever they stand, so a gap would vanish from the list. Tests that compare
// the result with a planned list therefore check filledOptions() first.
QStringList optionList(const QuestionItem &row)
{
    QStringList list;
    for (const QString &option : row.options) {
        if (!option.isEmpty())
            list << option;
    }
    return list;
}

// A row filled only from its third option on also counts as not empty: filledOptions() returns -1
// for it, not 0.
bool isEmptyRow(const QuestionItem &row)
{
    return row.kind.isEmpty() && row.text.isEmpty() && row.comment.isEmpty()
           && row.choices.isEmpty() && filledOptions(row) == 0;
}

// "9б" from "Вопрос 9б." + CR + CR + wording.
QString labelOf(const QuestionItem &row)
{
    // Only the first line is looked at. A row whose first line does not begin with "Вопрос ", such
    // as the closing item of general education, gives an empty label.
    QString line = row.text.section(QLatin1Char('\r'), 0, 0);
    if (!line.startsWith(QStringLiteral("Вопрос ")))
        return QString();
    // Seven is the length of "Вопрос " with its blank. Trimming before the period is removed
    // matters: "18а.  " first becomes "18а." and then "18а". A line without a period, such as
    // "Вопрос 17", gives "17" as well.
    line = line.mid(7).trimmed();
    if (line.endsWith(QLatin1Char('.')))
        line.chop(1);
    return line;
}

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name with "_data". Every
// test creates its own QuestionTable, so no result depends on rows run before it; only the reload
// test loads twice into one table, because leftovers are its subject.
class TestSatisfactionContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogue_data();
    void catalogue();
    void structure_data();
    void structure();
    void exactTexts_data();
    void exactTexts();
    void questionnaire10AsGiven_data();
    void questionnaire10AsGiven();
    void authoredTypography_data();
    void authoredTypography();
    void pairsFollowTheirFirstPart_data();
    void pairsFollowTheirFirstPart();
    // Has no data slot, as it is a single scenario in a fixed order: the wider questionnaire
    // first, the narrower one second.
    void reloadLeavesNothingOfWiderMatrix();
};

void TestSatisfactionContent::catalogue_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("caption");
    // The number of items, not the last index. It has to agree with the length of the plan for the
    // same code, which structure() covers item by item.
    QTest::addColumn<int>("items");

    QTest::newRow("10") << 10 << "Удовлетворенность качеством дополнительного образования Родитель"
                        << 35;
    QTest::newRow("11") << 11 << "Удовлетворенность качеством дополнительного образования Педагог"
                        << 35;
    // The blank at the end of this caption is part of the expected text, as it is for code 18.
    QTest::newRow("12") << 12 << "Удовлетворенность качеством дополнительного образования учащиеся "
                        << 35;
    QTest::newRow("13") << 13 << "Удовлетворенность качеством дошкольного образования Родитель"
                        << 33;
    QTest::newRow("14") << 14 << "Удовлетворенность качеством дошкольного образования Воспитатель"
                        << 33;
    QTest::newRow("15") << 15 << "Удовлетворенность качеством дошкольного образования Воспитанник"
                        << 10;
    QTest::newRow("16") << 16 << "Удовлетворенность качеством общего образования Родители" << 36;
    QTest::newRow("17") << 17 << "Удовлетворенность качеством общего образования Педагог" << 36;
    QTest::newRow("18") << 18 << "Удовлетворенность качеством общего образования учащиеся " << 36;
}

void TestSatisfactionContent::catalogue()
{
    QFETCH(int, code);
    QFETCH(QString, caption);
    QFETCH(int, items);

    QuestionTable table;
    const std::optional<QString> loaded = table.load(code);
    // Comes before the caption is read: QVERIFY leaves the function on failure, so the empty
    // optional is not dereferenced.
    QVERIFY(loaded);
    QCOMPARE(*loaded, caption);
    // lastQuestion() is an index counted from 0, so 35 items must give 34.
    QCOMPARE(int(table.lastQuestion()), items - 1);
    for (int index = 0; index < items; ++index)
        QVERIFY2(!table.row(index).kind.isEmpty(), qPrintable(QString::number(index)));
    // The table has a fixed number of rows. Those behind the last question must be blank in every
    // field, or remains would look like further items.
    for (int index = items; index < QuestionTable::RowCount; ++index)
        QVERIFY2(isEmptyRow(table.row(index)), qPrintable(QString::number(index)));
}

void TestSatisfactionContent::structure_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<PlannedItem>("item");

    // One test row per planned item, 289 for the nine codes: 3 × 35, 2 × 33, 10 and 3 × 36. The
    // row name, such as "13/24", gives code and index, so a failure points directly at its item.
    for (int code = 10; code <= 18; ++code) {
        for (const PlannedItem &item : planFor(code))
            QTest::addRow("%d/%d", code, item.index) << code << item;
    }
}

void TestSatisfactionContent::structure()
{
    QFETCH(int, code);
    QFETCH(PlannedItem, item);

    QuestionTable table;
    table.load(code);
    const QuestionItem &row = table.row(item.index);

    QCOMPARE(row.kind, QString(QLatin1Char(item.kind)));
    // The plan's own line wins where one is set; otherwise the line is built from the label, so
    // "9а" becomes "Вопрос 9а.".
    const QString labelLine =
        item.labelLine.isEmpty() ? "Вопрос " + item.label + "." : item.labelLine;
    // Label line and wording are separated by exactly this sequence of two carriage returns.
    // pairsFollowTheirFirstPart() cuts the texts at the same place.
    QVERIFY2(row.text.startsWith(labelLine + "\r\r"), qPrintable(row.text));
    // Skips the label line and the two carriage returns after it. What is left must hold more than
    // blanks, so an item consisting of a label alone fails.
    QVERIFY(!row.text.mid(labelLine.size() + 2).trimmed().isEmpty());
    QCOMPARE(row.choices, item.choices);

    // Lines in these texts end in a carriage return only. A line feed in text, comment or options
    // fails, since labelOf() and the pair checks split at "\r".
    const QStringList fields = QStringList{row.text, row.comment} + optionList(row);
    for (const QString &field : fields)
        QVERIFY2(!field.contains(QLatin1Char('\n')), qPrintable(field));

    switch (item.comment) {
    case Hint::None:
        // QString treats null and empty as equal, so either kind of missing comment passes.
        QCOMPARE(row.comment, QString());
        break;
    case Hint::Exact:
        QCOMPARE(row.comment, item.hint);
        break;
    case Hint::Pair:
        // Checks the plan itself, so that a lead-in typed without its colon is reported as such
        // and not just as a differing comment.
        QVERIFY2(item.hint.endsWith(QLatin1Char(':')), qPrintable(item.hint));
        QCOMPARE(row.comment, item.hint + "\r" + MultiHint);
        break;
    case Hint::LeadInText:
        QCOMPARE(row.comment, item.hint);
        // The hint must close the Text on a line of its own, while the comment above is the
        // lead-in without any second line.
        QVERIFY2(row.text.endsWith("\r" + MultiHint), qPrintable(row.text));
        break;
    }

    const int count = filledOptions(row);
    // Stands before the comparisons of the list and the last option. A gap gives -1 and stops the
    // test here, and from this point on count can be taken as the planned number.
    QCOMPARE(count, item.options);
    // Scales end the test here, since they may hold free-text entries anywhere. Location asks for
    // text in its first option, which the loop for own options would reject.
    if (!item.scale.isEmpty()) {
        QCOMPARE(optionList(row), item.scale);
        return;
    }

    // Own options: only the planned one asks for text.
    for (int n = 1; n <= count; ++n) {
        // True only for the last option of an item with planned free text. With nine options
        // ending in "Текст|другое", that is n = 9, and n = 1 to 8 must be plain.
        const bool asksForText = n == count && !item.freeText.isEmpty();
        QVERIFY2(!row.option(n).trimmed().isEmpty(), qPrintable(QString::number(n)));
        // The equality works in both directions: a planned free-text option without the mark
        // fails, and so does a mark on an option that should be plain.
        QVERIFY2(row.option(n).contains(QStringLiteral("Текст")) == asksForText,
                 qPrintable(row.option(n)));
    }
    if (!item.freeText.isEmpty())
        QCOMPARE(row.option(count), item.freeText);
    // Answering "нет" excludes the others, so it must come first and the rest must begin with "да,
    // ". With eight options the loop covers 2 to 7; the eighth begins with "Текст|" and was
    // compared above.
    if (item.kind == '6') {
        QVERIFY2(row.option(1).startsWith(QStringLiteral("нет")), qPrintable(row.option(1)));
        for (int n = 2; n < count; ++n)
            QVERIFY2(row.option(n).startsWith(QStringLiteral("да, ")), qPrintable(row.option(n)));
    }
}

// The texts that a rule of the question screen or the result file relies on:
// free-text options, rank and rating lists, the blanks of the given texts.
void TestSatisfactionContent::exactTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field"); // "Text" (its beginning), "Choices" or "Option<n>"
    QTest::addColumn<QString>("expected");

    // Declared as a QString so that the literals in the rows below can be joined to it with "+".
    const QString aboutYourself = "В заключение просим Вас сообщить некоторые данные о себе.";
    QTest::newRow("10/0 own answer") << 10 << 0 << "Option9"
                                     << "Текст|другое(указать)";
    QTest::newRow("10/0 ranks") << 10 << 0 << "Choices"
                                << "1|2|3|4|5|6|7|8";
    // Contains two blanks before "нет" and one at the end. Both are easily lost when an editor or
    // a conversion tidies the text.
    QTest::newRow("10/3 doubled blank") << 10 << 3 << "Option2"
                                        << "скорее да, чем  нет ";
    QTest::newRow("10/19 label blanks") << 10 << 19 << "Text"
                                        << "Вопрос 18а.  \r\r";
    QTest::newRow("10/20 label blanks") << 10 << 20 << "Text"
                                        << "Вопрос 18б.  \r\r";
    // The sixteenth option is the last of the widest matrix, so a table or loader that stopped
    // short would show up here.
    QTest::newRow("10/27 last row")
        << 10 << 27 << "Option16"
        << "учет интересов, потребностей, особенностей каждого учащегося";
    QTest::newRow("10/27 ratings")
        << 10 << 27 << "Choices"
        << "очень важно|важно|в зависимости от ситуации|не важно|совершенно не важно|затрудняюсь ответить";
    // The two carriage returns at the end show that the introduction belongs to the label line and
    // that the wording starts only after it.
    QTest::newRow("10/34 label continues") << 10 << 34 << "Text"
                                           << "Вопрос 32. " + aboutYourself + "\r\r";
    QTest::newRow("10/34 city") << 10 << 34 << "Option1"
                                << "Текст|в городе (каком?)";
    QTest::newRow("10/34 district") << 10 << 34 << "Option2"
                                    << "Текст|в муниципальном районе (каком?)";
    // Set against the next row: the same option asks for text in the parent version and is plain
    // in the staff version.
    QTest::newRow("13/2 other asks for text") << 13 << 2 << "Option7"
                                              << "Текст|другое";
    QTest::newRow("14/2 other is plain") << 14 << 2 << "Option7"
                                         << "другое";
    // In general education the closing item begins directly with the introduction, without
    // "Вопрос" and a number, in all three versions.
    for (int code : {16, 17, 18})
        QTest::addRow("%d/35 no label", code) << code << 35 << "Text" << aboutYourself + "\r\r";
}

void TestSatisfactionContent::exactTexts()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    QuestionTable table;
    table.load(code);
    const QuestionItem &row = table.row(index);
    // Text is compared by its beginning only, because the wording follows. Choices and options
    // must match completely. A name such as "Option16" is cut after its sixth character, leaving
    // 16, and option() counts from 1.
    if (field == "Text")
        QVERIFY2(row.text.startsWith(expected), qPrintable(row.text));
    else if (field == "Choices")
        QCOMPARE(row.choices, expected);
    else
        QCOMPARE(row.option(field.mid(6).toInt()), expected);
}

// The parent version of additional education, the worked example of the
// family, every field of every item as given.
void TestSatisfactionContent::questionnaire10AsGiven_data()
{
    // The values are written out in full and do not use the constants above, so a mistake in a
    // shared scale or hint cannot hide in both places. There are 35 rows, one for each index from
    // 0 to 34.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("choices");
    QTest::addColumn<QStringList>("options");

    // The wording keeps its doubled blank and a spaced hyphen. Such spots are the reason code 10
    // stays out of authoredTypography().
    QTest::newRow("0")
        << 0 << "4"
        << QStringLiteral(
               "Вопрос 1.\r\rВ Вашем представлении качественное дополнительное образование для  ребенка - это образование, которое:")
        << QStringLiteral(
               "(расставьте все положения по степени значимости от 1(наиболее значимое) до  8 (наименее значимое)")
        << QStringLiteral("1|2|3|4|5|6|7|8")
        << QStringList{
               "позволяет занять  свободное время",
               "помогает найти друзей по интересам",
               "даёт новые знания, умения, навыки",
               "помогает найти интересное увлечение, хобби",
               "даёт возможность проявить свои творческие способности и таланты",
               "формирует культуру здорового и безопасного образа жизни, укрепляет здоровье",
               "готовит к выбору будущей профессиональной деятельности",
               "формирует общую культуру",
               "Текст|другое(указать)"};
    QTest::newRow("1")
        << 1 << "1"
        << QStringLiteral(
               "Вопрос 2.\r\rКак бы Вы в целом оценили  уровень профессионализма педагогов ОДО, где занимается Ваш ребенок:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"высокий",         "довольно высокий", "на среднем уровне",
                       "довольно низкий", "низкий",           "затрудняюсь ответить"};
    QTest::newRow("2")
        << 2 << "8"
        << QStringLiteral(
               "Вопрос 3.\r\rЧто, по Вашему мнению, в первую очередь определяет профессионализм педагога ОДО:")
        << QStringLiteral("(можно выбрать не более трех вариантов ответа)")
        << QStringLiteral("Да|Нет")
        << QStringList{
               "компетентность в вопросах обучения, воспитания, развития, укрепления здоровья детей",
               "высокий уровень достижений учащихся",
               "владение ИКТ и другими современными технологиями",
               "умение взаимодействовать с детьми, поддерживать в коллективе деловую, доброжелательную атмосферу",
               "умение выстраивать партнерское взаимодействие с родителями",
               "поддержка индивидуальности, самостоятельности и инициативы учащихся в различных видах деятельности",
               "наличие профессиональных достижений педагога",
               "общая культура",
               "Текст|другое"};
    // The second and third answers end in a blank and the second also has a doubled one inside,
    // the pattern planned as YesNoLoose.
    QTest::newRow("3")
        << 3 << "1"
        << QStringLiteral(
               "Вопрос 4.\r\rСчитаете ли Вы, что ОДО, имеет хорошую материально-техническую базу (оборудованные помещения, оснащенность материалами, инструментами, компьютерной техникой, обеспечение качественной интернет-связью и др.):")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"да",  "скорее да, чем  нет ", "и да, и нет ", "скорее нет, чем да",
                       "нет", "затрудняюсь ответить"};
    QTest::newRow("4")
        << 4 << "1"
        << QStringLiteral(
               "Вопрос 5.\r\rКаковы, на Ваш взгляд, санитарно-гигиенические условия в ОДО, где занимается Ваш ребенок:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"очень хорошие",        "хорошие",      "удовлетворительные",
                       "неудовлетворительные", "недопустимые", "затрудняюсь ответить"};
    QTest::newRow("5")
        << 5 << "1"
        << QStringLiteral(
               "Вопрос 6.\r\rСогласны ли Вы с тем, что занятия в ОДО позволили Вашему ребенку развить свои таланты и способности:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"полностью согласен",     "в основном согласен",   "частично согласен",
                       "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"};
    QTest::newRow("6")
        << 6 << "1"
        << QStringLiteral(
               "Вопрос 7.\r\rСпособствуют ли занятия в ОДО более успешному вхождению Вашего ребенка  в социальную среду, более уверенному и свободному его  поведению в различных жизненных ситуациях:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"да",  "скорее да, чем  нет ", "и да, и нет ", "скорее нет, чем да",
                       "нет", "затрудняюсь ответить"};
    QTest::newRow("7")
        << 7 << "1"
        << QStringLiteral(
               "Вопрос 8.\r\rСогласны ли Вы с тем, что получаемое Вашим ребенком дополнительное образование связано с  профильным обучением в школе:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"полностью согласен ",    "в основном согласен ",  "частично согласен ",
                       "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"};
    // The comment is written as one string: lead-in, a single carriage return, then the hint.
    // structure() puts the same value together from its two parts.
    QTest::newRow("8")
        << 8 << "2"
        << QStringLiteral(
               "Вопрос 9а.\r\rВыскажите Ваше мнение о необходимости взаимодействия общего и дополнительного образования в реализации профильного обучения")
        << QStringLiteral(
               "- такое взаимодействие необходимо, так как:\r(можно выбрать несколько вариантов ответа)")
        << QStringLiteral("Да|Нет")
        << QStringList{
               "ДО обеспечивает  углубленное  изучение  отдельных предметов программы школьного образования",
               "ДО дает возможность учащимся реализовать себя в  соответствии с  индивидуальными способностями, склонностями, потребностями",
               "ДО расширяет возможность получения жизненного опыта (обеспечивает социализацию)",
               "ДО обеспечивает подготовку выпускников объединения к дальнейшему обучению",
               "Текст|другое"};
    // Repeats the wording of part а word for word; only the label, the lead-in and the options
    // differ.
    QTest::newRow("9")
        << 9 << "5"
        << QStringLiteral(
               "Вопрос 9б.\r\rВыскажите Ваше мнение о необходимости взаимодействия общего и дополнительного образования в реализации профильного обучения")
        << QStringLiteral(
               "- такое взаимодействие не нужно, так как:\r(можно выбрать несколько вариантов ответа)")
        << QStringLiteral("Да|Нет")
        << QStringList{
               "профиль связан с выбором профессии, а в ОДО реализуются потребности в общении",
               "профиль связан с выбором профессии, а в ОДО учащиеся   раскрывают свои  творческие способности",
               "профиль связан с выбором профессии, а в ОДО учащиеся   проводят свой досуг",
               "профиль связан с выбором профессии, а в ОДО учащиеся  реализуют свои потребности в здоровом образе жизни",
               "Текст|другое"};
    QTest::newRow("10")
        << 10 << "1"
        << QStringLiteral(
               "Вопрос 10.\r\rСогласны ли Вы с тем, что занятия в ОДО обеспечивают подготовку Вашего ребенка к выбору будущей профессиональной деятельности:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"полностью согласен",     "в основном согласен ",  "частично согласен",
                       "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"};
    // This lead-in begins with a hyphen and no blank, while that of part б has one. "ребёнок" is
    // spelled with "ё" here and with "е" elsewhere in the questionnaire.
    QTest::newRow("11")
        << 11 << "2"
        << QStringLiteral(
               "Вопрос 11а.\r\rВыскажите Ваше мнение о необходимости подготовки к выбору будущей профессиональной деятельности в ОДО")
        << QStringLiteral(
               "-подготовка к выбору будущей профессиональной деятельности в ОДО необходима, так как в ОДО Ваш ребёнок имеет возможность:\r(можно выбрать несколько вариантов ответа)")
        << QStringLiteral("Да|Нет")
        << QStringList{"расширить свои знания о мире профессий",
                       "узнать о своих способностях в определенной профессии",
                       "попробовать свои силы в той или иной профессии",
                       "приобрести свой практический опыт в той или иной профессии",
                       "Текст|другое"};
    QTest::newRow("12")
        << 12 << "5"
        << QStringLiteral(
               "Вопрос 11б.\r\rВыскажите Ваше мнение о необходимости подготовки к выбору будущей профессиональной деятельности в ОДО")
        << QStringLiteral(
               "- подготовка к выбору будущей профессиональной деятельности в ОДО не нужна, так как:\r(можно выбрать несколько вариантов ответа)")
        << QStringLiteral("Да|Нет")
        << QStringList{
               "у учащихся в объединении разные цели прихода в ОДО",
               "содержание программ в ОДО не связано с подготовкой к выбору будущей профессиональной деятельности",
               "в ОДО не созданы материально-технические условия для знакомства с миром профессий",
               "уровень профессионализма педагогов не позволяет осуществлять подготовку к выбору будущей профессиональной деятельности",
               "Текст|другое"};
    // The one yes-no item of this questionnaire without stray blanks, so it must not be brought
    // into line with its neighbours.
    QTest::newRow("13")
        << 13 << "1"
        << QStringLiteral(
               "Вопрос 12.\r\rДостаточны ли, на Ваш взгляд, возможности для самореализации учащихся, предоставляемые Вашей ОДО (участие и победы в соревнованиях, конкурсах, фестивалях, смотрах):")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"да",  "скорее да, чем нет",  "и да, и нет", "скорее нет, чем да",
                       "нет", "затрудняюсь ответить"};
    QTest::newRow("14")
        << 14 << "1"
        << QStringLiteral(
               "Вопрос 13.\r\rСогласны ли Вы с тем, что отношения между учащимися и педагогами влияют на качество получаемого дополнительного образования в ОДО, где занимается Ваш ребенок:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"полностью согласен",     "в основном согласен ",  "частично согласен",
                       "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"};
    // The undecided answer stands fifth and the free-text one after it, because an option that
    // asks for text has to be the last of an own list.
    QTest::newRow("15")
        << 15 << "2"
        << QStringLiteral(
               "Вопрос 14.\r\rНа Ваш взгляд, отношения между учащимися и педагогами в ОДО чаще всего:")
        << QStringLiteral("(можно выбрать несколько вариантов ответа)") << QStringLiteral("Да|Нет")
        << QStringList{
               "строятся на основе уважения и сотрудничества",
               "ограничиваются только учебными вопросами",
               "характеризуются равнодушием: педагоги не интересуют моего ребенка, а он не интересует их",
               "чаще всего носят конфликтный характер",
               "затрудняюсь ответить",
               "Текст|другое"};
    QTest::newRow("16")
        << 16 << "1"
        << QStringLiteral(
               "Вопрос 15.\r\rСогласны ли Вы с тем, что отношения между учащимися влияют на качество получаемого дополнительного образования  в ОДО, где занимается Ваш ребенок:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"полностью согласен ",    "в основном  согласен",  "частично согласен",
                       "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"};
    QTest::newRow("17")
        << 17 << "2"
        << QStringLiteral(
               "Вопрос 16.\r\rНа Ваш взгляд, отношения между учащимися в коллективе чаще всего:")
        << QStringLiteral("(можно выбрать несколько вариантов ответа)") << QStringLiteral("Да|Нет")
        << QStringList{"строятся  на основе уважения, взаимопонимания",
                       "доброжелательные, дружеские",
                       "безразличные, каждый сам по себе",
                       "натянутые, конфликтные",
                       "затрудняюсь ответить",
                       "Текст|другое"};
    QTest::newRow("18")
        << 18 << "1"
        << QStringLiteral(
               "Вопрос 17.\r\rСогласны ли Вы с тем, что применение  инноваций (нововведений) в ОДО способствует повышению качества образования:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"полностью согласен ",    "в основном согласен ",   "частично согласен",
                       "в основном не согласен", "полностью не согласен ", "затрудняюсь ответить"};
    // The two blanks after the period belong to the given text; part б has them as well.
    QTest::newRow("19")
        << 19 << "2"
        << QStringLiteral("Вопрос 18а.  \r\rОпределите свое отношение к внедрению инноваций в ОДО:")
        << QStringLiteral(
               "-поддерживаю, так как инновации:\r(можно выбрать несколько вариантов ответа)")
        << QStringLiteral("Да|Нет")
        << QStringList{"способствуют повышению уровня знаний, необходимых в современной жизни",
                       "способствуют повышению профессионального мастерства педагога",
                       "способствуют повышению престижа ОДО",
                       "развивают творчество педагога и учащихся", "Текст|другое"};
    QTest::newRow("20")
        << 20 << "5"
        << QStringLiteral("Вопрос 18б.  \r\rОпределите свое отношение к внедрению инноваций в ОДО:")
        << QStringLiteral(
               "-не поддерживаю, так как инновации:\r(можно выбрать несколько вариантов ответа)")
        << QStringLiteral("Да|Нет")
        << QStringList{"негативно влияют на состояние здоровья", "вызывают  перегрузку",
                       "снижают интерес к образовательному процессу",
                       "способствуют повышению требований со стороны педагогов", "Текст|другое"};
    // Only here does a list start with a "нет" that excludes the rest. The hint has a blank before
    // "(несколько)".
    QTest::newRow("21")
        << 21 << "6"
        << QStringLiteral(
               "Вопрос 19.\r\rИспытывает ли Ваш ребенок  трудности, обучаясь  в организации дополнительного образования, если да, то какие:")
        << QStringLiteral(
               "Ответьте либо \"нет\", либо выберите один (несколько) вариантов с ответом \"да\"")
        << QStringLiteral("Да|Нет")
        << QStringList{"нет, не испытывает",
                       "да, высокая нагрузка",
                       "да, высокие  требования со стороны педагогов",
                       "да, ухудшение состояния здоровья",
                       "да, трудности в общении с педагогами",
                       "да, трудности в общении с товарищами",
                       "да, снижение интереса к занятиям",
                       "Текст|да, другое"};
    QTest::newRow("22")
        << 22 << "1"
        << QStringLiteral(
               "Вопрос 20.\r\rСпособствуют ли, по Вашему мнению, применяемые педагогами Вашей ОДО современные образовательные технологии, методы обучения и воспитания повышению качества дополнительного образования:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"да",  "скорее да, чем  нет", "и  да, и нет", "скорее нет, чем да",
                       "нет", "затрудняюсь ответить"};
    QTest::newRow("23")
        << 23 << "1"
        << QStringLiteral(
               "Вопрос 21.\r\rСогласны ли Вы с тем, что в ОДО имеются возможности для формирования у Вашего ребенка культуры здорового и безопасного образа жизни, укрепления здоровья:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"полностью согласен",     "в основном согласен",   "частично согласен",
                       "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"};
    QTest::newRow("24")
        << 24 << "1"
        << QStringLiteral(
               "Вопрос 22.\r\rКак бы Вы оценили организацию отдыха и оздоровления детей в период школьных каникул в ОДО, где учится Ваш ребенок:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"отличная",           "хорошая",
                       "удовлетворительная", "неудовлетворительная",
                       "недопустимая",       "затрудняюсь ответить"};
    QTest::newRow("25")
        << 25 << "1"
        << QStringLiteral(
               "Вопрос 23.\r\rОцените уровень своей информированности о различных сторонах жизни ОДО, которую посещает Ваш ребенок:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"высокий",         "довольно высокий", "средний",
                       "довольно низкий", "низкий",           "затрудняюсь ответить"};
    QTest::newRow("26")
        << 26 << "1"
        << QStringLiteral(
               "Вопрос 24.\r\rУчитывают ли педагоги Вашей ОДО интересы, потребности, индивидуальные особенности Вашего ребенка:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"да",  "скорее да, чем  нет", "и  да, и нет", "скорее нет, чем да",
                       "нет", "затрудняюсь ответить"};
    // Characteristics are the options and ratings are the choices, the reverse of what one might
    // expect from the other items. No hint is set.
    QTest::newRow("27")
        << 27 << "3"
        << QStringLiteral(
               "Вопрос 25.\r\rОцените, пожалуйста, важность каждой из предложенных характеристик качественного дополнительного образования:")
        << QString()
        << QStringLiteral(
               "очень важно|важно|в зависимости от ситуации|не важно|совершенно не важно|затрудняюсь ответить")
        << QStringList{
               "профессионализм  педагогов",
               "хорошая мат.-тех. база (оборуд.помещения, оснащенность материалами, инструментами, комп.техникой, обеспеч. качеств.интернет-связью и др.)",
               "соблюдение санитарно-гигиенических условий",
               "возможность развития талантов и способностей",
               "возможность подготовки к успешному взаимодействию с социальной средой",
               "взаимосвязь со школьным образованием в реализации профильного обучения",
               "возможность подготовки к выбору будущей профессиональной деятельности",
               "возможности для самореализации учащихся (участие и победы в соревнованиях, конкурсах, фестивалях, смотрах)",
               "внедрение инноваций (нововведений)",
               "использование современных образовательных технологий, методов обучения и воспитания",
               "взаимоотношения с педагогами",
               "взаимоотношения между учащимися",
               "возможности для формирования культуры здорового и безопасного образа жизни, укрепления здоровья",
               "организация отдыха и оздоровления в период школьных каникул",
               "информированность о деятельности ОДО",
               "учет интересов, потребностей, особенностей каждого учащегося"};
    QTest::newRow("28")
        << 28 << "1"
        << QStringLiteral(
               "Вопрос 26.\r\rОтвечает ли набор дополнительных образовательных услуг, предлагаемых в ОДО, Вашим потребностям и интересам Вашего ребенка:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"да",  "скорее да, чем  нет ", "и  да, и нет ", "скорее нет, чем да",
                       "нет", "затрудняюсь ответить"};
    // Blanks follow the first two answers only, which is why the plan gives this item a list of
    // its own.
    QTest::newRow("29")
        << 29 << "1"
        << QStringLiteral(
               "Вопрос 27.\r\rКак бы Вы оценили качество образования, которое дает ОДО Вашему ребенку:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"отличное ",          "хорошее ",
                       "удовлетворительное", "неудовлетворительное",
                       "недопустимое",       "затрудняюсь ответить"};
    QTest::newRow("30")
        << 30 << "1"
        << QStringLiteral(
               "Вопрос 28.\r\rУдовлетворены ли Вы качеством дополнительного образования, которое дает ОДО Вашему ребенку:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"да",  "скорее да, чем  нет ", "и  да, и нет ", "скорее нет, чем да",
                       "нет", "затрудняюсь ответить"};
    QTest::newRow("31")
        << 31 << "1"
        << QStringLiteral(
               "Вопрос 29.\r\rЕсли бы была возможность выбрать организацию дополнительного образования, выбрали  бы Вы данную ОДО еще раз:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"да",  "скорее да, чем  нет ", "и да, и нет", "скорее нет, чем да",
                       "нет", "затрудняюсь ответить"};
    // The question about reasons is an option in the list and not an item of its own, so seven
    // options are expected.
    QTest::newRow("32")
        << 32 << "1"
        << QStringLiteral(
               "Вопрос 30.\r\rРекомендовали бы Вы данную ОДО  знакомым для получения там качественного дополнительного образования:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"да",  "скорее да, чем  нет",  "и да, и нет ", "скорее нет, чем да",
                       "нет", "затрудняюсь ответить", "Текст|Почему?"};
    QTest::newRow("33")
        << 33 << "1"
        << QStringLiteral(
               "Вопрос 31.\r\rОбратились бы Вы данную ОДО, если бы у Вас и Вашего ребенка возникли новые образовательные или творческие потребности:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"да",  "скорее да, чем  нет", "и да, и нет ", "скорее нет, чем да",
                       "нет", "затрудняюсь ответить"};
    QTest::newRow("34")
        << 34 << "1"
        << QStringLiteral(
               "Вопрос 32. В заключение просим Вас сообщить некоторые данные о себе.\r\rВаша ОДО расположена:")
        << QString() << QStringLiteral("Да|Нет")
        << QStringList{"Текст|в городе (каком?)", "Текст|в муниципальном районе (каком?)"};
}

void TestSatisfactionContent::questionnaire10AsGiven()
{
    QFETCH(int, index);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, comment);
    QFETCH(QString, choices);
    QFETCH(QStringList, options);

    QuestionTable table;
    table.load(10);
    const QuestionItem &row = table.row(index);
    QCOMPARE(row.kind, kind);
    QCOMPARE(row.text, text);
    QCOMPARE(row.comment, comment);
    QCOMPARE(row.choices, choices);
    // Catches gaps, which optionList() would close up: a list with an empty option in the middle
    // could otherwise still compare equal.
    QCOMPARE(filledOptions(row), int(options.size()));
    QCOMPARE(optionList(row), options);
}

// The questionnaires after code 10 write a dash as "—", never as a spaced
// hyphen, and use no "ё" but the "даёт" of the statements to rank that the
// parent version of additional education has. They open every pair lead-in
// with a dash and a blank, "— считаю ...", except where the lead-in is given:
// the innovation pairs' "-поддерживаю", "-поддерживают" and their negations,
// and code 11's first pair, "- такое взаимодействие ...".
void TestSatisfactionContent::authoredTypography_data()
{
    QTest::addColumn<int>("code");
    // Starts at 11 because the texts of code 10 are kept as given, with their hyphens and their
    // "ё".
    for (int code = 11; code <= 18; ++code)
        QTest::addRow("%d", code) << code;
}

void TestSatisfactionContent::authoredTypography()
{
    QFETCH(int, code);

    QuestionTable table;
    table.load(code);
    for (int index = 0; index <= table.lastQuestion(); ++index) {
        const QuestionItem &row = table.row(index);
        const QStringList fields = QStringList{row.text, row.comment} + optionList(row);
        // Only the first item of codes 11 and 12 may use "даёт". A "ё" in any other word of that
        // item still fails.
        const bool copiesTheParentsRanking = code <= 12 && index == 0;
        for (const QString &field : fields) {
            // Needs a blank on both sides, so compound words such as "материально-техническая"
            // pass, and so does a hyphen that opens the field, as in "-поддерживаю".
            QVERIFY2(!field.contains(QStringLiteral(" - ")), qPrintable(field));
            // Works on a copy with the allowed word cut out, while the message shows the full
            // field.
            const QString spelled =
                copiesTheParentsRanking ? QString(field).remove(QStringLiteral("даёт")) : field;
            QVERIFY2(!spelled.contains(QStringLiteral("ё")), qPrintable(field));
        }
        // Part б is known by its own kind, part а only by the kind of the row after it: kind "2"
        // also occurs in items that belong to no pair. In code 13, row 12 qualifies through row
        // 13, and row 8 does not.
        const bool pairPart = row.kind == "5" || table.row(index + 1).kind == "5";
        // The exception matches the two lead-ins that additionalPlan() leaves unchanged for code
        // 11.
        if (!pairPart || (code == 11 && (index == 8 || index == 9)))
            continue;
        // Cuts off the hint after the carriage return. For index 19 of code 12 the comment has no
        // second line, and section() returns all of it.
        const QString leadIn = row.comment.section(QLatin1Char('\r'), 0, 0);
        const bool given = leadIn.endsWith(QStringLiteral(", так как инновации:"));
        // The shortened stems cover both "поддерживаю" and "поддерживают". Any lead-in other than
        // those on innovations has to begin with a dash and a blank.
        QVERIFY2(given ? leadIn.startsWith(QStringLiteral("-поддержива"))
                             || leadIn.startsWith(QStringLiteral("-не поддержива"))
                       : leadIn.startsWith(QStringLiteral("— ")),
                 qPrintable(row.comment));
    }
}

void TestSatisfactionContent::pairsFollowTheirFirstPart_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("pairs");

    for (int code = 10; code <= 18; ++code) {
        // Gives 3 for codes 10 to 12, 2 for 13 and 14, 0 for 15 and 3 for 16 to 18, the same
        // numbers of pairs as in the plans.
        const int pairs = code <= 12 ? 3 : code <= 14 ? 2 : code == 15 ? 0 : 3;
        QTest::addRow("%d", code) << code << pairs;
    }
}

// The pair warning cuts both labels from the texts, and the first part may
// stay unanswered only because a kind "5" item follows it. After the parent
// version of additional education, both parts share one wording that sends
// the respondent to the part of his stance, by the pair's own labels.
void TestSatisfactionContent::pairsFollowTheirFirstPart()
{
    QFETCH(int, code);
    QFETCH(int, pairs);

    QuestionTable table;
    table.load(code);
    int found = 0;
    // Begins at 1 because the loop reads the row before each second part. A kind "5" item at index
    // 0 would have no first part and is missed by found.
    for (int index = 1; index <= table.lastQuestion(); ++index) {
        const QuestionItem &second = table.row(index);
        if (second.kind != "5")
            continue;
        // Counted before the exception for code 10, so the number of pairs is checked for that
        // version too.
        ++found;
        const QuestionItem &first = table.row(index - 1);
        QCOMPARE(first.kind, QStringLiteral("2"));
        const QString label = labelOf(second);
        QVERIFY2(label.endsWith(QStringLiteral("б")), qPrintable(second.text));
        // Builds the partner's label from this one: "13б" loses its last letter and gains "а",
        // which gives "13а". The two rows must therefore share a number and not merely stand next
        // to each other.
        QCOMPARE(labelOf(first), label.chopped(1) + QStringLiteral("а"));
        if (code == 10)
            continue;
        // Everything after the label line, which for index 19 of code 12 includes the hint on a
        // further line.
        const QString wording = first.text.section(QStringLiteral("\r\r"), 1);
        // Takes the first line of the wording only, so a hint behind it does not disturb the
        // check. For the pair 9а and 9б the line must end in ", отметьте причины в вопросе 9а,
        // если нет — в вопросе 9б:".
        QVERIFY2(wording.section(QLatin1Char('\r'), 0, 0)
                     .endsWith(QStringLiteral(", отметьте причины в вопросе %1, если нет — в "
                                              "вопросе %2:")
                                   .arg(labelOf(first), label)),
                 qPrintable(wording));
        // Part б must equal the first line of part а and have nothing after it. Comparing with the
        // complete wording would fail where part а also carries the hint.
        QCOMPARE(second.text.section(QStringLiteral("\r\r"), 1),
                 wording.section(QLatin1Char('\r'), 0, 0));
    }
    // Without this count a questionnaire whose second parts had lost their kind would pass, since
    // the loop would find nothing to check.
    QCOMPARE(found, pairs);
}

void TestSatisfactionContent::reloadLeavesNothingOfWiderMatrix()
{
    QuestionTable table;
    table.load(10);
    // Confirms that there is something to leave behind: sixteen matrix rows in item 27 and an item
    // at index 34. Without them the checks after the second load would prove nothing.
    QVERIFY(!table.row(27).option(16).isEmpty());
    QVERIFY(!table.row(34).kind.isEmpty());

    // Loads into the same table on purpose. Code 13 also has a matrix at index 27, but with 14
    // rows, and ends at index 32.
    table.load(13);
    // A leftover fifteenth option would give 15 or more, and a leftover sixteenth alone would give
    // -1.
    QCOMPARE(filledOptions(table.row(27)), 14);
    QVERIFY(table.row(27).option(15).isEmpty());
    QVERIFY(table.row(27).option(16).isEmpty());
    // Starts right behind the last item of code 13, so it covers indices 33 and 34, which code 10
    // had filled.
    for (int index = 33; index < QuestionTable::RowCount; ++index)
        QVERIFY2(isEmptyRow(table.row(index)), qPrintable(QString::number(index)));
}

// Supplies main() and runs the slots. The include below it brings in the moc output, which a class
// with Q_OBJECT needs when it is defined in a source file.
QTEST_MAIN(TestSatisfactionContent)
#include "tst_satisfaction_content.moc"
