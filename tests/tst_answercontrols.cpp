/*
 * Drives the question screen's answer boxes with simulated clicks and key presses, then checks
 * which rows are ticked and what text the free-text dialog holds. Each test builds its own screen
 * for questionnaire 28 or 10, moves to the item it needs and acts on numbered rows. Where an
 * action should open the dialog, the handler that types and presses a button is set up first,
 * because the dialog has already come and gone when the click returns. The Space and mouse tests
 * share one table, so both are held to the same outcomes.
 */
#include "testsupport.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QtTest>

using namespace testsupport;

// The answer check boxes as the respondent uses them: mouse releases and the
// Space key, on questionnaires 28 and 10.
class TestAnswerControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleChoiceWithReason();
    void twoFreeTextOptionsShareOneText();
    void spaceOnFreeTextBox_data();
    void spaceOnFreeTextBox();
    void clickOnFreeTextBox_data();
    void clickOnFreeTextBox();
    void untickingKeepsTheText();
    void rightClickUnticksOthersAndTicksNothing();
    void otherKeysDoNothing();
    void multipleChoiceKindsTickFreely();
    void rowsShowTheItem();

private:
    static QList<int> ticked(const QuestionScreen &screen);
};

namespace {
// These values are passed to goTo, which takes a number one below the one an item is recorded
// under: the closing comment is recorded as item 45 and reached with 44.
constexpr int Recommend = 32;    // questionnaire 10: six-step scale and "Почему?"
constexpr int Location = 34;     // questionnaire 10: two free-text options
constexpr int Difficulties = 21; // questionnaire 10: exclusive first option
constexpr int AtMostThree = 2;   // questionnaire 10
constexpr int Closing = 44;      // questionnaire 28: the comment
} // namespace

// Rows come back in ascending order whatever the click order, so clicking 2, 1, 3 yields {1, 2,
// 3}. All 16 rows are read, so a tick left on a hidden row would show up too.
QList<int> TestAnswerControls::ticked(const QuestionScreen &screen)
{
    QList<int> rows;
    for (int n = 1; n <= 16; ++n) {
        if (screen.radio(n)->isChecked())
            rows += n;
    }
    return rows;
}

void TestAnswerControls::singleChoiceWithReason()
{
    QuestionScreen screen(10);
    QVERIFY(screen.goTo(Recommend));
    clickCheckBox(screen.radio(3));
    clickCheckBox(screen.radio(5));
    QCOMPARE(ticked(screen), QList<int>({5}));

    // Row 7 takes the reason and is no step of the scale, so ticking it must leave row 5 alone.
    const auto caption = answerFreeTextDialog("далеко ездить", "Button1");
    clickCheckBox(screen.radio(7));
    QCOMPARE(*caption, "Почему?");
    QCOMPARE(ticked(screen), QList<int>({5, 7}));

    // Within the scale the new choice replaces the old one, 5 giving way to 2, while row 7 and its
    // saved text stay.
    clickCheckBox(screen.radio(2));
    QCOMPARE(ticked(screen), QList<int>({2, 7}));
    QCOMPARE(screen.dialog.text(), "далеко ездить");
}

void TestAnswerControls::twoFreeTextOptionsShareOneText()
{
    QuestionScreen screen(10);
    QVERIFY(screen.goTo(Location));
    const auto town = answerFreeTextDialog("Кемерово", "Button1");
    clickCheckBox(screen.radio(1));
    QCOMPARE(ticked(screen), QList<int>({1}));

    // The dialog opens with the first option's text still in it, so what is typed now lands behind
    // "Кемерово". The tick itself moves from row 1 to row 2.
    const auto caption = answerFreeTextDialog(", Кемеровский район", "Button1");
    clickCheckBox(screen.radio(2));
    QCOMPARE(*caption, "в муниципальном районе (каком?)");
    QCOMPARE(ticked(screen), QList<int>({2}));
    QCOMPARE(screen.dialog.text(), "Кемерово, Кемеровский район");
}

void TestAnswerControls::spaceOnFreeTextBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("stays");
    // The tick depends on the text that is left: a text that was saved or left behind by the close
    // box keeps it, an empty text or Button2 loses it. An empty button name stands for the close
    // box.
    QTest::newRow("text saved") << "своё мнение"
                                << "Button1" << true;
    QTest::newRow("nothing saved") << ""
                                   << "Button1" << false;
    QTest::newRow("cancelled") << "своё мнение"
                               << "Button2" << false;
    QTest::newRow("closed by its close box") << "своё мнение"
                                             << "" << true;
}

// Space acts at key-down: on an unticked box before it ticks (no dialog), on
// a ticked box by opening the dialog, which then takes the key's release.
void TestAnswerControls::spaceOnFreeTextBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(bool, stays);

    QuestionScreen screen(28);
    QVERIFY(screen.goTo(Closing));
    QCheckBox *comment = screen.radio(1);
    QVERIFY(!comment->isChecked());
    // Set up for its flag alone, which must still be false after the first Space.
    const auto opened = whenModalActive("OtvetForm", [](QWidget *) {});
    pressSpace(comment);
    QVERIFY(comment->isChecked());
    QVERIFY(!*opened);

    const auto caption = answerFreeTextDialog(typed, button);
    // The box is ticked by now, so this press opens the dialog. A press that merely toggled the
    // box would clear the tick and fail the rows where it stays.
    pressSpace(comment);
    QCOMPARE(*caption, "Комментарий:");
    QCOMPARE(comment->isChecked(), stays);
}

