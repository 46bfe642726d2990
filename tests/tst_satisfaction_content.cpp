// Checks the nine satisfaction questionnaires against their plans: one plan
// per sector, the differences between its versions written as changes to the
// plan, and the texts that answer lists, warnings and free-text dialogs rely on.

#include "questionnaire/questiontable.h"

#include <QtTest>

#include <vector>

namespace {

// Scales, value lists and hints written out here rather than taken from the
// content, so that a changed letter or a reordered option is caught.
const QStringList YesNo{"да",  "скорее да, чем нет",  "и да, и нет", "скорее нет, чем да",
                        "нет", "затрудняюсь ответить"};
const QStringList Agreement{"полностью согласен",    "в основном согласен",
                            "частично согласен",     "в основном не согласен",
                            "полностью не согласен", "затрудняюсь ответить"};
const QStringList AgreementPlural{"полностью согласны",    "в основном согласны",
                                  "частично согласны",     "в основном не согласны",
                                  "полностью не согласны", "затрудняюсь ответить"};
const QStringList Quality{"отличное",           "хорошее",
                          "удовлетворительное", "неудовлетворительное",
                          "недопустимое",       "затрудняюсь ответить"};
const QStringList QualityFeminine{"отличная",           "хорошая",
                                  "удовлетворительная", "неудовлетворительная",
                                  "недопустимая",       "затрудняюсь ответить"};
const QStringList QualityPlural{"отличные",           "хорошие",
                                "удовлетворительные", "неудовлетворительные",
                                "недопустимые",       "затрудняюсь ответить"};
const QStringList Conditions{"очень хорошие",        "хорошие",      "удовлетворительные",
                             "неудовлетворительные", "недопустимые", "затрудняюсь ответить"};
const QStringList Level{"высокий",         "довольно высокий", "на среднем уровне",
                        "довольно низкий", "низкий",           "затрудняюсь ответить"};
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
const QStringList YesNoWhy{"да",  "скорее да, чем нет",   "и да, и нет",  "скорее нет, чем да",
                           "нет", "затрудняюсь ответить", "Текст|Почему?"};
const QStringList Location{"Текст|в городе (каком?)", "Текст|в муниципальном районе (каком?)"};
const QStringList Child{"Да", "Иногда", "Нет"};

const QString CheckBoxes = QStringLiteral("Да|Нет");
const QString Ranks8 = QStringLiteral("1|2|3|4|5|6|7|8");
const QString Ranks7 = QStringLiteral("1|2|3|4|5|6|7");
const QString Importance = QStringLiteral(
    "очень важно|важно|в зависимости от ситуации|не важно|совершенно не важно|затрудняюсь ответить");

const QString MultiHint = QStringLiteral("(можно выбрать несколько вариантов ответа)");
const QString ThreeHint = QStringLiteral("(можно выбрать не более трех вариантов ответа)");
const QString ThreeHintDigits = QStringLiteral("(можно выбрать не более 3-х вариантов ответа)");
const QString RankHint8 = QStringLiteral(
    "(расставьте все положения по степени значимости от 1(наиболее значимое) до  8 (наименее "
    "значимое)");
const QString RankHint8Spaced = QStringLiteral(
    "(расставьте все положения по степени значимости от 1 (наиболее значимое) до 8 (наименее "
    "значимое)");
const QString RankHint7 = QStringLiteral(
    "(расставьте все положения по степени значимости от 1 (наиболее значимое) до 7 (наименее "
    "значимое))");
const QString ExclusiveHint = QStringLiteral(
    "Ответьте либо \"нет\", либо выберите один(несколько) вариантов с ответом \"да\"");
const QString ExclusiveHintSpaced = QStringLiteral(
    "Ответьте либо \"нет\", либо выберите один (несколько) вариантов с ответом \"да\"");
const QString AboutYourself =
    QStringLiteral("В заключение просим Вас сообщить некоторые данные о себе.");

const QString Other = QStringLiteral("Текст|другое");
const QString OtherYes = QStringLiteral("Текст|да, другое");

// The copies of the scales in the parent version of additional education
// keep the doubled and trailing blanks of their paper copy.
const QStringList YesNoLoose{"да",  "скорее да, чем  нет ", "и да, и нет ", "скорее нет, чем да",
                             "нет", "затрудняюсь ответить"};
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
    LeadInText, // exactly the planned lead-in; MultiHint closes the Text after one carriage return
};

// One row of a questionnaire's plan.
struct PlannedItem
{
    int index = 0;
    QString label; // "9а": the label line reads "Вопрос 9а."
    char kind = '1';
    int options = 0;
    QStringList scale; // the options when they are a scale; empty for own options
    QString freeText;  // own options: the last one when it asks for text, else empty
    Hint comment = Hint::None;
    QString hint; // the hint, or the lead-in of a pair
    QString choices = CheckBoxes;
    QString labelLine; // set where the label line is not "Вопрос <label>."
};
Q_DECLARE_METATYPE(PlannedItem)

using Plan = std::vector<PlannedItem>;

