/*
 * Puts the answers of single items to the validation rules and checks the refusal twice over: by
 * the message the respondent reads and by the rule it names. One small made-up questionnaire,
 * loaded once, serves the data-driven tests; a row of data picks an item by its index, and its
 * lists are turned into answers and judged together with a response sheet. The sheet counts
 * because the second part of a pair may stay empty once the first part is answered there. The last
 * test loads a table of its own, as it needs one that ends in a multiple-choice item.
 */
#include "questionnaire/content/content.h"
#include "questionnaire/content/scales.h"
#include "questionnaire/itemkind.h"
#include "questionnaire/questiontable.h"
#include "questionnaire/validation.h"
#include "sheet/responsesheet.h"

#include <QtTest>

using namespace content;
using validation::Rule;

class TestValidation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rules_data();
    void rules();
    void pairMessageCutsTheDesignations_data();
    void pairMessageCutsTheDesignations();
    void lastItemOfKind2IsNoFirstPart();

private:
    // Filled in initTestCase(), which Qt Test runs before the first test, and shared by the tests
    // of rules and pair messages; a change made by one would reach the next.
    QuestionTable m_table;
};

namespace {

// One item of every kind, and pairs at indices 8/9 and 11/12 so that the
// designations have one and two digits.
enum Index {
    // Positions count from 0, so Ranking to Multiple are 0 to 7 in the order of crafted(). An item
    // inserted there moves the later ones, and with them the digit counts that the pair messages
    // depend on.
    Ranking,
    Matrix,
    Single,
    PairA,
    PairB,
    Exclusive,
    AtMostThree,
    Multiple,
    Closing7,
    PairA9 = 8,
    PairB9,
    Plain10,
    PairA11,
    PairB11
};

// The order of the items carries meaning. Each SecondPart stands directly after its first part,
// which has the plain kind MultipleChoice, and the item at Multiple is followed by another first
// part, not by a SecondPart, so that it counts as a question of its own.
Questionnaire crafted()
{
    const QStringList eight{"a", "b", "c", "d", "e", "f", "g", "h"};
    // Used twice: as the item at Single and as the filler at index 10, which moves the last pair
    // to 11/12, where both item numbers have two digits.
    const Item single{itemkind::SingleChoice, "Вопрос 3.", "Один ответ", "", CheckBoxes,
                      YesNoWhyScale};
    const Item pairA{itemkind::MultipleChoice,  "Вопрос 4а.", "Пара", "", CheckBoxes,
                     {"a", "b", "Текст|другое"}};
    const Item pairB{itemkind::SecondPart,      "Вопрос 4б.", "Пара", "", CheckBoxes,
                     {"a", "b", "Текст|другое"}};
    return {"crafted",
            {{itemkind::Ranking, "Вопрос 1.", "Ранги", RankHint8, Ranks8,
              eight + QStringList{"Текст|другое(указать)"}},
             {itemkind::Matrix,
              "Вопрос 2.",
              "Матрица",
              "",
              ImportanceChoices,
              {"x", "y", "Текст|своё", "z"}},
             single,
             pairA,
             pairB,
             {itemkind::ExclusiveFirst,
              "Вопрос 5.",
              "Трудности",
              ExclusiveHint,
              CheckBoxes,
              {"нет, не испытывает", "да, одно", "да, другое", "Текст|да, другое"}},
             {itemkind::AtMostThree,
              "Вопрос 6.",
              "Не более трех",
              ThreeHint,
              CheckBoxes,
              {"a", "b", "c", "d", "Текст|другое"}},
             {itemkind::MultipleChoice,
              "Вопрос 7.",
              "Несколько",
              MultiHint,
              CheckBoxes,
              {"a", "b", "Текст|другое"}},
             {itemkind::MultipleChoice, "Вопрос 9а.", "Пара", "", CheckBoxes, {"a", "b"}},
             {itemkind::SecondPart, "Вопрос 9б.", "Пара", "", CheckBoxes, {"a", "b"}},
             single,
             {itemkind::MultipleChoice, "Вопрос 11а.", "Пара", "", CheckBoxes, {"a", "b"}},
             {itemkind::SecondPart, "Вопрос 11б.", "Пара", "", CheckBoxes, {"a", "b"}},
             {itemkind::Comment,
              "",
              "Замечания и предложения",
              ClosingHint,
              CheckBoxes,
              {"Текст|Комментарий:"}}}};
}

// `checked` holds option numbers from 1, so 9 sets checked[8]; `selected` holds one list entry per
// row from the top, so its position is the row from 0. What is not named keeps the value
// ItemAnswers starts with. Neither list is checked for length here.
ItemAnswers answers(const QList<int> &checked, const QList<int> &selected)
{
    ItemAnswers result;
    for (int n : checked)
        result.checked[n - 1] = true;
    for (int i = 0; i < selected.size(); ++i)
        result.selected[i] = selected[i];
    return result;
}

// The messages as the respondent reads them.
const QString Passes;
const QString EveryList = "Выберите ответы из каждого списка!";
const QString RepeatedRank = "Среди рейтингов не должно быть повторов!";
const QString NoAnswer = "Выберите ответ!";
const QString ExclusiveMessage = "Вы ввели взаимоисключающие ответы! Исправьте, пожалуйста.";
const QString MoreThanThree = "Вы выбрали более 3-х вариантов ответа! Исправьте, пожалуйста.";
const QString PairMessage4 = "На вопросы 4а или 4б должен быть хотя бы один ответ";
// Stands for "no refusal" in the same int column as the rules, so it has to differ from every
// value of Rule.
constexpr int Passed = -1;

} // namespace

