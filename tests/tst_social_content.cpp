// The social-experience questionnaires (codes 19 to 36) as the question table
// holds them after loading: catalogue, item shapes and the exact wording of
// the questionnaire this build runs. The wording of the others is compared
// with the dumps under tests/content (tst_content_dump).

#include "questionnaire/questiontable.h"

#include <QtTest>

#include <algorithm>

namespace {

// Written out here rather than taken from the content, so that a changed
// letter or a reordered option in the shared scales is caught.
const QStringList Social{"Да", "Скорее да, чем нет", "В зависимости от ситуации",
                         "Скорее нет, чем да", "Нет"};
// The three-step scale of the two youngest pupil questionnaires, 21 and 24; the other codes from
// 19 to 36 use the five steps above.
const QStringList Child{"Да", "Иногда", "Нет"};

// The line break inside the hint is a lone carriage return. The comparison is exact, so a newline
// in its place would fail.
const QString ClosingHint = QStringLiteral(
    "Если Вы хотите сообщить нам свои замечания и предложения о данном исследовании,\r"
    "пожалуйста, выскажите Ваши мысли ниже.");

// Empty means that no field holds a single character, options included. The tests use it to show
// that a table keeps nothing from an earlier, longer load.
bool isEmptyRow(const QuestionItem &row)
{
    if (!row.kind.isEmpty() || !row.text.isEmpty() || !row.comment.isEmpty()
        || !row.choices.isEmpty())
        return false;
    return std::all_of(row.options.begin(), row.options.end(),
                       [](const QString &option) { return option.isEmpty(); });
}

// The options of a row from Option1 up to the first empty one, and whether
// every option after that is empty too.
QStringList filledOptions(const QuestionItem &row, bool *gapFree)
{
    // Stops at the first empty option and leaves the rest to the gap check. With "Да", "", "Нет"
    // it returns just "Да" and sets gapFree to false, so a hole in a scale is not mistaken for a
    // short scale.
    QStringList filled;
    int n = 0;
    // The bound comes first in the condition, so a row with every option filled ends the loop
    // without reading past the array.
    while (n < QuestionItem::OptionCount && !row.options[n].isEmpty())
        filled << row.options[n++];
    *gapFree = std::all_of(row.options.begin() + n, row.options.end(),
                           [](const QString &option) { return option.isEmpty(); });
    return filled;
}

} // namespace

class TestSocialContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogueAndShapes_data();
    void catalogueAndShapes();
    void parentGrade6Wording_data();
    void parentGrade6Wording();
    void authoredTypography();
    void shortAfterLongLeavesNothing();
    void unknownCodeLoadsNothing_data();
    void unknownCodeLoadsNothing();
};

void TestSocialContent::catalogueAndShapes_data()
{
    // Items count the closing question too: 25 items with closingItem set are 24 statements and
    // one free-text item.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("items");
    QTest::addColumn<QStringList>("scale");
    QTest::addColumn<bool>("closingItem");

    // Length, scale and closing item do not follow from the category alone. Code 36 is for pupils,
    // yet it has the closing item that 21, 24, 27, 30 and 33 lack, and code 27 has 30 items where
    // 30 and 33 have 44.
    QTest::newRow("19") << 19 << "Социальный опыт ДОУ Родитель" << 25 << Social << true;
    QTest::newRow("20") << 20 << "Социальный опыт ДОУ Воспитатель" << 25 << Social << true;
    QTest::newRow("21") << 21 << "Социальный опыт ДОУ Воспитанник" << 12 << Child << false;
    QTest::newRow("22") << 22 << "Социальный опыт 1кл Родитель" << 45 << Social << true;
    QTest::newRow("23") << 23 << "Социальный опыт 1кл Педагог" << 45 << Social << true;
    QTest::newRow("24") << 24 << "Социальный опыт 1кл Ученик" << 20 << Child << false;
    QTest::newRow("25") << 25 << "Социальный опыт 4кл Родитель" << 45 << Social << true;
    QTest::newRow("26") << 26 << "Социальный опыт 4кл Учитель" << 45 << Social << true;
    QTest::newRow("27") << 27 << "Социальный опыт 4кл учащийся" << 30 << Social << false;
    QTest::newRow("28") << 28 << "Социальный опыт 6кл Родитель" << 45 << Social << true;
    QTest::newRow("29") << 29 << "Социальный опыт 6кл Педагог" << 45 << Social << true;
    QTest::newRow("30") << 30 << "Социальный опыт 6кл учащийся" << 44 << Social << false;
    QTest::newRow("31") << 31 << "Социальный опыт 9кл Родитель" << 45 << Social << true;
    QTest::newRow("32") << 32 << "Социальный опыт 9кл Педагог" << 45 << Social << true;
    QTest::newRow("33") << 33 << "Социальный опыт 9кл учащийся" << 44 << Social << false;
    QTest::newRow("34") << 34 << "Социальный опыт 11кл Родители" << 45 << Social << true;
    QTest::newRow("35") << 35 << "Социальный опыт 11кл Педагог" << 45 << Social << true;
    QTest::newRow("36") << 36 << "Социальный опыт 11кл учащийся" << 45 << Social << true;
}