namespace {

PlannedItem scaled(int index, const QString &label, const QStringList &scale)
{
    return {index, label, '1', int(scale.size()), scale, {}, Hint::None, {}, CheckBoxes, {}};
}

PlannedItem own(int index, const QString &label, char kind, int options, const QString &freeText,
                const QString &hint = QString())
{
    const Hint comment = hint.isEmpty() ? Hint::None : Hint::Exact;
    return {index, label, kind, options, {}, freeText, comment, hint, CheckBoxes, {}};
}

PlannedItem pair(int index, const QString &label, char kind, int options, const QString &leadIn)
{
    return {index, label, kind, options, {}, Other, Hint::Pair, leadIn, CheckBoxes, {}};
}

PlannedItem ranking(int options, const QString &freeText, const QString &ranks, const QString &hint)
{
    return {0, "1", '4', options, {}, freeText, Hint::Exact, hint, ranks, {}};
}

PlannedItem matrix(int index, const QString &label, int options)
{
    return {index, label, '3', options, {}, QString(), Hint::None, QString(), Importance, {}};
}

void setScale(Plan &plan, std::initializer_list<int> indices, const QStringList &scale)
{
    for (int index : indices)
        plan[index].scale = scale;
}

void setLeadIns(Plan &plan, std::initializer_list<std::pair<int, QString>> leadIns)
{
    for (const auto &[index, leadIn] : leadIns)
        plan[index].hint = leadIn;
}

// Codes 10-12: parent, staff, pupil of additional education.
Plan additionalPlan(int code)
{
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
    plan[34].labelLine = "Вопрос 32. " + AboutYourself;

    if (code == 10) {
        plan[19].labelLine = "Вопрос 18а.  ";
        plan[20].labelLine = "Вопрос 18б.  ";
        setScale(plan, {3, 6}, YesNoLoose);
        setScale(plan, {7},
                 {"полностью согласен ", "в основном согласен ", "частично согласен ",
                  "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"});
        setScale(plan, {10, 14},
                 {"полностью согласен", "в основном согласен ", "частично согласен",
                  "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"});
        setScale(plan, {16},
                 {"полностью согласен ", "в основном  согласен", "частично согласен",
                  "в основном не согласен", "полностью не согласен", "затрудняюсь ответить"});
        setScale(plan, {18},
                 {"полностью согласен ", "в основном согласен ", "частично согласен",
                  "в основном не согласен", "полностью не согласен ", "затрудняюсь ответить"});
        setScale(plan, {22, 26}, YesNoLooseAnd);
        setScale(plan, {28, 30}, YesNoLooseAndTrailing);
        setScale(plan, {29},
                 {"отличное ", "хорошее ", "удовлетворительное", "неудовлетворительное",
                  "недопустимое", "затрудняюсь ответить"});
        setScale(plan, {31},
                 {"да", "скорее да, чем  нет ", "и да, и нет", "скорее нет, чем да", "нет",
                  "затрудняюсь ответить"});
        setScale(plan, {32},
                 {"да", "скорее да, чем  нет", "и да, и нет ", "скорее нет, чем да", "нет",
                  "затрудняюсь ответить", "Текст|Почему?"});
        setScale(plan, {33},
                 {"да", "скорее да, чем  нет", "и да, и нет ", "скорее нет, чем да", "нет",
                  "затрудняюсь ответить"});
    } else if (code == 11) {
        plan[0].freeText = "Текст|другое (указать)";
        plan[0].hint = RankHint8Spaced;
        setScale(plan, {7, 10, 14, 16, 18, 23}, AgreementPlural);
        setScale(plan, {5}, YesNo);
        plan[18].labelLine = "Вопрос 17";
        setLeadIns(plan, {{11, "— подготовка к выбору будущей профессиональной деятельности в ОДО "
                               "необходима, так как в ОДО учащиеся имеют возможность:"},
                          {12, "— подготовка к выбору будущей профессиональной деятельности в ОДО "
                               "не нужна, так как:"},
                          {19, "-поддерживают, так как инновации:"},
                          {20, "-не поддерживают, так как инновации:"}});
    } else if (code == 12) {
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
    plan[7].labelLine = "Вопрос 8";
    plan[30].labelLine = "Вопрос 29";
    plan[32].labelLine = "Вопрос 31. " + AboutYourself;

    if (code == 14) {
        setScale(plan, {3, 7, 9, 11, 15, 19}, AgreementPlural);
        setScale(plan, {25}, YesNo);
        plan[2].hint = ThreeHint;
        plan[2].freeText.clear();
        plan[24].hint = ExclusiveHint;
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
    Plan plan;
    for (int index = 0; index < 10; ++index)
        plan.push_back(scaled(index, QString::number(index + 1), Child));
    return plan;
}

// Codes 16-18: parent, teacher, pupil of general education.
Plan generalPlan(int code)
{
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
    plan[35].labelLine = AboutYourself;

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
    int count = 0;
    while (count < QuestionItem::OptionCount && !row.options[count].isEmpty())
        ++count;
    for (int n = count; n < QuestionItem::OptionCount; ++n) {
        if (!row.options[n].isEmpty())
            return -1;
    }
    return count;
}

QStringList optionList(const QuestionItem &row)
{
    QStringList list;
    for (const QString &option : row.options) {
        if (!option.isEmpty())
            list << option;
    }
    return list;
}

bool isEmptyRow(const QuestionItem &row)
{
    return row.kind.isEmpty() && row.text.isEmpty() && row.comment.isEmpty()
           && row.choices.isEmpty() && filledOptions(row) == 0;
}

// "9б" from "Вопрос 9б." + CR + CR + wording.
QString labelOf(const QuestionItem &row)
{
    QString line = row.text.section(QLatin1Char('\r'), 0, 0);
    if (!line.startsWith(QStringLiteral("Вопрос ")))
        return QString();
    line = line.mid(7).trimmed();
    if (line.endsWith(QLatin1Char('.')))
        line.chop(1);
    return line;
}

} // namespace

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
    void wording_data();
    void wording();
    void ownOptions_data();
    void ownOptions();
    void authoredTypography_data();
    void authoredTypography();
    void childrensQuestions();
    void pairsFollowTheirFirstPart_data();
    void pairsFollowTheirFirstPart();
    void reloadLeavesNothingOfWiderMatrix();
};

void TestSatisfactionContent::catalogue_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("items");

    QTest::newRow("10") << 10 << "Удовлетворенность качеством дополнительного образования Родитель"
                        << 35;
    QTest::newRow("11") << 11 << "Удовлетворенность качеством дополнительного образования Педагог"
                        << 35;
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
    QVERIFY(loaded);
    QCOMPARE(*loaded, caption);
    QCOMPARE(int(table.lastQuestion()), items - 1);
    for (int index = 0; index < items; ++index)
        QVERIFY2(!table.row(index).kind.isEmpty(), qPrintable(QString::number(index)));
    for (int index = items; index < QuestionTable::RowCount; ++index)
        QVERIFY2(isEmptyRow(table.row(index)), qPrintable(QString::number(index)));
}

