/*
 * Tests the free-text dialog on its own: which keys it ignores, what each way of leaving does to
 * the text, and what a later opening finds. A small fixture opens the dialog, waits until its
 * window is exposed and offers typing, pasting and button presses on it. The tests act through the
 * fixture and read the outcome from the dialog's text, its result code and the number of text
 * blocks. The dialog object lives through several openings, which is how kept text is observed.
 */
#include "testsupport.h"

#include "freetext/otvetdialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The dialog as the question screen opens it, with the keys and clicks of
// the respondent.
struct OpenDialog
{
    // The dialog member is declared last but is already constructed when this body runs, so it can
    // be opened here.
    OpenDialog() { reopen(); }
    // Ends a dialog that the test left open, as the Escape and focus tests do.
    ~OpenDialog() { dialog.reject(); }

    void reopen()
    {
        // open() returns at once, so the test has to wait for the window before sending keys. A
        // timeout only warns, and the checks that follow decide the result.
        dialog.open();
        if (!QTest::qWaitForWindowExposed(&dialog))
            qWarning("the free-text dialog was not exposed");
    }

    QPlainTextEdit *memo() const { return dialog.findChild<QPlainTextEdit *>("OtvetMemo"); }

    void type(const QString &text) { testsupport::typeText(memo(), text); }

    // Goes through the real clipboard and Ctrl+V, so the text box's own paste handling is under
    // test. Whatever the clipboard held before is overwritten.
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier);
    }

    void press(const char *button)
    {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QString::fromLatin1(button)),
                          Qt::LeftButton);
    }

    TOtvetForm dialog;
};

} // namespace

class TestFreeTextDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enterInsertsNothing_data();
    void enterInsertsNothing();
    void saveJoinsLines_data();
    void saveJoinsLines();
    void cancelEmpties();
    void closeBoxKeepsTextExactly();
    void escapeClosesNothing();
    void focusInTextOnEveryShow();
    void textKeptAcrossOpenings();
};

// Both Enter keys have key codes of their own, and Shift+Enter would normally put a line separator
// into a text box, so each needs a row.
void TestFreeTextDialog::enterInsertsNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter)
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestFreeTextDialog::enterInsertsNothing()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    OpenDialog open;
    open.type(QStringLiteral("далеко"));
    QTest::keyClick(open.memo(), Qt::Key(key), modifiers);
    // Typing on after the key shows that the dialog is still open and that the two words meet with
    // nothing between them.
    open.type(QStringLiteral("ездить"));

    QVERIFY(open.dialog.isVisible());
    QCOMPARE(open.dialog.text(), QStringLiteral("далекоездить"));
    QCOMPARE(open.memo()->blockCount(), 1);
}

void TestFreeTextDialog::saveJoinsLines_data()
{
    QTest::addColumn<QString>("held"); // left in the text box by an earlier opening
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("saved");

    // Line breaks are dropped without a blank in their place: "рисования\nи лепки" ends up as
    // "рисованияи лепки".
    QTest::newRow("pasted two lines") << ""
                                      << ""
                                      << "первая\nвторая"
                                      << "перваявторая";
    QTest::newRow("pasted CR LF lines") << ""
                                        << ""
                                        << "первая\r\nвторая\r\n"
                                        << "перваявторая";
    QTest::newRow("typed, then pasted lines") << ""
                                              << "кружок "
                                              << "рисования\nи лепки"
                                              << "кружок рисованияи лепки";
    QTest::newRow("lines held from before") << "один\nдва"
                                            << " три"
                                            << ""
                                            << "одиндва три";
    QTest::newRow("line breaks only") << ""
                                      << ""
                                      << "\n\n\r\n"
                                      << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    // Commas, bars and repeated blanks come through unchanged; only the line feed between "b" and
    // "|c" disappears.
    QTest::newRow("commas and bar kept") << ""
                                         << "да, но|нет,  , |"
                                         << "a,b\n|c"
                                         << "да, но|нет,  , |a,b|c";
}

