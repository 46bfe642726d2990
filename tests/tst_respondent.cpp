#include "testsupport.h"

#include "app/screens.h"

#include <QStringEncoder>
#include <QtTest>

using namespace testsupport;

// Whole respondents through the four real screens, wired as the program
// wires them, each ending in a result file compared byte for byte.
class TestRespondent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void twoRespondentsOfQuestionnaire28();

private:
    // Answers every statement of questionnaire 28 inside the question
    // screen's modal run, with the option the plan gives (1 to 5), then the
    // comment, if any, and confirms.
    void answer28(const QList<int> &plan, const QString &comment);
    static QByteArray expectedFile(int ageGroup, const QList<int> &plan, const QString &comment);
    QStringList resultFiles() const;

    std::unique_ptr<TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<Screens> m_screens;
};

void TestRespondent::init()
{
    m_workDir = std::make_unique<TemporaryWorkingDirectory>();

    m_screens = std::make_unique<Screens>(setup::buildPresets());
    m_screens->setupScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_screens->setupScreen));
}

void TestRespondent::cleanup()
{
    m_screens.reset();
    m_workDir.reset();
}

QStringList TestRespondent::resultFiles() const
{
    return QDir(m_workDir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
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

QByteArray TestRespondent::expectedFile(int ageGroup, const QList<int> &plan,
                                        const QString &comment)
{
    QStringList lines{QDate::currentDate().toString("dd.MM.yyyy"), "28", QString::number(ageGroup),
                      "8"};
    for (int index = 0; index < 44; ++index)
        lines += QString("%1,%2,1").arg(index + 1).arg(plan[index]);
    if (!comment.isEmpty())
        lines += "45,1," + comment;
    QStringEncoder windows1251("windows-1251");
    return windows1251.encode(lines.join("\r\n") + "\r\n");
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

    QCOMPARE(resultFiles().size(), 1);
    const QString firstName = resultFiles().first();
    QVERIFY(QRegularExpression("^\\d{8}\\.dat$").match(firstName).hasMatch());
    QFile firstFile(firstName);
    QVERIFY(firstFile.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = firstFile.readAll();
    QCOMPARE(firstBytes, expectedFile(15, first, comment));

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

    const QStringList files = resultFiles();
    QCOMPARE(files.size(), 2);
    QFile earlier(firstName);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), firstBytes);
    QFile secondFile(files.at(files.at(0) == firstName ? 1 : 0));
    QVERIFY(secondFile.open(QIODevice::ReadOnly));
    QCOMPARE(secondFile.readAll(), expectedFile(16, second, QString()));
}

QTEST_MAIN(TestRespondent)
#include "tst_respondent.moc"