void TestSocialContent::catalogueAndShapes()
{
    QFETCH(int, code);
    QFETCH(QString, caption);
    QFETCH(int, items);
    QFETCH(QStringList, scale);
    QFETCH(bool, closingItem);

    QuestionTable table;
    const std::optional<QString> loaded = table.load(code);
    // Must come before the dereference below: an optional without a value may not be read, and
    // QVERIFY leaves the function when it fails.
    QVERIFY(loaded.has_value());
    QCOMPARE(*loaded, caption);
    // The last question is a zero-based index, so 45 items end at 44.
    QCOMPARE(int(table.lastQuestion()), items - 1);

    // The closing item has another shape and is checked on its own, so with 45 items the loop
    // covers indexes 0 to 43.
    const int statements = closingItem ? items - 1 : items;
    for (int index = 0; index < statements; ++index) {
        const QuestionItem &row = table.row(index);
        // The visible number counts from 1 while the row index counts from 0: row 0 opens with
        // "Вопрос 1." and two carriage returns.
        const QString label = QStringLiteral("Вопрос %1.\r\r").arg(index + 1);
        QVERIFY2(row.text.startsWith(label), qPrintable(QString::number(index)));
        // The label alone is not enough. Trimming first makes sure that a statement of nothing but
        // blanks fails as well.
        QVERIFY2(!row.text.mid(label.size()).trimmed().isEmpty(),
                 qPrintable(QString::number(index)));
        QCOMPARE(row.kind, QStringLiteral("1"));
        QCOMPARE(row.comment, QString());
        // The same for statements and for the closing item, whose kind is "7" instead of "1".
        QCOMPARE(row.choices, QStringLiteral("Да|Нет"));
        bool gapFree = false;
        // The scale must match in wording, order and length, and nothing may follow it after an
        // empty option.
        QCOMPARE(filledOptions(row, &gapFree), scale);
        QVERIFY2(gapFree, qPrintable(QString::number(index)));
    }

    if (closingItem) {
        const QuestionItem &row = table.row(items - 1);
        QCOMPARE(row.kind, QStringLiteral("7"));
        // The closing item carries no question number; two carriage returns stand where the label
        // would be.
        QCOMPARE(row.text, QStringLiteral("\r\rЗамечания и предложения"));
        QCOMPARE(row.comment, ClosingHint);
        QCOMPARE(row.choices, QStringLiteral("Да|Нет"));
        bool gapFree = false;
        // A single option, which holds two parts divided by a bar. It is compared as one string.
        QCOMPARE(filledOptions(row, &gapFree), QStringList{"Текст|Комментарий:"});
        QVERIFY(gapFree);
    }

    // Rows past the questionnaire must be empty up to the table's fixed size. For code 21 that
    // means everything from index 12 on.
    for (int index = items; index < QuestionTable::RowCount; ++index)
        QVERIFY2(isEmptyRow(table.row(index)), qPrintable(QString::number(index)));
}