void TestFreeTextDialog::saveJoinsLines()
{
    QFETCH(QString, held);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, saved);
    OpenDialog open;
    open.dialog.setText(held);
    // Typed text has to land behind the held one: "один\nдва" plus " три" is saved as "одиндва
    // три".
    open.memo()->moveCursor(QTextCursor::End);
    open.type(typed);
    if (!pasted.isEmpty())
        open.paste(pasted);
    open.press("Button1");

    QVERIFY(!open.dialog.isVisible());
    QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(open.dialog.text(), saved);
    // The text box itself must hold the joined text as a single block, not just text() report it
    // so.
    QCOMPARE(open.memo()->blockCount(), 1);
}

void TestFreeTextDialog::cancelEmpties()
{
    OpenDialog open;
    open.type(QStringLiteral("своё мнение"));
    open.paste(QStringLiteral("\nещё строка"));
    open.press("Button2");

    QVERIFY(!open.dialog.isVisible());
    // The close box gives the same result code, so Rejected alone does not tell the two apart; the
    // text does, being empty only after Button2.
    QCOMPARE(open.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(open.dialog.text(), QString());
}

void TestFreeTextDialog::closeBoxKeepsTextExactly()
{
    OpenDialog open;
    // Contains a non-breaking space, which QPlainTextEdit::toPlainText() would return as an
    // ordinary blank, so text() has to deliver the exact characters.
    open.type(QStringLiteral("  строка,\u00a0с|чертой "));
    open.paste(QStringLiteral("\r\nвторая\n\n"));
    open.dialog.close();

    QVERIFY(!open.dialog.isVisible());
    QCOMPARE(open.dialog.result(), int(QDialog::Rejected));
    // The pasted CR LF counts as one line feed, while the blanks at both ends and the trailing
    // line feeds remain.
    QCOMPARE(open.dialog.text(), QStringLiteral("  строка,\u00a0с|чертой \nвторая\n\n"));
}

void TestFreeTextDialog::escapeClosesNothing()
{
    OpenDialog open;
    open.type(QStringLiteral("текст"));
    // QDialog rejects on Escape by default, and a key that the focused child ignores travels up to
    // the dialog. Hence the test from the text box and again from a button.
    QTest::keyClick(open.memo(), Qt::Key_Escape);
    QVERIFY(open.dialog.isVisible());

    // Neither with the focus on a button.
    open.dialog.findChild<QPushButton *>("Button2")->setFocus();
    QTest::keyClick(open.dialog.findChild<QPushButton *>("Button2"), Qt::Key_Escape);
    QVERIFY(open.dialog.isVisible());
    QCOMPARE(open.dialog.text(), QStringLiteral("текст"));
}

void TestFreeTextDialog::focusInTextOnEveryShow()
{
    OpenDialog open;
    // The empty name stands for the close box. Focus is moved to a button before each leaving, so
    // finding it in the text again is the work of the next showing.
    for (const char *leaving : {"Button1", "Button2", ""}) {
        // Focus arrives through the event loop, so the check polls instead of looking once.
        QTRY_VERIFY(open.memo()->hasFocus());
        if (*leaving) {
            open.dialog.findChild<QPushButton *>(leaving)->setFocus();
            open.press(leaving);
        } else {
            open.dialog.findChild<QPushButton *>("Button1")->setFocus();
            open.dialog.close();
        }
        open.reopen();
    }
    // Covers the opening that followed the close box, which the loop itself no longer checks.
    QTRY_VERIFY(open.memo()->hasFocus());
}

void TestFreeTextDialog::textKeptAcrossOpenings()
{
    OpenDialog open;
    open.type(QStringLiteral("свой вариант"));
    open.press("Button1");
    open.reopen();
    QCOMPARE(open.dialog.text(), QStringLiteral("свой вариант"));

    // The close box keeps the line feed. Where it was inserted depends on the cursor after
    // reopening, so the check removes it from the text and counts two blocks instead.
    open.paste(QStringLiteral("\n"));
    open.dialog.close();
    open.reopen();
    QCOMPARE(open.dialog.text().remove('\n'), QStringLiteral("свой вариант"));
    QCOMPARE(open.memo()->blockCount(), 2);
}

QTEST_MAIN(TestFreeTextDialog)
#include "tst_freetextdialog.moc"