void TestSatisfactionContent::structure_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<PlannedItem>("item");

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
    const QString labelLine =
        item.labelLine.isEmpty() ? "Вопрос " + item.label + "." : item.labelLine;
    QVERIFY2(row.text.startsWith(labelLine + "\r\r"), qPrintable(row.text));
    QVERIFY(!row.text.mid(labelLine.size() + 2).trimmed().isEmpty());
    QCOMPARE(row.choices, item.choices);

    const QStringList fields = QStringList{row.text, row.comment} + optionList(row);
    for (const QString &field : fields)
        QVERIFY2(!field.contains(QLatin1Char('\n')), qPrintable(field));

    switch (item.comment) {
    case Hint::None:
        QCOMPARE(row.comment, QString());
        break;
    case Hint::Exact:
        QCOMPARE(row.comment, item.hint);
        break;
    case Hint::Pair:
        QVERIFY2(item.hint.endsWith(QLatin1Char(':')), qPrintable(item.hint));
        QCOMPARE(row.comment, item.hint + "\r" + MultiHint);
        break;
    case Hint::LeadInText:
        QCOMPARE(row.comment, item.hint);
        QVERIFY2(row.text.endsWith("\r" + MultiHint), qPrintable(row.text));
        break;
    }

    const int count = filledOptions(row);
    QCOMPARE(count, item.options);
    if (!item.scale.isEmpty()) {
        QCOMPARE(optionList(row), item.scale);
        return;
    }

    // Own options: only the planned one asks for text.
    for (int n = 1; n <= count; ++n) {
        const bool asksForText = n == count && !item.freeText.isEmpty();
        QVERIFY2(!row.option(n).trimmed().isEmpty(), qPrintable(QString::number(n)));
        QVERIFY2(row.option(n).contains(QStringLiteral("Текст")) == asksForText,
                 qPrintable(row.option(n)));
    }
    if (!item.freeText.isEmpty())
        QCOMPARE(row.option(count), item.freeText);
    if (item.kind == '6') {
        QVERIFY2(row.option(1).startsWith(QStringLiteral("нет")), qPrintable(row.option(1)));
        for (int n = 2; n < count; ++n)
            QVERIFY2(row.option(n).startsWith(QStringLiteral("да, ")), qPrintable(row.option(n)));
    }
}

void TestSatisfactionContent::exactTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field"); // "Text" (its beginning), "Choices" or "Option<n>"
    QTest::addColumn<QString>("expected");

    const QString aboutYourself = "В заключение просим Вас сообщить некоторые данные о себе.";
    QTest::newRow("10/0 own answer") << 10 << 0 << "Option9"
                                     << "Текст|другое(указать)";
    QTest::newRow("10/0 ranks") << 10 << 0 << "Choices"
                                << "1|2|3|4|5|6|7|8";
    QTest::newRow("10/3 doubled blank") << 10 << 3 << "Option2"
                                        << "скорее да, чем  нет ";
    QTest::newRow("10/19 label blanks") << 10 << 19 << "Text"
                                        << "Вопрос 18а.  \r\r";
    QTest::newRow("10/20 label blanks") << 10 << 20 << "Text"
                                        << "Вопрос 18б.  \r\r";
    QTest::newRow("10/27 last row")
        << 10 << 27 << "Option16"
        << "учет интересов, потребностей, особенностей каждого учащегося";
    QTest::newRow("10/27 ratings")
        << 10 << 27 << "Choices"
        << "очень важно|важно|в зависимости от ситуации|не важно|совершенно не важно|затрудняюсь ответить";
    QTest::newRow("10/34 label continues") << 10 << 34 << "Text"
                                           << "Вопрос 32. " + aboutYourself + "\r\r";
    QTest::newRow("10/34 city") << 10 << 34 << "Option1"
                                << "Текст|в городе (каком?)";
    QTest::newRow("10/34 district") << 10 << 34 << "Option2"
                                    << "Текст|в муниципальном районе (каком?)";
    QTest::newRow("13/2 other asks for text") << 13 << 2 << "Option7"
                                              << "Текст|другое";
    QTest::newRow("14/2 other is plain") << 14 << 2 << "Option7"
                                         << "другое";
    for (int code : {16, 17, 18})
        QTest::addRow("%d/35 no label", code) << code << 35 << "Text" << aboutYourself + "\r\r";
    for (int code : {16, 17})
        QTest::addRow("%d/28 the parents' chat", code)
            << code << 28 << "Option7"
            << "в родительском чате, от других родителей";
    // A parent's main channel, the group's chat, is an answer of its own.
    QTest::newRow("13/23 the group's chat") << 13 << 23 << "Option4"
                                            << "из группы (чата) в мессенджере или социальной сети";
    QTest::newRow("17/14 dash")
        << 17 << 14 << "Option3"
        << "характеризуются равнодушием: учащиеся не интересуются учителями, а учителя — "
           "учащимися";
    // A teacher rating "взаимоотношения с учителями" would rate his colleagues.
    for (int code : {16, 17, 18})
        QTest::addRow("%d/30 relations", code) << code << 30 << "Option9"
                                               << "взаимоотношения учителей и учащихся";
    // The statements to rank read as in the parent version, position by position.
    for (int code : {11, 12}) {
        QTest::addRow("%d/0 free time", code) << code << 0 << "Option1"
                                              << "позволяет занять свободное время";
        QTest::addRow("%d/0 new knowledge", code) << code << 0 << "Option3"
                                                  << "даёт новые знания, умения, навыки";
        QTest::addRow("%d/0 talents", code)
            << code << 0 << "Option5"
            << "даёт возможность проявить свои творческие способности и таланты";
    }
    QTest::newRow("12/0 general culture")
        << 12 << 0 << "Option8"
        << "формирует общую культуру (воспитанность, широкий кругозор)";
    QTest::newRow("12/21 interest lost as much as in the other versions")
        << 12 << 21 << "Option7"
        << "да, снизился интерес к занятиям";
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
    if (field == "Text")
        QVERIFY2(row.text.startsWith(expected), qPrintable(row.text));
    else if (field == "Choices")
        QCOMPARE(row.choices, expected);
    else
        QCOMPARE(row.option(field.mid(6).toInt()), expected);
}

