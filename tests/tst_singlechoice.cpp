/*
 * Checks the rules for single-choice items with hand-written rows: which ticks a new choice
 * removes, and whether a set of ticks may stand. Items are built with a given kind and options,
 * passed to the two functions and compared with the expected result. Ticks are numbered from 1 to
 * 16 throughout.
 */
#include "testitems.h"

#include "questionnaire/itemkind.h"
#include "questionnaire/singlechoice.h"

#include <QtTest>

using testitems::itemOf;

// Which ticks a choice clears on a single-choice item, and which ticks may
// stand together: one choice, besides any number of "Почему" options.
class TestSingleChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clearedBy_data();
    void clearedBy();
    void holds_data();
    void holds();
};

namespace {

// The fourth option is the reason: "Текст|" takes six characters, so "Почему" starts at the 7th,
// where the rule looks for it.
const QStringList YesNoWhy{"да", "нет", "не знаю", "Текст|Почему?"};

QuestionItem ofKind(char kind, const QStringList &options)
{
    QuestionItem item = itemOf("Да|Нет", options);
    item.kind = QString(QLatin1Char(kind));
    return item;
}

// Ascending, as the lists are compared element by element: allBut(1) is 2 to 16. Ticks beyond the
// item's own options are expected too.
QList<int> allBut(int n)
{
    QList<int> others;
    for (int m = 1; m <= 16; ++m) {
        if (m != n)
            others += m;
    }
    return others;
}

} // namespace

void TestSingleChoice::clearedBy_data()
{
    QTest::addColumn<QuestionItem>("item");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QList<int>>("cleared");

    const QuestionItem single = ofKind(itemkind::SingleChoice, YesNoWhy);
    // Missing from the list are 2, the choice itself, and 4, the reason.
    QTest::newRow("a choice clears every other row but the reason")
        << single << 2 << QList<int>{1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    QTest::newRow("the reason clears nothing") << single << 4 << QList<int>();
    QTest::newRow("without a reason, every other row")
        << ofKind(itemkind::SingleChoice, {"a", "b"}) << 1 << allBut(1);
    // The prefix alone does not exempt an option; the text after it decides.
    QTest::newRow("a free text that is no reason is cleared")
        << ofKind(itemkind::SingleChoice, {"a", "Текст|другое"}) << 1 << allBut(1);
    QTest::newRow("\"Почему\" only from the 7th character")
        << ofKind(itemkind::SingleChoice, {"a", "Почему?"}) << 1 << allBut(1);
    // The kind goes into the row name to keep the names apart.
    for (const char kind : {itemkind::MultipleChoice, itemkind::SecondPart,
                            itemkind::ExclusiveFirst, itemkind::AtMostThree, itemkind::Comment}) {
        QTest::addRow("kind %c ticks freely", kind)
            << ofKind(kind, {"a", "b", "c"}) << 1 << QList<int>();
    }
}

void TestSingleChoice::clearedBy()
{
    QFETCH(QuestionItem, item);
    QFETCH(int, chosen);
    QFETCH(QList<int>, cleared);
    QCOMPARE(singlechoice::clearedBy(item, chosen), cleared);
}

void TestSingleChoice::holds_data()
{
    QTest::addColumn<QuestionItem>("item");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<bool>("holds");

    const QuestionItem single = ofKind(itemkind::SingleChoice, YesNoWhy);
    QTest::newRow("nothing") << single << QList<int>() << true;
    QTest::newRow("one choice") << single << QList<int>{3} << true;
    QTest::newRow("one choice and the reason") << single << QList<int>{1, 4} << true;
    QTest::newRow("the reason alone") << single << QList<int>{4} << true;
    QTest::newRow("two choices") << single << QList<int>{1, 2} << false;
    QTest::newRow("two choices and the reason") << single << QList<int>{1, 3, 4} << false;
    // The same options under another kind, so only the kind can make the difference.
    QTest::newRow("two ticks on another kind")
        << ofKind(itemkind::MultipleChoice, YesNoWhy) << QList<int>{1, 2, 3} << true;
}

void TestSingleChoice::holds()
{
    QFETCH(QuestionItem, item);
    QFETCH(QList<int>, ticked);
    QFETCH(bool, holds);

    ItemAnswers answers;
    // Ticks count from 1, the array from 0: tick 4 sets checked[3].
    for (int n : ticked)
        answers.checked[n - 1] = true;
    QCOMPARE(singlechoice::holds(item, answers), holds);
}

// No application object is created, as nothing here needs widgets or events.
QTEST_APPLESS_MAIN(TestSingleChoice)
#include "tst_singlechoice.moc"