void TestValidation::initTestCase()
{
    m_table.load(crafted());
}

void TestValidation::rules_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QList<int>>("selected"); // entry per row, -1 for none
    QTest::addColumn<bool>("firstPartAnswered");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rule"); // the rule broken, Passed for none

    const QList<int> none;
    // One entry for each of the eight ranked rows; the ninth row, the free text, gets none and
    // must not be missed.
    const QList<int> ranks{0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("ranking, distinct ranks")
        << int(Ranking) << none << ranks << false << Passes << Passed;
    QTest::newRow("ranking with its free text")
        << int(Ranking) << QList<int>{9} << ranks << false << Passes << Passed;
    QTest::newRow("ranking, repeated rank")
        << int(Ranking) << none << QList<int>{0, 1, 2, 3, 4, 5, 6, 0} << false << RepeatedRank
        << int(Rule::RepeatedRank);
    // Breaks two rules at once: entry 0 is chosen in the first two rows and the last list is
    // empty. The empty list has to be reported first.
    QTest::newRow("ranking, empty list before any repeat")
        << int(Ranking) << none << QList<int>{0, 0, 2, 3, 4, 5, 6, -1} << false << EveryList
        << int(Rule::EveryList);
    // The free text is the third of four rows, so its -1 is excused in the middle of the list; the
    // same -1 in the second row, two cases below, is refused.
    QTest::newRow("matrix complete, free text unanswered")
        << int(Matrix) << none << QList<int>{0, 5, -1, 2} << false << Passes << Passed;
    QTest::newRow("matrix, equal ratings are fine")
        << int(Matrix) << none << QList<int>{1, 1, -1, 1} << false << Passes << Passed;
    QTest::newRow("matrix, one list empty") << int(Matrix) << none << QList<int>{0, -1, -1, 2}
                                            << false << EveryList << int(Rule::EveryList);
    QTest::newRow("single, nothing")
        << int(Single) << none << none << false << NoAnswer << int(Rule::NoAnswer);
    QTest::newRow("single, one") << int(Single) << QList<int>{3} << none << false << Passes
                                 << Passed;
    QTest::newRow("single, reason only")
        << int(Single) << QList<int>{7} << none << false << Passes << Passed;
    // PairA and Multiple are of the same kind and both empty here, yet only Multiple is refused:
    // what follows the item makes the difference.
    QTest::newRow("first part empty") << int(PairA) << none << none << false << Passes << Passed;
    QTest::newRow("second part empty, first empty")
        << int(PairB) << none << none << false << PairMessage4 << int(Rule::PairUnanswered);
    // The only row that puts an answer to the first part into the sheet; the answers handed over
    // are the same empty ones as in the refused case above.
    QTest::newRow("second part empty, first answered")
        << int(PairB) << none << none << true << Passes << Passed;
    QTest::newRow("second part answered")
        << int(PairB) << QList<int>{2} << none << false << Passes << Passed;
    QTest::newRow("exclusive, first alone")
        << int(Exclusive) << QList<int>{1} << none << false << Passes << Passed;
    QTest::newRow("exclusive, others")
        << int(Exclusive) << QList<int>{2, 4} << none << false << Passes << Passed;
    // Option 4 is the free text, and it excludes the first option as the ordinary ones do.
    QTest::newRow("exclusive, first with another")
        << int(Exclusive) << QList<int>{1, 4} << none << false << ExclusiveMessage
        << int(Rule::Exclusive);
    QTest::newRow("exclusive, nothing")
        << int(Exclusive) << none << none << false << NoAnswer << int(Rule::NoAnswer);
    QTest::newRow("three of at most three")
        << int(AtMostThree) << QList<int>{1, 2, 3} << none << false << Passes << Passed;
    // Option 5 is the free text and counts towards the limit: 1, 2, 3 and 5 make four.
    QTest::newRow("four, one of them free text")
        << int(AtMostThree) << QList<int>{1, 2, 3, 5} << none << false << MoreThanThree
        << int(Rule::MoreThanThree);
    QTest::newRow("at most three, nothing")
        << int(AtMostThree) << none << none << false << NoAnswer << int(Rule::NoAnswer);
    QTest::newRow("multiple, nothing")
        << int(Multiple) << none << none << false << NoAnswer << int(Rule::NoAnswer);
    QTest::newRow("closing comment empty")
        << int(Closing7) << none << none << false << Passes << Passed;
}

