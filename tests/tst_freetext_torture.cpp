/*
 * Sends difficult texts through the comment dialog and follows each one into the text box, the
 * answer sheet, the restored screen and the bytes of the saved file. The data function crosses
 * every text with the ways of entering and leaving the dialog. The test derives two forms of the
 * text, one with normalised line breaks and one without any, and picks the expected form at each
 * station according to the button used.
 */
#include "testsupport.h"
#include "windows1251.h"

#include <QClipboard>
#include <QtTest>

using namespace testsupport;

// Hostile free texts through the whole road of a comment: typed or pasted
// into the dialog of questionnaire 28's closing item, recorded, restored on
// a return to the item, and saved.
class TestFreeTextTorture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commentFromDialogToFile_data();
    void commentFromDialogToFile();
};

namespace {

// The number in the recorded line "45,1,…"; goTo takes one less.
constexpr int CommentItem = 45;

// The text box keeps a pasted text's line breaks, each as one line feed.
QString asTheTextBoxHoldsIt(QString text)
{
    // CR LF has to be replaced first, or each pair would turn into two line feeds. The "only line
    // breaks" text, LF, CR LF, CR, paragraph separator, LF, becomes five.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString withoutLineBreaks(QString text)
{
    return text.remove(QLatin1Char('\n'));
}

QString longText()
{
    const QString piece = QStringLiteral("Спасибо, всё понятно | ok; α😀 ");
    QString text;
    // Sizes count UTF-16 units, so the emoji counts as two and a piece as 31. The loop stops at
    // 3226 pieces, 100 006 units, and the cut falls after "ok" in the last piece, splitting no
    // surrogate pair.
    while (text.size() < 100000)
        text += piece;
    text.truncate(100000);
    return text;
}

} // namespace

void TestFreeTextTorture::commentFromDialogToFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("button"); // empty: the close box

    const QList<std::tuple<const char *, QString, bool>> texts{
        {"100 000 characters", longText(), false},
        {"empty", QString(), true},
        {"only line breaks",
         QStringLiteral("\n\r\n\r") + QChar(QChar::ParagraphSeparator) + QStringLiteral("\n"),
         false},
        {"only commas", QStringLiteral(",,,,,"), true},
        {"lines that look like answer lines", QStringLiteral("1,1,1\r\n2,2,2\n,3,"), false},
        {"NUL", QStringLiteral("до") + QChar(0) + QStringLiteral("после") + QChar(0), false},
        {"lone surrogates",
         QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDFFF) + QChar(0xDC00)
             + QChar(0xD83D),
         false},
        {"emoji", QStringLiteral("👍🏽 спасибо 😀 👨\u200D👩\u200D👧"), true},
        {"mixed scripts",
         QStringLiteral("Кемерово Kemerovo Κεμέροβο 克麦罗沃 كيميروفو ёЁ№€ \u200Eß"), true},
    };
    // Every text is pasted twice, once per way of leaving. The four typable ones get a third row,
    // which makes 18 + 4 = 22 rows.
    for (const auto &[name, text, typable] : texts) {
        QTest::addRow("%s, pasted, Сохранить", name) << text << false << "Button1";
        QTest::addRow("%s, pasted, close box", name) << text << false << "";
        if (typable)
            QTest::addRow("%s, typed, Сохранить", name) << text << true << "Button1";
    }
}

void TestFreeTextTorture::commentFromDialogToFile()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(QString, button);

    QuestionScreen screen(28);
    QVERIFY(screen.goTo(CommentItem - 1));
    const QString held = asTheTextBoxHoldsIt(text);
    const QString recorded = withoutLineBreaks(held);
    // "Сохранить" joins the lines; the close box leaves them to the recording.
    const bool ticked = button.isEmpty() ? !held.isEmpty() : !recorded.isEmpty();
    // A text of line breaks alone separates the two ways out: saving leaves nothing and unticks
    // the box, while the close box keeps it ticked and the recorded line is a bare "45,1,".
    const QStringList lines =
        ticked ? QStringList{QStringLiteral("45,1,") + recorded} : QStringList();

    QString inTheBox;
    const auto entered = whenModalActive("OtvetForm", [&](QWidget *dialog) {
        auto *memo = dialog->findChild<QPlainTextEdit *>("OtvetMemo");
        if (typed) {
            typeText(memo, text);
        } else if (!text.isEmpty()) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        }
        // Copied out and compared after the click, since a failing QCOMPARE in here would only
        // leave the lambda and the dialog would stay open.
        inTheBox = screen.dialog.text();
        if (button.isEmpty())
            dialog->close();
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
    });
    clickCheckBox(screen.radio(1));
    QVERIFY(*entered);
    QCOMPARE(inTheBox, held);
    QCOMPARE(screen.radio(1)->isChecked(), ticked);
    QCOMPARE(screen.dialog.text(), button.isEmpty() ? held : recorded);

    // Leaving the item records it, and coming back fills the dialog from that record. Line breaks
    // kept by the close box are therefore gone afterwards.
    screen.click("PrevBut");
    QCOMPARE(screen.session.sheet.itemLines(CommentItem), lines);
    screen.click("NextBut");
    QCOMPARE(screen.radio(1)->isChecked(), ticked);
    QCOMPARE(screen.dialog.text(), ticked ? recorded : QString());

    // The answer to the message box is planned before the click that finishes the questionnaire
    // and saves it.
    screen.answers.plan(Answer::Ok);
    screen.click("NextBut");
    QCOMPARE(screen.answers.shown().size(), 1);
    QCOMPARE(screen.session.sheet.itemLines(CommentItem), lines);

    QCOMPARE(screen.workplace.files(), QStringList{"24050953.dat"});
    QByteArray bytes = screen.workplace.contents("24050953.dat");
    QVERIFY(bytes.endsWith("\r\n"));
    // Without the final CR LF the split yields no empty last element. Each line but the last then
    // still ends in its CR, which the loop below relies on.
    bytes.chop(2);
    const QList<QByteArray> fileLines = bytes.split('\n');
    // The 4 header lines and the 44 statements, then the comment's line.
    QCOMPARE(fileLines.size(), 4 + 44 + lines.size());
    for (qsizetype i = 0; i + 1 < fileLines.size(); ++i)
        QVERIFY2(fileLines.at(i).endsWith('\r') && fileLines.at(i).count('\r') == 1,
                 qPrintable(QString::number(i)));
    QVERIFY(!fileLines.last().contains('\r'));
    // The expected bytes come from windows1251::bytes, so characters outside that code page are
    // compared as that function converts them. Without a tick the file ends with the last
    // statement, item 44.
    if (ticked)
        QCOMPARE(fileLines.last(), "45,1," + windows1251::bytes(recorded));
    else
        QVERIFY(fileLines.last().startsWith("44,"));
}

QTEST_MAIN(TestFreeTextTorture)
#include "tst_freetext_torture.moc"
