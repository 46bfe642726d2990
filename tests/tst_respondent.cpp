#include "testsupport.h"
#include "windows1251.h"

#include "app/screens.h"

#include <QtTest>

using namespace testsupport;

// Whole respondents through the four real screens, wired as the program
// wires them, with the real message boxes, each ending in a result file
// compared byte for byte.
class TestRespondent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void twoRespondentsOfQuestionnaire28();
    void startedBeforeMidnight();

private:
    // Answers every statement of questionnaire 28 inside the question
    // screen's modal run, with the option the plan gives (1 to 5), then the
    // comment, if any, and confirms.
    void answer28(const QList<int> &plan, const QString &comment);
    static QByteArray expectedFile(const QString &date, int ageGroup, const QList<int> &plan,
                                   const QString &comment);

    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<TestWorkplace> m_workplace;
};

void TestRespondent::init()
{
    m_screens = std::make_unique<Screens>(setup::buildPresets());
    m_workplace = std::make_unique<TestWorkplace>(m_screens->session);
    m_screens->setupScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_screens->setupScreen));
}

void TestRespondent::cleanup()
{
    m_workplace.reset();
    m_screens.reset();
}

void TestRespondent::answer28(const QList<int> &plan, const QString &comment)
{
    TAnswersForm &screen = m_screens->questionScreen;
    auto radio = [&screen](int n) {
        return screen.findChild<QCheckBox *>(QString("Answer%1Radio").arg(n));
    };
    auto click = [&screen](const char *name) {
        QTest::mouseClick(screen.findChild<QPushButton *>(name), Qt::LeftButton);
    };

    for (int index = 0; index < 44; ++index) {
        clickCheckBox(radio(plan[index]));
        if (index == 10) {
            // Back to the previous statement, a second thought, and on again.
            click("PrevBut");
            clickCheckBox(radio(plan[index - 1] % 5 + 1));
            clickCheckBox(radio(plan[index - 1]));
            click("NextBut");
            QVERIFY(radio(plan[index])->isChecked());
        }
        click("NextBut");
    }
    QCOMPARE(m_screens->session.currentQuestion, 44);
    if (!comment.isEmpty()) {
        const auto typed = answerFreeTextDialog(comment, "Button1");
        clickCheckBox(radio(1));
        QCOMPARE(*typed, "Комментарий:");
    }
    const auto confirmation = answerMessageBox(QMessageBox::Ok);
    click("NextBut");
    QCOMPARE(confirmation->text, "Сохранить ответы и выйти?");
}

QByteArray TestRespondent::expectedFile(const QString &date, int ageGroup, const QList<int> &plan,
                                        const QString &comment)
{
    QStringList lines{date, "28", QString::number(ageGroup), "8"};
    for (int index = 0; index < 44; ++index)
        lines += QString("%1,%2,1").arg(index + 1).arg(plan[index]);
    if (!comment.isEmpty())
        lines += "45,1," + comment;
    return windows1251::bytes(lines.join("\r\n") + "\r\n");
}

void TestRespondent::twoRespondentsOfQuestionnaire28()
{
    auto *territory = m_screens->setupScreen.findChild<QComboBox *>("TerrBox");
    auto *age = m_screens->setupScreen.findChild<QComboBox *>("YearsBox");
    auto *start = m_screens->setupScreen.findChild<QPushButton *>("Button1");

    QList<int> first;
    for (int index = 0; index < 44; ++index)
        first += (index * 3) % 5 + 1;
    const QString comment = "Спасибо, всё понятно; вопросы хорошие, ёмкие";

    pickEntry(territory, 7); // "Кемерово г."
    pickEntry(age, 1);       // "12 лет"
    const auto introduction = whenModalActive("InfoForm", [](QWidget *screen) {
        QTest::mouseClick(screen->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    });
    const auto questionnaire =
        whenModalActive("AnswersForm", [&](QWidget *) { answer28(first, comment); });
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(*introduction);
    QVERIFY(*questionnaire);
    QVERIFY(!m_screens->questionScreen.isVisible());

    // Saved on day 22 at 14:05:09.537.
    QCOMPARE(m_workplace->files(), QStringList{"24050953.dat"});
    const QByteArray firstBytes = m_workplace->contents("24050953.dat");
    QCOMPARE(firstBytes, expectedFile("22.12.2026", 15, first, comment));

    // The next respondent starts with no age chosen, and gets a file of their own.
    QCOMPARE(age->currentIndex(), -1);
    QCOMPARE(territory->currentIndex(), 7);
    const auto refused = answerMessageBox(QMessageBox::Ok);
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(refused->text, "Не все данные внесены!");

    const QList<int> second(44, 1);
    pickEntry(age, 2); // "13 лет"
    const auto secondIntroduction = whenModalActive("InfoForm", [](QWidget *screen) {
        screen->close(); // the close box leads on as well
    });
    const auto secondQuestionnaire =
        whenModalActive("AnswersForm", [&](QWidget *) { answer28(second, QString()); });
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(*secondQuestionnaire);

    // The same moment names the second file: the next number is free.
    QCOMPARE(m_workplace->files(), QStringList({"24050953.dat", "24050954.dat"}));
    QCOMPARE(m_workplace->contents("24050953.dat"), firstBytes);
    QCOMPARE(m_workplace->contents("24050954.dat"),
             expectedFile("22.12.2026", 16, second, QString()));
}

// Started at 23:59:59.900 on 22 December and saved at 00:00:01.250 on the
// 23rd: the header keeps the day of the start, the name takes the day of saving.
void TestRespondent::startedBeforeMidnight()
{
    m_workplace->setTime(QDateTime(QDate(2026, 12, 22), QTime(23, 59, 59, 900)));
    pickEntry(m_screens->setupScreen.findChild<QComboBox *>("TerrBox"), 7);
    pickEntry(m_screens->setupScreen.findChild<QComboBox *>("YearsBox"), 1);
    const auto introduction = whenModalActive("InfoForm", [](QWidget *screen) { screen->close(); });
    const QList<int> plan(44, 2);
    const auto questionnaire = whenModalActive("AnswersForm", [&](QWidget *) {
        m_workplace->setTime(QDateTime(QDate(2026, 12, 23), QTime(0, 0, 1, 250)));
        answer28(plan, QString());
    });
    QTest::mouseClick(m_screens->setupScreen.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QVERIFY(*questionnaire);
    QCOMPARE(m_workplace->files(), QStringList{"30000125.dat"});
    QCOMPARE(m_workplace->contents("30000125.dat"),
             expectedFile("22.12.2026", 15, plan, QString()));
}

QTEST_MAIN(TestRespondent)
#include "tst_respondent.moc"