// Question wordings that say whom the question is about and what it asks.
// The parent version of additional education, every field of every item as given.
void TestSatisfactionContent::questionnaire10AsGiven_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("choices");
    QTest::addColumn<QStringList>("options");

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
    QCOMPARE(filledOptions(row), int(options.size()));
    QCOMPARE(optionList(row), options);
}

void TestSatisfactionContent::wording_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("wording");

    // The staff pairs ask the respondent's view of how most of the staff see a
    // matter, in the plural of the lead-ins; both parts carry the question and
    // say which part takes the reasons.
    struct StaffPair
    {
        int code;
        int first;
        QString question;
    };
    const StaffPair staffPairs[] = {
        {11, 19,
         "Как, по Вашему мнению, относятся к внедрению инноваций большинство педагогов Вашей "
         "ОДО? Если поддерживают, отметьте причины в вопросе 18а, если нет — в вопросе 18б:"},
        {14, 12,
         "Как, по Вашему мнению, относятся к участию родителей в образовательной деятельности "
         "большинство педагогов Вашей ДОО? Если считают его необходимым, отметьте причины в "
         "вопросе 13а, если нет — в вопросе 13б:"},
        {14, 16,
         "Как, по Вашему мнению, относятся к внедрению инноваций большинство педагогов Вашей "
         "ДОО? Если поддерживают, отметьте причины в вопросе 16а, если нет — в вопросе 16б:"},
        {17, 9,
         "Как, по Вашему мнению, относятся к профильному обучению в старших классах большинство "
         "учителей Вашей ОО? Если считают его необходимым, отметьте причины в вопросе 10а, если "
         "нет — в вопросе 10б:"},
        {17, 16,
         "Как, по Вашему мнению, относятся к участию родителей в управлении ОО (управляющий "
         "совет, совет родителей, родительский комитет) большинство учителей Вашей ОО? Если "
         "считают такое участие необходимым, отметьте причины в вопросе 16а, если нет — в "
         "вопросе 16б:"},
        {17, 19,
         "Как, по Вашему мнению, относятся к внедрению инноваций большинство учителей Вашей ОО? "
         "Если поддерживают, отметьте причины в вопросе 18а, если нет — в вопросе 18б:"},
    };
    for (const StaffPair &pair : staffPairs) {
        for (int index : {pair.first, pair.first + 1})
            QTest::addRow("%d/%d staff pair", pair.code, index)
                << pair.code << index << pair.question;
    }

    // The staff are asked about the pupils and children they teach, not about
    // all of the organisation's.
    const std::tuple<int, int, QString> taught[] = {
        {11, 21,
         "Испытывают ли учащиеся, с которыми Вы работаете, трудности, обучаясь в организации "
         "дополнительного образования, если да, то какие:"},
        {14, 24,
         "Испытывают ли дети, с которыми Вы работаете, трудности, посещая ДОО, если да, то какие:"},
        {17, 23,
         "Как Вы оцениваете уровень учебной нагрузки учащихся класса, в котором Вы ведете больше "
         "всего уроков (уроки, домашние задания, дополнительные занятия):"},
        {17, 26,
         "Испытывают ли учащиеся класса, в котором Вы ведете больше всего уроков, трудности в "
         "обучении, если да, то какие:"},
    };
    for (const auto &[code, index, question] : taught)
        QTest::addRow("%d/%d pupils taught", code, index) << code << index << question;

    // The pupil of additional education is asked in his own words, about the
    // school subjects he studies in depth, since not every pupil has a profile class.
    QTest::newRow("12/7 school subjects")
        << 12 << 7
        << "Согласны ли Вы с тем, что Ваши занятия в ОДО связаны со школьными предметами, "
           "которые Вы изучаете или хотите изучать углубленно:";
    for (int index : {8, 9}) {
        QTest::addRow("12/%d school subjects", index)
            << 12 << index
            << "Как Вы считаете, нужна ли связь между занятиями в ОДО и школьными предметами, "
               "которые Вы изучаете или хотите изучать углубленно? Если нужна, отметьте причины в "
               "вопросе 9а, если нет — в вопросе 9б:";
    }
    for (int index : {11, 12}) {
        QTest::addRow("12/%d preparing for a profession", index)
            << 12 << index
            << "Как Вы считаете, нужно ли в ОДО готовиться к выбору будущей профессии? Если "
               "нужно, отметьте причины в вопросе 11а, если нет — в вопросе 11б:";
    }
    QTest::newRow("12/2 a good teacher")
        << 12 << 2 << "Хороший педагог ОДО, по Вашему мнению, — это в первую очередь тот, кто:";
    QTest::newRow("12/3 what the material base is")
        << 12 << 3
        << "Считаете ли Вы, что в Вашей ОДО хорошо оборудованы помещения, достаточно материалов, "
           "инструментов, компьютеров и есть качественный интернет (хорошая материально-"
           "техническая база):";
    QTest::newRow("12/4 what hygiene is")
        << 12 << 4
        << "Каковы, на Ваш взгляд, санитарно-гигиенические условия (чистота, освещение, тепло в "
           "помещениях) в ОДО, где Вы занимаетесь:";
    QTest::newRow("12/25 what being informed is")
        << 12 << 25
        << "Оцените, насколько хорошо Вы знаете о жизни Вашей ОДО (праздники, конкурсы, новые "
           "кружки):";

    // The abbreviation spelled out where it first appears, in the words a
    // parent or a pupil uses; a pupil rates the teachers he has.
    QTest::newRow("12/1 abbreviation spelled out")
        << 12 << 1
        << "Как бы Вы в целом оценили уровень мастерства педагогов, у которых Вы занимаетесь в "
           "организации дополнительного образования (ОДО: дом творчества, спортивная школа, "
           "станция юных техников и др.):";
    QTest::newRow("13/1 abbreviation spelled out")
        << 13 << 1
        << "Как бы Вы в целом оценили уровень профессионализма педагогов детского сада "
           "(дошкольной образовательной организации, ДОО), который посещает Ваш ребенок:";
    QTest::newRow("16/1 abbreviation spelled out")
        << 16 << 1
        << "Как бы Вы в целом оценили уровень профессионализма учителей школы "
           "(общеобразовательной организации, ОО), где учится Ваш ребенок:";
    QTest::newRow("18/1 abbreviation spelled out")
        << 18 << 1
        << "Как бы Вы в целом оценили уровень профессионализма учителей школы "
           "(общеобразовательной организации, ОО), в которой Вы учитесь:";

    // One thing per question: the quality of the lessons, not also their interest;
    // innovations with examples that a pupil or a parent can picture.
    QTest::newRow("12/18 innovations")
        << 12 << 18
        << "Согласны ли Вы с тем, что применение инноваций (нововведений: новые виды занятий, "
           "новое оборудование, компьютерные программы) в ОДО делает занятия полезнее:";
    QTest::newRow("13/15 innovations")
        << 13 << 15
        << "Согласны ли Вы с тем, что применение инноваций (нововведений: новые развивающие "
           "программы, игры и пособия, новые формы работы с детьми) в ДОО способствует "
           "повышению качества дошкольного образования:";
    for (int code : {16, 18})
        QTest::addRow("%d/18 innovations", code)
            << code << 18
            << "Согласны ли Вы с тем, что применение инноваций (нововведений: новые формы уроков "
               "и занятий, электронные учебные ресурсы, новое оборудование) в ОО способствует "
               "повышению качества образования:";
    QTest::newRow("12/22 methods")
        << 12 << 22
        << "Помогают ли, по Вашему мнению, современные технологии и методы, которые применяют "
           "педагоги Вашей ОДО, сделать занятия полезнее:";

    // Not "qualities": memory and attention are among the answers.
    QTest::newRow("13/8 developed for school")
        << 13 << 8
        << "Что из необходимого для обучения в школе, на Ваш взгляд, лучше всего развивает у "
           "Вашего ребенка ДОО:";
    QTest::newRow("14/8 developed for school")
        << 14 << 8
        << "Что из необходимого для обучения в школе, на Ваш взгляд, лучше всего развивает у "
           "детей Ваша ДОО:";

    // The recommendation asks for no verdict on the quality it measures.
    const std::tuple<int, int, QString> recommendations[] = {
        {11, 32, "Рекомендовали бы Вы знакомым данную ОДО для их детей:"},
        {13, 31, "Рекомендовали бы Вы знакомым данную ДОО для их детей:"},
        {14, 31, "Рекомендовали бы Вы знакомым данную ДОО для их детей:"},
        {16, 34, "Рекомендовали бы Вы знакомым данную ОО для обучения их детей:"},
        {17, 34, "Рекомендовали бы Вы знакомым данную ОО для обучения их детей:"},
        {18, 34, "Рекомендовали бы Вы друзьям и знакомым учиться в данной ОО:"},
    };
    for (const auto &[code, index, question] : recommendations)
        QTest::addRow("%d/%d recommendation", code, index) << code << index << question;

    // One thing per question, each said once.
    QTest::newRow("12/23 health")
        << 12 << 23
        << "Согласны ли Вы с тем, что занятия в ОДО помогают Вам заботиться о своем здоровье и "
           "безопасности:";
    QTest::newRow("11/33 new programmes")
        << 11 << 33
        << "Готовы ли Вы вести в данной ОДО новые программы, если у учащихся появятся новые "
           "образовательные или творческие потребности:";
    QTest::newRow("12/33 staying on")
        << 12 << 33 << "Хотели бы Вы и дальше заниматься в данной ОДО:";
    QTest::newRow("13/22 informed") << 13 << 22 << "Достаточно ли Вы информированы о жизни ДОО:";
    QTest::newRow("14/22 informed")
        << 14 << 22 << "Достаточно ли, на Ваш взгляд, родители информированы о жизни ДОО:";
    for (int code : {16, 18}) {
        for (int index : {16, 17})
            QTest::addRow("%d/%d parents in governance", code, index)
                << code << index
                << "Выскажите Ваше мнение о необходимости участия родителей в управлении ОО "
                   "(управляющий совет, совет родителей, родительский комитет). Если Вы считаете "
                   "такое участие необходимым, отметьте причины в вопросе 16а, если нет — в "
                   "вопросе 16б:";
    }
    QTest::newRow("16/8 subjects to choose")
        << 16 << 8
        << "В какой мере предметы и курсы по выбору, которые предлагает ОО (в том числе профиль "
           "обучения), соответствуют интересам и склонностям Вашего ребенка:";
    QTest::newRow("17/8 subjects to choose")
        << 17 << 8
        << "В какой мере предметы и курсы по выбору, которые предлагает Ваша ОО (в том числе "
           "профиль обучения), соответствуют интересам и склонностям учащихся:";
    QTest::newRow("18/8 subjects to choose")
        << 18 << 8
        << "В какой мере предметы и курсы по выбору, которые предлагает ОО (в том числе профиль "
           "обучения), соответствуют Вашим интересам и склонностям:";

    // The answers name places and people as well as sources, so the question
    // asks how; not "чаще всего", since several answers may be chosen.
    QTest::newRow("13/23 informed how")
        << 13 << 23 << "Каким образом Вы получаете информацию о жизни ДОО и о своем ребенке:";
    QTest::newRow("14/23 informed how")
        << 14 << 23
        << "Какие способы информирования родителей о жизни ДОО и развитии детей Вы используете:";
    QTest::newRow("16/28 informed how")
        << 16 << 28 << "Каким образом Вы получаете информацию о жизни ОО, где учится Ваш ребенок:";
    QTest::newRow("17/28 informed how")
        << 17 << 28
        << "Каким образом, по Вашему мнению, родители учащихся получают информацию о жизни ОО:";
    QTest::newRow("18/28 informed how")
        << 18 << 28 << "Каким образом Вы получаете информацию о жизни ОО:";

    // A graded scale rates a degree, not a fact.
    QTest::newRow("13/20 clubs")
        << 13 << 20
        << "Достаточно ли у Вашего ребенка возможностей заниматься в ДОО в кружках, студиях, "
           "секциях:";
    QTest::newRow("14/20 clubs")
        << 14 << 20
        << "Достаточно ли у детей возможностей заниматься в Вашей ДОО в кружках, студиях, секциях:";

    // Whose needs: the pupils' only, not also the parents'.
    QTest::newRow("11/28 pupils' needs")
        << 11 << 28
        << "Отвечает ли набор дополнительных образовательных услуг, предлагаемых Вашей ОДО, "
           "потребностям и интересам учащихся:";
    // The programmes and lessons of the organisation, not its additional services again.
    QTest::newRow("13/26 the child's needs")
        << 13 << 26
        << "Отвечает ли набор образовательных программ и занятий, предлагаемых в ДОО, "
           "потребностям и интересам Вашего ребенка:";
    QTest::newRow("14/26 the children's needs")
        << 14 << 26
        << "Отвечает ли набор образовательных программ и занятий, предлагаемых в Вашей ДОО, "
           "потребностям и интересам детей:";

    // The next step of education after the nearest final grade, named so that
    // nobody has to work out his level: the parent's plan, the pupils of the
    // class the teacher teaches most.
    QTest::newRow("16/25 next step")
        << 16 << 25
        << "Какой следующий шаг в образовании Вы планируете для своего ребенка после окончания "
           "ближайшего для него выпускного класса (4, 9 или 11 класса):";
    QTest::newRow("17/25 next step")
        << 17 << 25
        << "Какой следующий шаг в образовании, по Вашим наблюдениям, планирует большинство "
           "учащихся класса, в котором Вы ведете больше всего уроков, после окончания "
           "ближайшего для них выпускного класса (4, 9 или 11 класса):";
    QTest::newRow("18/25 next step")
        << 18 << 25
        << "Какой следующий шаг в образовании Вы планируете после окончания ближайшего для Вас "
           "выпускного класса (4, 9 или 11 класса):";
    QTest::newRow("18/2 a good teacher")
        << 18 << 2 << "Хороший учитель, по Вашему мнению, — это в первую очередь тот, кто:";
}

