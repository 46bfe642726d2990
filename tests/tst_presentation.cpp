/*
 * Checks how a questionnaire item turns into what the screen shows, without creating a widget.
 * presentRow() is tried on hand-made items to see which control, label and entries each row gets.
 * presentItem() is tried on loaded tables, where the position of the item decides the button
 * caption and the hint. The data functions supply the cases, and the expected lists are only as
 * long as the rows in use.
 */
#include "testitems.h"

#include "questionnaire/content/content.h"
#include "questionnaire/content/scales.h"
#include "questionnaire/presentation.h"
#include "questionnaire/questiontable.h"

#include <QtTest>

using namespace content;
using testitems::itemOf;

class TestPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void buttons_data();
    void buttons();
    void questionLinesAndHint();
};

namespace {

using Rows = QList<RowPresentation::Control>;
constexpr auto Box = RowPresentation::CheckBox;
constexpr auto List = RowPresentation::DropDown;

} // namespace

void TestPresentation::rows_data()
{
    QTest::addColumn<QuestionItem>("item");
    QTest::addColumn<Rows>("controls");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("entries"); // of every row's drop-down, shown or not

    QTest::newRow("three options")
        << itemOf(CheckBoxes, {"Да", "Иногда", "Нет"}) << Rows{Box, Box, Box}
        << QStringList{"Да", "Иногда", "Нет"} << QStringList();
    // The ninth option carries the "Текст|" marker, so it becomes a check box among drop-downs and
    // loses the marker in its label. Ranks8 still supplies entries 1 to 8.
    QTest::newRow("ranking with a free-text ninth option")
        << itemOf(Ranks8, {"a", "b", "c", "d", "e", "f", "g", "h", "Текст|другое(указать)"})
        << Rows{List, List, List, List, List, List, List, List, Box}
        << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "другое(указать)"}
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
    QTest::newRow("empty choices give one empty entry")
        << itemOf("", {"a", "b"}) << Rows{List, List} << QStringList{"a", "b"} << QStringList{""};
    // Every bar separates two entries and empty ones are kept: three bars in "|x||" make four
    // entries.
    QTest::newRow("bars at the edges and side by side")
        << itemOf("|x||", {"a"}) << Rows{List} << QStringList{"a"} << QStringList{"", "x", "", ""};
    QTest::newRow("free-text marker alone")
        << itemOf(CheckBoxes, {"Текст|"}) << Rows{Box} << QStringList{""} << QStringList();
    QTest::newRow("marker inside an option")
        << itemOf(CheckBoxes, {"Текст|в городе (каком?)", "Текст|в муниципальном районе (каком?)"})
        << Rows{Box, Box} << QStringList{"в городе (каком?)", "в муниципальном районе (каком?)"}
        << QStringList();
    QTest::newRow("the marker words are never entries")
        << itemOf(CheckBoxes, {"a"}) << Rows{Box} << QStringList{"a"} << QStringList();
}

void TestPresentation::rows()
{
    QFETCH(QuestionItem, item);
    QFETCH(Rows, controls);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, entries);

    for (int n = 1; n <= QuestionItem::OptionCount; ++n) {
        const RowPresentation row = presentRow(item, n);
        // Rows past the item's options must be hidden; their label and entries are left unchecked.
        if (n > controls.size()) {
            QCOMPARE(row.control, RowPresentation::Hidden);
            continue;
        }
        QCOMPARE(row.control, controls[n - 1]);
        QCOMPARE(row.label, labels[n - 1]);
        // Entries belong to the item, so every used row is compared with the same list, including
        // the check box in the ranking.
        QCOMPARE(row.entries, entries);
    }
}

void TestPresentation::buttons_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("previous");
    QTest::newRow("first of three") << 3 << 0 << "Следующий" << false;
    QTest::newRow("middle") << 3 << 1 << "Следующий" << true;
    QTest::newRow("last") << 3 << 2 << "Закончить" << true;
    // A single item is first and last at once: it finishes, and there is nothing to go back to.
    QTest::newRow("a single item") << 1 << 0 << "Закончить" << false;
}

void TestPresentation::buttons()
{
    QFETCH(int, items);
    QFETCH(int, current);
    QFETCH(QString, next);
    QFETCH(bool, previous);

    QStringList statements;
    for (int i = 0; i < items; ++i)
        statements += QString("Утверждение %1").arg(i + 1);
    QuestionTable table;
    // Closing::None adds no item of its own, so the table has exactly as many items as statements
    // and "last" is items - 1.
    table.load(statementQuestionnaire("Анкета", SocialScale, statements, Closing::None));
    const ItemPresentation screen = presentItem(table, current);
    QCOMPARE(screen.nextCaption, next);
    QCOMPARE(screen.previousEnabled, previous);
    QCOMPARE(screen.isLast, current == items - 1);
}

void TestPresentation::questionLinesAndHint()
{
    QuestionTable table;
    // One statement plus the comment item gives two items: index 0 is numbered "Вопрос 1.", index
    // 1 has no number but keeps the two line breaks before its text.
    table.load(statementQuestionnaire("Анкета", SocialScale, {"Знает"}, Closing::CommentItem));
    QCOMPARE(presentItem(table, 0).question, "Вопрос 1.\n\nЗнает");
    QCOMPARE(presentItem(table, 0).comment, "");
    const ItemPresentation closing = presentItem(table, 1);
    QCOMPARE(closing.question, "\n\nЗамечания и предложения");
    QCOMPARE(closing.comment, "Если Вы хотите сообщить нам свои замечания и предложения о данном "
                              "исследовании,\nпожалуйста, выскажите Ваши мысли ниже.");
    QCOMPARE(closing.rows[0].label, "Комментарий:");
}

// No application object is created, so code tested here must not come to need one.
QTEST_APPLESS_MAIN(TestPresentation)
#include "tst_presentation.moc"
