/*
 * Fills in a whole questionnaire through the setup, introduction and question screens and compares
 * the saved file byte for byte. The click on the setup screen blocks while the later screens are
 * modal, so the steps for them are armed beforehand and answerAll() runs inside that click. Its
 * helpers either expect an item to be accepted or expect a particular refusal. Each refusal is
 * then corrected, so the ticks in answerAll() and the expected lines must be changed together.
 */
#include "testsupport.h"
#include "windows1251.h"

#include "app/screens.h"

#include <QtTest>

using namespace testsupport;

// Questionnaire 10 answered end to end on the real screens of a build whose
// survey and category lists are free, meeting every check of the
// satisfaction family on the way.
class TestQuestionnaire10 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void answeredEndToEnd();

private:
    void answerAll();
    QCheckBox *radio(int n) const;
    QComboBox *box(int n) const;
    void next();
    // "Следующий" that must be refused with the message.
    void nextRefused(const QString &message);
    void tick(const QList<int> &rows);
    void tickFreeText(int row, const QString &text);

    // The workplace is built on the session inside m_screens, so m_screens is declared first and
    // destroyed last.
    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<TestWorkplace> m_workplace;
    std::unique_ptr<PlannedAnswers> m_answers;
};

void TestQuestionnaire10::init()
{
    m_screens = std::make_unique<Screens>(setup::Presets{});
    m_workplace = std::make_unique<TestWorkplace>(m_screens->session);
    m_answers = std::make_unique<PlannedAnswers>();
    m_screens->setupScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_screens->setupScreen));
}

// Releases in the reverse order of init(), so that the session outlives the workplace built on it.
void TestQuestionnaire10::cleanup()
{
    m_answers.reset();
    m_workplace.reset();
    m_screens.reset();
}

QCheckBox *TestQuestionnaire10::radio(int n) const
{
    // Widgets are found by object name with rows counted from 1; a name that does not exist yields
    // a null pointer.
    return m_screens->questionScreen.findChild<QCheckBox *>(QString("Answer%1Radio").arg(n));
}

QComboBox *TestQuestionnaire10::box(int n) const
{
    return m_screens->questionScreen.findChild<QComboBox *>(QString("Answer%1Box").arg(n));
}

void TestQuestionnaire10::next()
{
    const int before = m_screens->session.currentQuestion;
    QTest::mouseClick(m_screens->questionScreen.findChild<QPushButton *>("NextBut"),
                      Qt::LeftButton);
    // Finishing the last item closes the screen without moving the index, so a hidden screen
    // counts as accepted too. A failure here returns only from this helper; the caller goes on.
    QVERIFY2(m_screens->session.currentQuestion == before + 1
                 || !m_screens->questionScreen.isVisible(),
             qPrintable(QString("item %1 was not accepted").arg(before)));
}

void TestQuestionnaire10::nextRefused(const QString &message)
{
    const int before = m_screens->session.currentQuestion;
    // Queued before the click, because the message is answered while the click is being handled.
    m_answers->plan(Answer::Ok);
    QTest::mouseClick(m_screens->questionScreen.findChild<QPushButton *>("NextBut"),
                      Qt::LeftButton);
    QCOMPARE(m_answers->last().caption, "Будьте внимательны");
    QCOMPARE(m_answers->last().text, message);
    QCOMPARE(m_screens->session.currentQuestion, before);
}

void TestQuestionnaire10::tick(const QList<int> &rows)
{
    // A click toggles, so naming a row a second time takes its tick away; the corrections in
    // answerAll() rely on this.
    for (int n : rows)
        clickCheckBox(radio(n));
}

void TestQuestionnaire10::tickFreeText(int row, const QString &text)
{
    // The dialog opens during the click on the box, so its answer has to be waiting already.
    const auto typed = answerFreeTextDialog(text, "Button1");
    clickCheckBox(radio(row));
    QVERIFY(radio(row)->isChecked());
}