void TestAnswerControls::clickOnFreeTextBox_data()
{
    // The outcomes are the same, but one click both ticks the box and opens the dialog, where
    // Space needs two presses.
    spaceOnFreeTextBox_data();
}

void TestAnswerControls::clickOnFreeTextBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(bool, stays);

    QuestionScreen screen(28);
    QVERIFY(screen.goTo(Closing));
    const auto caption = answerFreeTextDialog(typed, button);
    clickCheckBox(screen.radio(1));
    QCOMPARE(*caption, "Комментарий:");
    QCOMPARE(screen.radio(1)->isChecked(), stays);
}

void TestAnswerControls::untickingKeepsTheText()
{
    QuestionScreen screen(28);
    QVERIFY(screen.goTo(Closing));
    const auto saved = answerFreeTextDialog("спасибо", "Button1");
    clickCheckBox(screen.radio(1));
    QVERIFY(screen.radio(1)->isChecked());

    // No dialog is expected here. Should one open, closing it lets the click return, and the flag
    // then fails the test.
    auto opened = whenModalActive("OtvetForm", [](QWidget *dialog) { dialog->close(); });
    clickCheckBox(screen.radio(1));
    QVERIFY(!screen.radio(1)->isChecked());
    QVERIFY(!*opened);
    // Releases the watcher that closes a dialog on sight before another is set up that has to read
    // the dialog first.
    opened.reset();
    QCOMPARE(screen.dialog.text(), "спасибо");

    const auto shown = std::make_shared<QString>();
    // The text is read before Button1 is pressed, so it is what the dialog opened with. Capturing
    // the shared pointer by value keeps the string alive for as long as the handler exists.
    const auto reopened = whenModalActive("OtvetForm", [shown](QWidget *dialog) {
        *shown = dialog->findChild<QPlainTextEdit *>("OtvetMemo")->toPlainText();
        QTest::mouseClick(dialog->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    });
    clickCheckBox(screen.radio(1));
    QCOMPARE(*shown, "спасибо");
    QVERIFY(screen.radio(1)->isChecked());
    QVERIFY(*reopened);
}

void TestAnswerControls::rightClickUnticksOthersAndTicksNothing()
{
    QuestionScreen screen(28);
    clickCheckBox(screen.radio(2));
    // The right button clears row 2 as a choice of row 4 would, yet leaves row 4 unticked, so no
    // row is ticked at the end.
    clickCheckBox(screen.radio(4), Qt::RightButton);
    QCOMPARE(ticked(screen), QList<int>());
}

void TestAnswerControls::otherKeysDoNothing()
{
    QuestionScreen screen(28);
    clickCheckBox(screen.radio(3));
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_5, Qt::Key_Shift}) {
        // The keys go to the ticked row 3 as well as to unticked rows, so both a lost tick and a
        // new one would be noticed.
        for (int n = 1; n <= 5; ++n) {
            screen.radio(n)->setFocus();
            QTest::keyClick(screen.radio(n), key);
        }
    }
    QCOMPARE(ticked(screen), QList<int>({3}));
}

void TestAnswerControls::multipleChoiceKindsTickFreely()
{
    QuestionScreen screen(10);
    QVERIFY(screen.goTo(AtMostThree));
    // The fourth tick goes beyond the item's limit and is still accepted: clicking alone neither
    // refuses nor removes it.
    for (int n : {1, 2, 3, 4})
        clickCheckBox(screen.radio(n));
    QCOMPARE(ticked(screen), QList<int>({1, 2, 3, 4}));

    QVERIFY(screen.goTo(Difficulties));
    // Row 1, the exclusive option, is clicked between two others to show that it neither clears
    // the earlier tick nor blocks the later one.
    for (int n : {2, 1, 3})
        clickCheckBox(screen.radio(n));
    QCOMPARE(ticked(screen), QList<int>({1, 2, 3}));
}

void TestAnswerControls::rowsShowTheItem()
{
    QuestionScreen screen(10);
    QVERIFY(!screen.button("PrevBut")->isEnabled());
    QCOMPARE(screen.button("NextBut")->text(), "Следующий");
    for (int n = 1; n <= 8; ++n) {
        QVERIFY(screen.box(n)->isVisible());
        QVERIFY(!screen.radio(n)->isVisible());
        QCOMPARE(screen.box(n)->count(), 8);
        // An index of -1 means that nothing is chosen in the list, so no row starts out with an
        // answer.
        QCOMPARE(screen.box(n)->currentIndex(), -1);
        QCOMPARE(screen.box(n)->accessibleName(),
                 screen.form.findChild<QLabel *>(QString("Answer%1").arg(n))->text());
    }
    QVERIFY(screen.radio(9)->isVisible());
    // What a screen reader hears for the box without a caption of its own.
    QCOMPARE(QAccessible::queryAccessibleInterface(screen.radio(9))->text(QAccessible::Name),
             "другое(указать)");
    // The item has nine rows; label, check box and list must all be hidden in the remaining ones.
    for (int n = 10; n <= 16; ++n) {
        QVERIFY(!screen.radio(n)->isVisible());
        QVERIFY(!screen.box(n)->isVisible());
        QVERIFY(!screen.form.findChild<QLabel *>(QString("Answer%1").arg(n))->isVisible());
    }

    QVERIFY(screen.goTo(27)); // the 16-row matrix
    for (int n = 1; n <= 16; ++n) {
        QVERIFY(screen.box(n)->isVisible());
        QCOMPARE(screen.box(n)->itemText(5), "затрудняюсь ответить");
    }
}

// The .moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file gets
// its meta-object code from there.
QTEST_MAIN(TestAnswerControls)
#include "tst_answercontrols.moc"