void TestValidation::rules()
{
    QFETCH(int, index);
    QFETCH(QList<int>, checked);
    QFETCH(QList<int>, selected);
    QFETCH(bool, firstPartAnswered);
    QFETCH(QString, message);
    QFETCH(int, rule);

    ResponseSheet sheet;
    sheet.start(QDate(2026, 1, 1), 10, 1, 0);
    // The first part is item number `index` in the sheet; item index + 1 is the current one.
    if (firstPartAnswered)
        sheet.replaceItem(index, {QString::number(index) + ",1,1"});
    // The current item has an old line in the sheet in every case. "single, nothing" is refused
    // all the same, so the answers handed over decide, not that line; and for PairB the line
    // "5,1,1" must not pass for an answer to the first part, which is item 4.
    sheet.replaceItem(index + 1, {QString::number(index + 1) + ",1,1"});

    const auto refusal = validation::refusal(m_table, index, answers(checked, selected), sheet);
    // A missing refusal becomes a null string, which compares equal to the empty `Passes`.
    QCOMPARE(refusal ? refusal->message : QString(), message);
    QCOMPARE(refusal ? int(refusal->rule) : Passed, rule);
}

void TestValidation::pairMessageCutsTheDesignations_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    QTest::newRow("index 4, one digit") << int(PairB) << PairMessage4;
    // The expected texts take from each designation one character more than its item number has
    // digits. Index 9 joins items 9 and 10: two characters give "9а", three give "9б.". At index
    // 12 the items are 12 and 13, and three characters are just "11а" and "11б".
    QTest::newRow("index 9: 10 has two digits, the period comes along")
        << int(PairB9) << "На вопросы 9а или 9б. должен быть хотя бы один ответ";
    QTest::newRow("index 12") << int(PairB11)
                              << "На вопросы 11а или 11б должен быть хотя бы один ответ";
}

void TestValidation::pairMessageCutsTheDesignations()
{
    QFETCH(int, index);
    QFETCH(QString, message);
    QCOMPARE(validation::pairMessage(m_table, index), message);
}

// The row after the last item is empty, so a kind "2" last item still needs an answer.
void TestValidation::lastItemOfKind2IsNoFirstPart()
{
    QuestionTable table;
    table.load(Questionnaire{
        "one",
        {{itemkind::MultipleChoice, "Вопрос 1.", "Несколько", MultiHint, CheckBoxes, {"a", "b"}}}});
    // Left unstarted and empty: this refusal must not depend on any recorded answer.
    ResponseSheet sheet;
    const auto refusal = validation::refusal(table, 0, ItemAnswers(), sheet);
    // Leaves the test when there is no refusal, so the lines below never read an empty one.
    QVERIFY(refusal);
    QCOMPARE(int(refusal->rule), int(Rule::NoAnswer));
    QCOMPARE(refusal->message, NoAnswer);
}

// Makes no application object, so the code tested here must do without one and without an event
// loop.
QTEST_APPLESS_MAIN(TestValidation)
#include "tst_validation.moc"