void TestQuestionnaire10::answerAll()
{
    // 1, ranking: a repeated rank first.
    for (int n = 1; n <= 8; ++n)
        pickEntry(box(n), n == 8 ? 0 : n - 1);
    // Rows 1 and 8 both hold entry 0, that is rank 1. Entry 7 for row 8 then completes the ranks 1
    // to 8.
    nextRefused("Среди рейтингов не должно быть повторов!");
    pickEntry(box(8), 7);
    tickFreeText(9, "новые друзья");
    next();
    // 2
    tick({2});
    next();
    // 3, at most three: four are refused.
    tick({1, 4, 6, 8});
    nextRefused("Вы выбрали более 3-х вариантов ответа! Исправьте, пожалуйста.");
    // Clears the fourth tick; rows 1, 4 and 6 remain and are saved as three lines of item 3.
    tick({8});
    next();
    // 4 to 8
    for (int option : {1, 2, 3, 1, 2}) {
        tick({option});
        next();
    }
    // 9а left empty, 9б too: the pair message, then an answer.
    next();
    // The empty first part passed; the refusal comes on the second, at item 10 of the sheet. From
    // here the sheet's numbers run ahead of the printed ones, as each part of a pair counts as an
    // item.
    nextRefused("На вопросы 9а или 9б. должен быть хотя бы один ответ");
    tick({3});
    next();
    // 10
    tick({1});
    next();
    // 11а answered, 11б left empty.
    tick({1, 3});
    next();
    next();
    // 12, 13
    tick({1});
    next();
    tick({2});
    next();
    // 14 with its own answer, 15, 16, 17
    tick({1});
    tickFreeText(6, "по-разному, смотря по педагогу");
    next();
    tick({2});
    next();
    tick({2});
    next();
    tick({1});
    next();
    // 18а and 18б
    tick({1, 4});
    next();
    tick({2});
    next();
    // 19, exclusive first option
    tick({1, 3});
    nextRefused("Вы ввели взаимоисключающие ответы! Исправьте, пожалуйста.");
    // Removes the tick that clashed with the first option, leaving "22,1,1".
    tick({3});
    next();
    // 20 to 24
    for (int option : {1, 2, 2, 3, 1}) {
        tick({option});
        next();
    }
    // 25, the 16-row matrix: one list left out first.
    for (int n = 1; n <= 15; ++n)
        pickEntry(box(n), (n - 1) % 6);
    // Row 16 is still empty. The others cycle through six entries: row 6 has entry 5 and is saved
    // as 6, row 7 starts again at entry 0 and is saved as 1.
    nextRefused("Выберите ответы из каждого списка!");
    pickEntry(box(16), 1);
    next();
    // 26 to 29
    for (int option : {1, 2, 1, 6}) {
        tick({option});
        next();
    }
    // 30, a single choice and the reason beside it
    tick({2});
    tickFreeText(7, "рядом с домом");
    // The free-text row must not clear the single choice beside it; the sheet gets both "33,2,1"
    // and "33,7,рядом с домом".
    QVERIFY(radio(2)->isChecked());
    next();
    // 31
    tick({1});
    next();
    // 32, where the organisation is; then finishing.
    QCOMPARE(m_screens->questionScreen.findChild<QPushButton *>("NextBut")->text(), "Закончить");
    tickFreeText(1, "Кемерово, Заводский район");
    // Answers the question whether to save, which the last "Закончить" raises.
    m_answers->plan(Answer::Ok);
    next();
    QCOMPARE(m_answers->last().caption, "Информация");
    QCOMPARE(m_answers->last().text, "Сохранить ответы и выйти?");
}

void TestQuestionnaire10::answeredEndToEnd()
{
    pickEntry(m_screens->setupScreen.findChild<QComboBox *>("TerrBox"), 17); // "Новокузнецк г."
    pickEntry(m_screens->setupScreen.findChild<QComboBox *>("AnketaBox"),
              6); // additional education
    pickEntry(m_screens->setupScreen.findChild<QComboBox *>("CategorBox"), 0); // parent
    QVERIFY(!m_screens->setupScreen.findChild<QComboBox *>("YearsBox")->isEnabled());

    const auto introduction = whenModalActive("InfoForm", [](QWidget *screen) {
        QTest::mouseClick(screen->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    });
    // Runs answerAll() inside the modal loop of the question screen, so the click below returns
    // only when the questionnaire is finished.
    const auto questionnaire = whenModalActive("AnswersForm", [this](QWidget *) { answerAll(); });
    QTest::mouseClick(m_screens->setupScreen.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    // Without this, a question screen that never opened would only be noticed through the missing
    // file.
    QVERIFY(*questionnaire);
    QCOMPARE(m_screens->questionScreen.windowTitle(),
             "Удовлетворенность качеством дополнительного образования Родитель");

    // Four header lines, then item, row and value. Items 9 and 13, the parts left empty, have no
    // lines at all.
    const QStringList expected{
        "22.12.2026",
        "10",
        "1",
        "18",
        "1,1,1",
        "1,2,2",
        "1,3,3",
        "1,4,4",
        "1,5,5",
        "1,6,6",
        "1,7,7",
        "1,8,8",
        "1,9,новые друзья",
        "2,2,1",
        "3,1,1",
        "3,4,1",
        "3,6,1",
        "4,1,1",
        "5,2,1",
        "6,3,1",
        "7,1,1",
        "8,2,1",
        "10,3,1",
        "11,1,1",
        "12,1,1",
        "12,3,1",
        "14,1,1",
        "15,2,1",
        "16,1,1",
        "16,6,по-разному, смотря по педагогу",
        "17,2,1",
        "18,2,1",
        "19,1,1",
        "20,1,1",
        "20,4,1",
        "21,2,1",
        "22,1,1",
        "23,1,1",
        "24,2,1",
        "25,2,1",
        "26,3,1",
        "27,1,1",
        "28,1,1",
        "28,2,2",
        "28,3,3",
        "28,4,4",
        "28,5,5",
        "28,6,6",
        "28,7,1",
        "28,8,2",
        "28,9,3",
        "28,10,4",
        "28,11,5",
        "28,12,6",
        "28,13,1",
        "28,14,2",
        "28,15,3",
        "28,16,2",
        "29,1,1",
        "30,2,1",
        "31,1,1",
        "32,6,1",
        "33,2,1",
        "33,7,рядом с домом",
        "34,1,1",
        "35,1,Кемерово, Заводский район",
    };
    QCOMPARE(m_workplace->files(), QStringList{"24050953.dat"});
    const QByteArray bytes = m_workplace->contents("24050953.dat");
    // The closing line break leaves an empty last piece, hence + 1. Latin-1 maps each byte to one
    // character, which is enough for counting lines, and a wrong count is easier to read than
    // differing bytes.
    QCOMPARE(QString::fromLatin1(bytes).split("\r\n").size(), expected.size() + 1);
    QCOMPARE(bytes, windows1251::bytes(expected.join("\r\n") + "\r\n"));
}

QTEST_MAIN(TestQuestionnaire10)
#include "tst_questionnaire10.moc"
