/*
 * Checks how ResponseSheet builds and edits its list of text lines: four header lines from start,
 * followed by the lines of the answered items. replaceItem removes an item's old lines and appends
 * the new ones, so the order of calls decides the order of lines. Finding an item rests on its
 * number plus a comma, which the prefix table tests on its own.
 */
#include "sheet/responsesheet.h"

#include <QtTest>

class TestResponseSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerWhateverTheLocale();
    void itemPrefix_data();
    void itemPrefix();
    void replacingMovesTheItemToTheEnd();
    void removalWalkTakesNeighbouringLines();
    void readingAndTesting();
};

void TestResponseSheet::headerWhateverTheLocale()
{
    // A locale-dependent date would come out month first here. The default holds for the whole
    // process and is not reset, so the later tests run under it too.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ResponseSheet sheet;
    // The last argument is an index from 0 and is written one higher, 7 as "8"; the code and the
    // 15 are written as they are.
    sheet.start(QDate(2026, 1, 9), 28, 15, 7);
    QCOMPARE(sheet.lines(), QStringList({"09.01.2026", "28", "15", "8"}));

    sheet.replaceItem(1, {"1,2,1"});
    // A second start also discards the item line added before it.
    sheet.start(QDate(2026, 12, 31), 10, 1, 0);
    QCOMPARE(sheet.lines(), QStringList({"31.12.2026", "10", "1", "1"}));
}

void TestResponseSheet::itemPrefix_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("matches");
    QTest::newRow("own line") << "1,2,1" << 1 << true;
    QTest::newRow("item 10 is not item 1") << "10,2,1" << 1 << false;
    QTest::newRow("item 1 is not item 10") << "1,0,1" << 10 << false;
    QTest::newRow("two digits") << "28,10,2" << 28 << true;
    // A line without a comma is no match even if its digits are equal, which keeps header lines
    // from passing for answers.
    QTest::newRow("shorter than the prefix") << "1" << 1 << false;
    QTest::newRow("header date") << "14.03.2017" << 14 << false;
    QTest::newRow("header code") << "28" << 28 << false;
    QTest::newRow("empty value") << "45,1," << 45 << true;
}

void TestResponseSheet::itemPrefix()
{
    QFETCH(QString, line);
    QFETCH(int, item);
    QFETCH(bool, matches);
    QCOMPARE(ResponseSheet::hasItemPrefix(line, item), matches);
}

// Going back from item 3 to item 1 and forward again leaves the items in
// ascending order at the end.
void TestResponseSheet::replacingMovesTheItemToTheEnd()
{
    ResponseSheet sheet;
    sheet.start(QDate(2026, 5, 5), 28, 15, 1);
    sheet.replaceItem(1, {"1,1,1"});
    sheet.replaceItem(2, {"2,3,1"});
    sheet.replaceItem(3, {"3,5,1"});
    sheet.replaceItem(2, {"2,4,1"});
    sheet.replaceItem(1, {"1,2,1"});
    // The order goes from 1,2,3 to 1,3,2 and then 3,2,1, because each replaced item moves to the
    // end.
    QCOMPARE(sheet.lines().mid(4), QStringList({"3,5,1", "2,4,1", "1,2,1"}));
    sheet.replaceItem(1, {"1,2,1"});
    sheet.replaceItem(2, {"2,4,1"});
    // An empty list removes the item and appends nothing.
    sheet.replaceItem(3, {});
    QCOMPARE(sheet.lines().mid(4), QStringList({"1,2,1", "2,4,1"}));
}

void TestResponseSheet::removalWalkTakesNeighbouringLines()
{
    ResponseSheet sheet;
    sheet.start(QDate(2026, 5, 5), 10, 1, 1);
    sheet.replaceItem(1, {"1,1,3", "1,2,1", "1,9,другое, своё"});
    sheet.replaceItem(10, {"10,2,1"});
    // All three old lines of item 1 must go, while "10,2,1", which also begins with a 1, stays.
    sheet.replaceItem(1, {"1,1,2"});
    QCOMPARE(sheet.lines().mid(4), QStringList({"10,2,1", "1,1,2"}));
}

void TestResponseSheet::readingAndTesting()
{
    ResponseSheet sheet;
    sheet.start(QDate(2026, 5, 5), 10, 1, 1);
    sheet.replaceItem(9, {"9,1,1", "9,5,Кемерово, Заводский район"});
    sheet.replaceItem(19, {"19,2,1"});
    QCOMPARE(sheet.itemLines(9), QStringList({"9,1,1", "9,5,Кемерово, Заводский район"}));
    QCOMPARE(sheet.itemLines(1), QStringList());
    QVERIFY(sheet.isAnswered(9));
    QVERIFY(sheet.isAnswered(19));
    // Neither "19,2,1" nor the header lines "10" and "1" may count as an answer to item 1 or item
    // 10.
    QVERIFY(!sheet.isAnswered(1));
    QVERIFY(!sheet.isAnswered(10));
}

QTEST_APPLESS_MAIN(TestResponseSheet)
#include "tst_responsesheet.moc"