void TestSatisfactionContent::wording()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(QString, wording);

    QuestionTable table;
    table.load(code);
    const QString text = table.row(index).text;
    QCOMPARE(text.mid(text.indexOf("\r\r") + 2), wording);
}

// Own option lists whose positions must mean the same in every version of
// a survey, and answers that let a respondent who sees no effect say so.
void TestSatisfactionContent::ownOptions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("options");

    // The staff and pupil versions of additional education keep the meanings
    // of the parent version's positions.
    QTest::newRow("11/2 professionalism")
        << 11 << 2
        << QStringList{
               "компетентность в вопросах обучения, воспитания, развития, укрепления здоровья детей",
               "высокий уровень достижений учащихся объединения",
               "владение ИКТ и другими современными технологиями",
               "умение взаимодействовать с детьми, поддерживать в коллективе деловую, доброжелательную атмосферу",
               "умение выстраивать партнерское взаимодействие с родителями учащихся",
               "поддержка индивидуальности, самостоятельности и инициативы учащихся в различных видах деятельности",
               "наличие профессиональных достижений педагога",
               "общая культура",
               "Текст|другое"};
    QTest::newRow("11/9 school profile not needed")
        << 11 << 9
        << QStringList{
               "профиль связан с выбором профессии, а в ОДО учащиеся реализуют потребность в общении",
               "профиль связан с выбором профессии, а в ОДО учащиеся раскрывают свои творческие способности",
               "профиль связан с выбором профессии, а в ОДО учащиеся проводят свой досуг",
               "профиль связан с выбором профессии, а в ОДО учащиеся реализуют свои потребности в здоровом образе жизни",
               "Текст|другое"};
    QTest::newRow("11/12 preparing for a profession not needed")
        << 11 << 12
        << QStringList{
               "учащиеся приходят в объединения с разными целями",
               "содержание программ ОДО не связано с подготовкой к выбору будущей профессиональной деятельности",
               "в ОДО не созданы материально-технические условия для знакомства с миром профессий",
               "уровень профессионализма педагогов не позволяет осуществлять подготовку к выбору будущей профессиональной деятельности",
               "Текст|другое"};
    QTest::newRow("11/19 innovations supported")
        << 11 << 19
        << QStringList{
               "способствуют повышению уровня необходимых в современной жизни знаний учащихся",
               "способствуют повышению профессионального мастерства педагогов",
               "способствуют повышению престижа ОДО", "развивают творчество педагогов и учащихся",
               "Текст|другое"};
    QTest::newRow("11/20 innovations not supported")
        << 11 << 20
        << QStringList{"негативно влияют на здоровье учащихся", "вызывают перегрузку учащихся",
                       "снижают интерес учащихся к образовательному процессу",
                       "ведут к повышению требований педагогов к учащимся", "Текст|другое"};
    QTest::newRow("12/9 link with school subjects not needed")
        << 12 << 9
        << QStringList{
               "углубленное изучение предметов нужно для выбора профессии, а в ОДО учащиеся общаются с друзьями",
               "углубленное изучение предметов нужно для выбора профессии, а в ОДО учащиеся раскрывают свои творческие способности",
               "углубленное изучение предметов нужно для выбора профессии, а в ОДО учащиеся проводят свободное время",
               "углубленное изучение предметов нужно для выбора профессии, а в ОДО учащиеся занимаются спортом и укрепляют здоровье",
               "Текст|другое"};
    QTest::newRow("12/12 preparing for a profession not needed")
        << 12 << 12
        << QStringList{"в ОДО занимаются для интереса и отдыха, а не для выбора профессии",
                       "занятия в ОДО не связаны с подготовкой к выбору профессии",
                       "в ОДО нет условий для знакомства с миром профессий",
                       "педагоги ОДО не могут помочь в выборе профессии", "Текст|другое"};
    QTest::newRow("12/19 innovations supported")
        << 12 << 19
        << QStringList{"помогают получить знания, необходимые в современной жизни",
                       "повышают мастерство педагогов", "повышают престиж ОДО",
                       "развивают творческие способности", "Текст|другое"};

    QTest::newRow("12/2 a good teacher")
        << 12 << 2
        << QStringList{
               "хорошо знает свое дело и умеет научить ему других",
               "помогает своим учащимся добиваться высоких результатов",
               "умело использует компьютер и другие современные технологии",
               "умеет найти общий язык с учащимися, создает в коллективе доброжелательную атмосферу",
               "поддерживает связь с родителями учащихся",
               "поддерживает самостоятельность и инициативу учащихся",
               "сам участвует в конкурсах и добивается профессиональных успехов",
               "обладает широким кругозором и высокой общей культурой",
               "Текст|другое"};

    // Additional services, one an answer: a respondent who wants none can say so.
    for (int code : {13, 14}) {
        QTest::addRow("%d/21 additional services", code)
            << code << 21
            << QStringList{"изобразительная деятельность, лепка, конструирование",
                           "музыкальные занятия, хореография, театральная студия",
                           "спортивные секции, плавание",
                           "обучение иностранному языку",
                           "подготовка к школе (чтение, математика)",
                           "занятия с логопедом, психологом",
                           "дополнительные услуги не нужны",
                           "Текст|другое"};
        // A parent, who does not see the group's day, can say he cannot judge.
        QTest::addRow("%d/10 relations with the children", code)
            << code << 10
            << QStringList{"строятся на уважении, доверии и заботе о каждом ребенке",
                           "ограничиваются присмотром и уходом за детьми",
                           "характеризуются равнодушием, формальным отношением к детям",
                           "носят конфликтный характер",
                           "затрудняюсь ответить",
                           "Текст|другое"};
    }

    // The parent and the educator of preschool education read the same reasons against.
    for (int code : {13, 14}) {
        QTest::addRow("%d/13 parents taking part not needed", code)
            << code << 13
            << QStringList{"воспитание и обучение детей в ДОО — дело педагогов",
                           ("ДОО и без участия родителей хорошо справляется с "
                            "воспитанием и обучением детей"),
                           "участие родителей часто остается формальным",
                           "участие родителей мешает работе педагогов",
                           "в присутствии родителей дети ведут себя иначе",
                           "Текст|другое"};
        QTest::addRow("%d/17 innovations not supported", code)
            << code << 17
            << QStringList{"негативно влияют на состояние здоровья детей",
                           "вызывают перегрузку детей",
                           "отвлекают педагогов от повседневной работы с детьми",
                           "часто вводятся формально, без учета возможностей детей",
                           "требуют дополнительных затрат времени, сил и средств",
                           "Текст|другое"};
    }

    // Required items that offer approving answers only leave a respondent
    // without an answer: one who sees no effect says "ничего из перечисленного",
    // one who cannot judge "затрудняюсь ответить".
    for (int code : {13, 14}) {
        QTest::addRow("%d/8 developed for school", code)
            << code << 8
            << QStringList{
                   "интерес к познанию, речь, мышление, память, внимание",
                   "умение общаться со сверстниками и взрослыми",
                   "организованность, самостоятельность, умение слушать взрослого и выполнять его задания",
                   "ничего из перечисленного",
                   "затрудняюсь ответить",
                   "Текст|другое"};
    }
    for (int code : {16, 17, 18}) {
        QTest::addRow("%d/12 career guidance", code)
            << code << 12
            << QStringList{
                   "беседы и классные часы о профессиях, тестирование, профессиональные пробы (попробовать себя в профессии)",
                   "экскурсии на предприятия, в колледжи и вузы, встречи с представителями разных профессий",
                   "профильные классы, элективные курсы (курсы по выбору)",
                   "ничего из перечисленного",
                   "затрудняюсь ответить",
                   "Текст|другое"};
    }

    // Reasons against say why the thing is not needed, not what stands in its way.
    for (int code : {16, 17, 18}) {
        QTest::addRow("%d/10 profile education not needed", code)
            << code << 10
            << QStringList{"в старших классах учащимся еще рано определяться с профилем",
                           "оно снижает уровень подготовки по остальным предметам",
                           "оно увеличивает учебную нагрузку",
                           ("общее (непрофильное) обучение оставляет больше возможностей для "
                            "выбора в будущем"),
                           "Текст|другое"};
    }

    // Parents in the governance of the school, reasons for and against.
    for (int code : {16, 17, 18}) {
        QTest::addRow("%d/16 parents in governance needed", code)
            << code << 16
            << QStringList{"позволяет учитывать мнение родителей при решении вопросов жизни ОО",
                           "укрепляет сотрудничество семьи и ОО", "делает работу ОО более открытой",
                           "повышает ответственность родителей за обучение и воспитание детей",
                           "Текст|другое"};
        QTest::addRow("%d/17 parents in governance not needed", code)
            << code << 17
            << QStringList{"решать вопросы управления ОО должны специалисты",
                           "ОО и без этого хорошо справляется с управлением",
                           "мнение родителей все равно не учитывается",
                           "родители отстаивают интересы своих детей, а не всей ОО",
                           "Текст|другое"};
    }

    // A pupil judges a teacher by what he sees, at the positions of the adults' list.
    QTest::newRow("18/2 a good teacher")
        << 18 << 2
        << QStringList{"хорошо знает свой предмет и умеет его объяснить",
                       "добивается высоких результатов своих учеников",
                       "умело использует компьютер и другие современные технологии",
                       "умеет найти подход к каждому ученику, создает в классе деловую, "
                       "доброжелательную атмосферу",
                       "умеет сотрудничать с родителями учеников",
                       "сам добивается профессиональных успехов (конкурсы, награды)",
                       "Текст|другое"};

    // The class's chat is a channel of its own, as the parents' is.
    QTest::newRow("18/28 channels")
        << 18 << 28
        << QStringList{"на классных часах",
                       "от классного руководителя и учителей",
                       "от родителей",
                       "из электронного дневника (журнала)",
                       "на сайте ОО или на ее странице в социальной сети",
                       "на информационных стендах ОО",
                       "в чате класса, от одноклассников и друзей",
                       "Текст|другое"};

    // The next step of education, one list that pupils of every grade choose from.
    for (int code : {16, 17, 18}) {
        QTest::addRow("%d/25 next step", code)
            << code << 25
            << QStringList{"продолжение обучения в этой же ОО",
                           "переход в другую школу, гимназию, лицей",
                           "обучение в колледже, техникуме",
                           "обучение в вузе",
                           "работа или служба в армии без продолжения образования",
                           "затрудняюсь ответить"};
    }
}