// The statements of the questionnaire this build runs, every one as given,
// the irregular blanks of some of them included.
void TestSocialContent::parentGrade6Wording_data()
{
    // Rows cover indexes 0 to 43, the 44 statements of code 28. Index 44 is its closing item,
    // which the shape test compares.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("statement");

    QTest::newRow("0") << 0 << "Имеет хорошие и прочные знания по всем предметам";
    QTest::newRow("1") << 1 << "Применяет полученные знания и умения в разных жизненных ситуациях";
    QTest::newRow("2") << 2
                       << "Получает знания по интересующим его (ее) вопросам из разных источников";
    QTest::newRow("3") << 3 << "Ему (ей) важно учиться, чтобы достичь успехов в будущем";
    QTest::newRow("4") << 4 << "Знает о способах укрепления здоровья";
    QTest::newRow("5") << 5 << "Заботится о своем здоровье";
    // Two blanks stand between "укреплению" and "здоровья" and belong to the expected text.
    // Tidying them here would make the row fail.
    QTest::newRow("6")
        << 6
        << "Организует мероприятия, посвященные укреплению  здоровья (спортивные мероприятия, игры и др.)";
    QTest::newRow("7") << 7 << "Считает необходимым сохранение и укрепление собственного здоровья";
    // This one begins with a blank and has a second double blank after the comma, so after the
    // label's two carriage returns the text goes on with a space.
    QTest::newRow("8")
        << 8
        << " Знает, какими нравственными качествами необходимо обладать человеку,  живущему в современном обществе";
    QTest::newRow("9") << 9 << "Старается вести себя так, как принято в обществе";
    QTest::newRow("10") << 10 << "Умеет давать оценку своим и чужим поступкам";
    QTest::newRow("11") << 11 << "Уважительно и доброжелательно относится к окружающим людям";
    QTest::newRow("12") << 12 << "Имеет представление о культуре и искусстве";
    QTest::newRow("13") << 13
                        << "Видит красоту природы, окружающих людей, произведений искусства и др.";
    QTest::newRow("14") << 14 << "Ему (ей) доставляет удовольствие создавать что-то красивое";
    QTest::newRow("15") << 15 << "Ему (ей) важно, чтобы мир вокруг был красивым";
    QTest::newRow("16")
        << 16 << "Знает о героическом прошлом, традициях и  национальных символах своей Родины";
    QTest::newRow("17") << 17 << "Выполняет права и обязанности гражданина своей страны";
    QTest::newRow("18")
        << 18 << "Организует мероприятия, посвященные важным событиям жизни страны, родного края";
    QTest::newRow("19") << 19 << "Любит свою страну и гордится ей";
    // Double blanks also occur in this row and in 16, 28, 31 and 38.
    QTest::newRow("20") << 20 << "Имеет представление  о видах труда и различных профессиях";
    QTest::newRow("21") << 21 << "Выполняет необходимую работу дома и в школе";
    QTest::newRow("22") << 22 << "Старается больше узнать о профессиях, которые ему (ей) нравятся";
    QTest::newRow("23") << 23 << "Получает удовольствие от труда и его результатов";
    QTest::newRow("24") << 24 << "Знает о том, какая деятельность полезна для общества";
    QTest::newRow("25") << 25 << "У него (нее) есть обязанности в школе и дома";
    QTest::newRow("26") << 26 << "Организует мероприятия класса, школы и др.";
    QTest::newRow("27") << 27 << "Ему (ей) важно участвовать в делах, приносящих пользу обществу";
    QTest::newRow("28") << 28 << "Знает, как общаться  со взрослыми и сверстниками";
    QTest::newRow("29") << 29 << "Умеет работать в команде";
    QTest::newRow("30") << 30 << "Умеет находить выходы из спорных ситуаций, конфликтов";
    QTest::newRow("31") << 31
                        << "Ему (ей) важно  понимать окружающих и быть правильно понятым (ой)";
    QTest::newRow("32")
        << 32 << "Знает о своих качествах и возможностях в различных сторонах деятельности";
    QTest::newRow("33") << 33
                        << "Умеет анализировать собственные поступки, управлять своим поведением";
    QTest::newRow("34") << 34 << "Пробует свои силы в различных кружках, секциях, клубах и др.";
    QTest::newRow("35") << 35
                        << "Развитие способностей, положительных качеств важно для него (нее)";
    QTest::newRow("36")
        << 36 << "Знает, как организовать свое время, чтобы успеть выполнить все, что необходимо";
    QTest::newRow("37") << 37 << "Успевает сделать за день все, что запланировано (требуется)";
    QTest::newRow("38") << 38
                        << "Старается  находить способы выполнить работу быстро и качественно";
    QTest::newRow("39")
        << 39 << "Для него (нее) необходимы постановка новых целей и стремление их достичь";
    QTest::newRow("40") << 40 << "Знает о способах сохранения природы";
    QTest::newRow("41") << 41 << "Бережно относится к животным и растениям";
    QTest::newRow("42")
        << 42
        << "Организует мероприятия, посвященные защите природы (высадка растений, подкармливание птиц, очистка территорий от мусора и др.)";
    QTest::newRow("43") << 43 << "Считает необходимым бережное отношение к природе";
}

