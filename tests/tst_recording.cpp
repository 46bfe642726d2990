/*
 * Checks the conversion of a question's ticks, list entries and free text into
 * "item,position,value" lines and back. One table drives both directions: answerLines must produce
 * a row's lines, and answersFromLines must rebuild the same answers from them. Two further tests
 * cover what the table does not: line breaks inside free text, and lines that match no control.
 */
#include "testitems.h"

#include "questionnaire/content/scales.h"
#include "questionnaire/recording.h"

#include <QtTest>

using namespace content;
using testitems::itemOf;

class TestRecording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesAndBack_data();
    void linesAndBack();
    void freeTextNeverSplitsItsLine();
    void linesThatFitNoControlArePassedOver();
};

namespace {

QuestionItem ranking()
{
    // The ninth option carries free text, so its line has to follow the eight rank lines as
    // position 9.
    return itemOf(Ranks8, {"a", "b", "c", "d", "e", "f", "g", "h", "Текст|другое(указать)"});
}

QuestionItem matrix16()
{
    QStringList characteristics;
    for (int n = 1; n <= 16; ++n)
        characteristics += QString("характеристика %1").arg(n);
    return itemOf(ImportanceChoices, characteristics);
}

} // namespace

void TestRecording::linesAndBack_data()
{
    QTest::addColumn<QuestionItem>("item");
    QTest::addColumn<int>("n");
    // Ticks are given as option numbers counted from 1, while the next column holds list indexes
    // counted from 0, with -1 for a row left open.
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("freeText");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("social scale, one tick") << itemOf(CheckBoxes, SocialScale) << 1 << QList<int>{2}
                                            << QList<int>() << QString() << QStringList{"1,2,1"};
    // A plain tick is written as 1; the ticked free-text option 7 writes its text instead, and the
    // comma in it is not escaped.
    QTest::newRow("scale and reason")
        << itemOf(CheckBoxes, YesNoWhyScale) << 33 << QList<int>{1, 7} << QList<int>()
        << "далеко, неудобно" << QStringList{"33,1,1", "33,7,далеко, неудобно"};
    QTest::newRow("town with a district")
        << itemOf(CheckBoxes, LocationOptions) << 35 << QList<int>{1} << QList<int>()
        << "Кемерово, Заводский район" << QStringList{"35,1,Кемерово, Заводский район"};
    // The value is everything after the second comma. Splitting that drops empty parts would lose
    // the leading comma of ",x|y".
    QTest::newRow("free text beginning with a comma")
        << itemOf(CheckBoxes, {"a", "Текст|другое"}) << 9 << QList<int>{2} << QList<int>() << ",x|y"
        << QStringList{"9,2,,x|y"};
    // List index 7 is written as entry 8, so the reader has to subtract one again.
    QTest::newRow("ranks with free text")
        << ranking() << 1 << QList<int>{9} << QList<int>{7, 6, 5, 4, 3, 2, 1, 0} << "своё"
        << QStringList{"1,1,8", "1,2,7", "1,3,6", "1,4,5",   "1,5,4",
                       "1,6,3", "1,7,2", "1,8,1", "1,9,своё"};
    QList<int> ratings;
    QStringList matrixLines;
    // Row 1 gets index 5 and the line "28,1,6"; row 6 gets index 0 and "28,6,1". All six indexes
    // from 0 to 5 occur.
    for (int k = 1; k <= 16; ++k) {
        ratings += (k * 5) % 6;
        matrixLines += QString("28,%1,%2").arg(k).arg((k * 5) % 6 + 1);
    }
    QTest::newRow("16-row matrix")
        << matrix16() << 28 << QList<int>() << ratings << QString() << matrixLines;
    // Open rows write no line and do not shift the others: index 2 in row 2 gives "28,2,3", index
    // 0 in row 10 gives "28,10,1".
    QTest::newRow("incomplete matrix")
        << matrix16() << 28 << QList<int>() << QList<int>{-1, 2, -1, -1, -1, -1, -1, -1, -1, 0}
        << QString() << QStringList{"28,2,3", "28,10,1"};
    QTest::newRow("nothing answered") << itemOf(CheckBoxes, SocialScale) << 4 << QList<int>()
                                      << QList<int>() << QString() << QStringList();
}

void TestRecording::linesAndBack()
{
    QFETCH(QuestionItem, item);
    QFETCH(int, n);
    QFETCH(QList<int>, checked);
    QFETCH(QList<int>, selected);
    QFETCH(QString, freeText);
    QFETCH(QStringList, lines);

    ItemAnswers answers;
    for (int k : checked)
        answers.checked[k - 1] = true;
    // Rows beyond the given list keep the initial value of ItemAnswers, which must count as
    // unanswered.
    for (int i = 0; i < selected.size(); ++i)
        answers.selected[i] = selected[i];
    answers.freeText = freeText;

    QCOMPARE(answerLines(n, item, answers), lines);
    const ItemAnswers restored = answersFromLines(n, item, lines);
    QCOMPARE(restored.checked, answers.checked);
    QCOMPARE(restored.selected, answers.selected);
    // The free text comes back only with a ticked free-text option.
    const bool freeTextTicked = std::any_of(checked.begin(), checked.end(), [&](int k) {
        return item.option(k).contains("Текст");
    });
    QCOMPARE(restored.freeText, freeTextTicked ? freeText : QString());
}

// A text whose lines were pasted and the dialog closed by its close box keeps
// its line breaks; its answer line must still be one line.
void TestRecording::freeTextNeverSplitsItsLine()
{
    ItemAnswers answers;
    answers.checked[0] = true;
    answers.freeText = "первая\nвторая\r\nтретья";
    // Both kinds of line break vanish without a space in their place, so the words run together.
    const QStringList lines = answerLines(45, itemOf(CheckBoxes, {"Текст|Комментарий:"}), answers);
    QCOMPARE(lines, QStringList{"45,1,перваявтораятретья"});
}

void TestRecording::linesThatFitNoControlArePassedOver()
{
    const QuestionItem scale = itemOf(CheckBoxes, SocialScale);
    // Positions 0, 17, 6 and x and the line cut off after its first comma are ignored; only
    // "3,2,1" ticks a box.
    const ItemAnswers restored =
        answersFromLines(3, scale, {"3,0,1", "3,17,1", "3,x,1", "3,6,1", "3,", "3,2,1"});
    ItemAnswers expected;
    expected.checked[1] = true;
    QCOMPARE(restored.checked, expected.checked);

    // An entry outside the list selects nothing.
    const ItemAnswers ranks = answersFromLines(1, ranking(), {"1,1,9", "1,2,0", "1,3,x", "1,4,8"});
    QCOMPARE(ranks.selected[0], ItemAnswers::NoEntry);
    QCOMPARE(ranks.selected[1], ItemAnswers::NoEntry);
    QCOMPARE(ranks.selected[2], ItemAnswers::NoEntry);
    // Entry 8 is the last valid one and becomes index 7; the bad lines before it do not stop the
    // reading.
    QCOMPARE(ranks.selected[3], 7);
}

QTEST_APPLESS_MAIN(TestRecording)
#include "tst_recording.moc"