void TestSatisfactionContent::ownOptions()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(QStringList, options);

    QuestionTable table;
    table.load(code);
    QCOMPARE(optionList(table.row(index)), options);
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
        const bool copiesTheParentsRanking = code <= 12 && index == 0;
        for (const QString &field : fields) {
            QVERIFY2(!field.contains(QStringLiteral(" - ")), qPrintable(field));
            const QString spelled =
                copiesTheParentsRanking ? QString(field).remove(QStringLiteral("даёт")) : field;
            QVERIFY2(!spelled.contains(QStringLiteral("ё")), qPrintable(field));
        }
        const bool pairPart = row.kind == "5" || table.row(index + 1).kind == "5";
        if (!pairPart || (code == 11 && (index == 8 || index == 9)))
            continue;
        const QString leadIn = row.comment.section(QLatin1Char('\r'), 0, 0);
        const bool given = leadIn.endsWith(QStringLiteral(", так как инновации:"));
        QVERIFY2(given ? leadIn.startsWith(QStringLiteral("-поддержива"))
                             || leadIn.startsWith(QStringLiteral("-не поддержива"))
                       : leadIn.startsWith(QStringLiteral("— ")),
                 qPrintable(row.comment));
    }
}

void TestSatisfactionContent::childrensQuestions()
{
    // Read aloud to a child of five to seven: one thing each, answered with
    // "Да", "Иногда" or "Нет".
    const QStringList questions{
        "Тебе нравится ходить в детский сад?",
        "Тебе нравится твой воспитатель?",
        "Ты играешь с друзьями в детском саду?",
        "Тебе интересно на занятиях в детском саду?",
        "Тебе нравятся игрушки в твоей группе?",
        "Тебе нравится, как кормят в детском саду?",
        "Ты любишь гулять на участке детского сада?",
        "Тебя хвалят в детском саду?",
        "Тебе нравятся праздники в детском саду?",
        "Ты рассказываешь дома о том, что было в детском саду?",
    };
    QuestionTable table;
    table.load(15);
    for (int index = 0; index < questions.size(); ++index)
        QCOMPARE(table.row(index).text,
                 QStringLiteral("Вопрос %1.\r\r").arg(index + 1) + questions.at(index));
}