void TestSocialContent::parentGrade6Wording()
{
    QFETCH(int, index);
    QFETCH(QString, statement);

    QuestionTable table;
    // The table is built and loaded anew for each row, so one statement's failure has no bearing
    // on the others.
    QVERIFY(table.load(28).has_value());
    // The number is put back in front, index 8 giving "Вопрос 9.", and the whole text is compared,
    // so neither a shifted row nor an extra blank gets through.
    QCOMPARE(table.row(index).text, QStringLiteral("Вопрос %1.\r\r").arg(index + 1) + statement);
}

// The statements write no spaced hyphen for a dash, as the satisfaction
// questionnaires after code 10 do, and no "ё" but in "всё", which a child
// would otherwise read as "все".
void TestSocialContent::authoredTypography()
{
    QuestionTable table;
    // One table serves all eighteen codes in turn, and each load replaces the rows of the one
    // before.
    for (int code = 19; code <= 36; ++code) {
        QVERIFY(table.load(code).has_value());
        // The bound is inclusive because lastQuestion() is an index, not a count. Closing items
        // are therefore checked too.
        for (int index = 0; index <= table.lastQuestion(); ++index) {
            const QString &text = table.row(index).text;
            // remove() changes the string it is called on, so it works on a copy and the text
            // stays whole for the message. With "всё" cut out, a "ё" that remains comes from
            // another word. The match is case-sensitive, so a capitalised "Всё" would fail as
            // well.
            const QString spelled = QString(text).remove(QStringLiteral("всё"));
            // On failure the message reads code/index: text, for example 28/8 followed by the
            // statement, which leads straight to the row.
            QVERIFY2(!spelled.contains(QStringLiteral("ё"))
                         && !text.contains(QStringLiteral(" - ")),
                     qPrintable(QStringLiteral("%1/%2: %3").arg(code).arg(index).arg(text)));
        }
    }
}

void TestSocialContent::shortAfterLongLeavesNothing()
{
    QuestionTable table;
    // The long questionnaire goes first into the same table: 45 rows with up to five options each,
    // which the 12 rows and three options of code 21 cannot cover by overwriting alone.
    QVERIFY(table.load(28).has_value());
    const std::optional<QString> caption = table.load(21);
    QVERIFY(caption.has_value());
    QCOMPARE(*caption, QStringLiteral("Социальный опыт ДОУ Воспитанник"));
    QCOMPARE(int(table.lastQuestion()), 11);

    // The child scale is shorter: Option4 and Option5 of the parent's rows must be gone.
    for (int index = 0; index <= 11; ++index) {
        // Comparing the filled options shows that the scale is now the short one; the gap check is
        // what shows that nothing is left behind it.
        bool gapFree = false;
        QCOMPARE(filledOptions(table.row(index), &gapFree), Child);
        QVERIFY2(gapFree, qPrintable(QString::number(index)));
    }
    // Rows 12 to 44 held the parent's questions a moment ago, so these have to be cleared by the
    // second load.
    for (int index = 12; index < QuestionTable::RowCount; ++index)
        QVERIFY2(isEmptyRow(table.row(index)), qPrintable(QString::number(index)));
}

void TestSocialContent::unknownCodeLoadsNothing_data()
{
    QTest::addColumn<int>("code");
    // 9 and 37 are the direct neighbours of the range 10 to 36, where a bound that is off by one
    // would show.
    QTest::newRow("below the first code") << 9;
    QTest::newRow("above the last code") << 37;
}

void TestSocialContent::unknownCodeLoadsNothing()
{
    QFETCH(int, code);

    QuestionTable table;
    // A successful load comes first so that there is something to clear; on a fresh table the
    // empty rows below would prove nothing.
    QVERIFY(table.load(28).has_value());
    // An unknown code is reported by an optional without a value, yet the call still has an
    // effect: the rows of the previous questionnaire are wiped. A caller must not count on them
    // after a failed load.
    QVERIFY(!table.load(code).has_value());
    for (int index = 0; index < QuestionTable::RowCount; ++index)
        QVERIFY2(isEmptyRow(table.row(index)), qPrintable(QString::number(index)));
    // No loader ran, so the last load's value stands.
    QCOMPARE(int(table.lastQuestion()), 44);
}

QTEST_MAIN(TestSocialContent)
#include "tst_social_content.moc"