void TestSatisfactionContent::pairsFollowTheirFirstPart_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("pairs");

    for (int code = 10; code <= 18; ++code) {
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
    for (int index = 1; index <= table.lastQuestion(); ++index) {
        const QuestionItem &second = table.row(index);
        if (second.kind != "5")
            continue;
        ++found;
        const QuestionItem &first = table.row(index - 1);
        QCOMPARE(first.kind, QStringLiteral("2"));
        const QString label = labelOf(second);
        QVERIFY2(label.endsWith(QStringLiteral("б")), qPrintable(second.text));
        QCOMPARE(labelOf(first), label.chopped(1) + QStringLiteral("а"));
        if (code == 10)
            continue;
        const QString wording = first.text.section(QStringLiteral("\r\r"), 1);
        QVERIFY2(wording.section(QLatin1Char('\r'), 0, 0)
                     .endsWith(QStringLiteral(", отметьте причины в вопросе %1, если нет — в "
                                              "вопросе %2:")
                                   .arg(labelOf(first), label)),
                 qPrintable(wording));
        QCOMPARE(second.text.section(QStringLiteral("\r\r"), 1),
                 wording.section(QLatin1Char('\r'), 0, 0));
    }
    QCOMPARE(found, pairs);
}

void TestSatisfactionContent::reloadLeavesNothingOfWiderMatrix()
{
    QuestionTable table;
    table.load(10);
    QVERIFY(!table.row(27).option(16).isEmpty());
    QVERIFY(!table.row(34).kind.isEmpty());

    table.load(13);
    QCOMPARE(filledOptions(table.row(27)), 14);
    QVERIFY(table.row(27).option(15).isEmpty());
    QVERIFY(table.row(27).option(16).isEmpty());
    for (int index = 33; index < QuestionTable::RowCount; ++index)
        QVERIFY2(isEmptyRow(table.row(index)), qPrintable(QString::number(index)));
}

QTEST_MAIN(TestSatisfactionContent)
#include "tst_satisfaction_content.moc"
