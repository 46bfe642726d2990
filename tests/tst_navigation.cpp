#include "testsupport.h"

#include "sheet/resultfile.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace testsupport;

// "Следующий", "Предыдущий", "Выход" and the close box on the real question
// screen: what each checks, records, restores and saves.
class TestNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstItemHasNoPrevious();
    void refusedItemStaysAsItIs();
    void rankingComesBackWithItsFreeText();
    void incompleteMatrixComesBackAsLeft();
    void withdrawnAnswersLeaveNoLines();
    void freeTextWithCommasComesBack();
    void pairWhoseFirstPartIsClearedOnReturn();
    void exitWarning_data();
    void exitWarning();
    void closeBoxSavesNothing();
    void declinedFinishShowsTheLastItemAgain();
    void saveFailures_data();
    void saveFailures();

private:
    std::unique_ptr<TemporaryWorkingDirectory> m_workDir;
    QStringList resultFiles() const;
};

namespace {
constexpr int Ranking = 0;
constexpr int PairA = 8; // questionnaire 10: "Вопрос 9а."
constexpr int Matrix = 27;
constexpr int Location = 34;
constexpr int Closing = 44; // questionnaire 28
} // namespace

void TestNavigation::init()
{
    m_workDir = std::make_unique<TemporaryWorkingDirectory>();
}

void TestNavigation::cleanup()
{
    m_workDir.reset();
}

QStringList TestNavigation::resultFiles() const
{
    return QDir(m_workDir->path()).entryList(QDir::Files | QDir::Hidden);
}

void TestNavigation::firstItemHasNoPrevious()
{
    QuestionScreen screen(28);
    QVERIFY(!screen.button("PrevBut")->isEnabled());
    QTest::mouseClick(screen.button("PrevBut"), Qt::LeftButton);
    QCOMPARE(screen.session.currentQuestion, 0);
}

void TestNavigation::refusedItemStaysAsItIs()
{
    QuestionScreen screen(10);
    pickEntry(screen.box(1), 2);
    const auto message = answerMessageBox(QMessageBox::Ok);
    screen.click("NextBut");
    QVERIFY(message->seen);
    QCOMPARE(message->caption, "Будьте внимательны");
    QCOMPARE(message->text, "Выберите ответы из каждого списка!");
    QCOMPARE(screen.session.currentQuestion, 0);
    QCOMPARE(screen.box(1)->currentIndex(), 2);
    QCOMPARE(screen.session.sheet.lines().size(), 4);
}

void TestNavigation::rankingComesBackWithItsFreeText()
{
    QuestionScreen screen(10);
    for (int n = 1; n <= 8; ++n)
        pickEntry(screen.box(n), 8 - n);
    const auto typed = answerFreeTextDialog("кружок, секция", "Button1");
    clickCheckBox(screen.radio(9));
    screen.click("NextBut");
    QCOMPARE(screen.session.currentQuestion, 1);
    QCOMPARE(screen.session.sheet.itemLines(1),
             QStringList({"1,1,8", "1,2,7", "1,3,6", "1,4,5", "1,5,4", "1,6,3", "1,7,2", "1,8,1",
                          "1,9,кружок, секция"}));

    // Restoring opens no dialog.
    const auto opened = whenModalActive("OtvetForm", [](QWidget *dialog) { dialog->close(); });
    screen.click("PrevBut");
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(screen.box(n)->currentIndex(), 8 - n);
    QVERIFY(screen.radio(9)->isChecked());
    QCOMPARE(screen.dialog.text(), "кружок, секция");
    QVERIFY(!*opened);
}

void TestNavigation::incompleteMatrixComesBackAsLeft()
{
    QuestionScreen screen(10);
    QVERIFY(screen.goTo(Matrix + 1));
    screen.click("PrevBut");
    QCOMPARE(screen.session.currentQuestion, Matrix);
    for (int n = 1; n <= 16; ++n)
        QVERIFY(screen.box(n)->currentIndex() >= 0); // all sixteen restored

    screen.box(3)->setCurrentIndex(-1);
    screen.box(12)->setCurrentIndex(-1);
    pickEntry(screen.box(16), 5);
    screen.click("PrevBut");
    QCOMPARE(screen.session.sheet.itemLines(Matrix + 1).size(), 14);
    QVERIFY(screen.session.sheet.itemLines(Matrix + 1).contains("28,16,6"));

    screen.click("NextBut");
    QCOMPARE(screen.session.currentQuestion, Matrix);
    QCOMPARE(screen.box(3)->currentIndex(), -1);
    QCOMPARE(screen.box(12)->currentIndex(), -1);
    QCOMPARE(screen.box(16)->currentIndex(), 5);
}

void TestNavigation::withdrawnAnswersLeaveNoLines()
{
    QuestionScreen screen(28);
    QVERIFY(screen.goTo(5));
    screen.click("PrevBut");
    QCOMPARE(screen.session.sheet.itemLines(5), QStringList{"5,1,1"});
    clickCheckBox(screen.radio(1));
    screen.click("PrevBut");
    QCOMPARE(screen.session.sheet.itemLines(5), QStringList());
    screen.click("NextBut");
    for (int n = 1; n <= 5; ++n)
        QVERIFY(!screen.radio(n)->isChecked());
}

void TestNavigation::freeTextWithCommasComesBack()
{
    QuestionScreen screen(10);
    QVERIFY(screen.goTo(Location));
    const auto typed = answerFreeTextDialog(",Кемерово, Заводский район", "Button1");
    clickCheckBox(screen.radio(1));
    screen.click("PrevBut");
    QCOMPARE(screen.session.sheet.itemLines(Location + 1),
             QStringList{"35,1,,Кемерово, Заводский район"});
    screen.click("NextBut");
    QVERIFY(screen.radio(1)->isChecked());
    QCOMPARE(screen.dialog.text(), ",Кемерово, Заводский район");
}

// The first part answered, then cleared on a return visit: its lines are
// gone, so the empty second part is refused.
void TestNavigation::pairWhoseFirstPartIsClearedOnReturn()
{
    QuestionScreen screen(10);
    QVERIFY(screen.goTo(PairA));
    clickCheckBox(screen.radio(2));
    screen.click("NextBut");
    screen.click("NextBut"); // the second part may stay empty now
    QCOMPARE(screen.session.currentQuestion, PairA + 2);
    screen.click("PrevBut");
    screen.click("PrevBut");
    QCOMPARE(screen.session.currentQuestion, PairA);
    clickCheckBox(screen.radio(2));
    screen.click("NextBut");
    QCOMPARE(screen.session.currentQuestion, PairA + 1);

    const auto message = answerMessageBox(QMessageBox::Ok);
    screen.click("NextBut");
    QCOMPARE(message->text, "На вопросы 9а или 9б. должен быть хотя бы один ответ");
    QCOMPARE(screen.session.currentQuestion, PairA + 1);
}

void TestNavigation::exitWarning_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("OK abandons") << QMessageBox::Ok << true;
    QTest::newRow("Cancel goes on") << QMessageBox::Cancel << false;
}

void TestNavigation::exitWarning()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closes);

    QuestionScreen screen(28);
    QVERIFY(screen.goTo(3));
    auto buttonsDuringWarning = std::make_shared<QList<bool>>();
    const auto watch = whenModalActive("", [&screen, buttonsDuringWarning](QWidget *) {
        for (const char *name : {"PrevBut", "NextBut", "ExitBut"})
            *buttonsDuringWarning += screen.button(name)->isEnabled();
    });
    const auto message = answerMessageBox(answer);
    screen.click("ExitBut");
    QCOMPARE(message->caption, "Внимание!");
    QCOMPARE(message->text, "Ответы на анкету не будут сохранены.");
    QCOMPARE(*buttonsDuringWarning, QList<bool>({false, false, false}));
    QCOMPARE(screen.form.isVisible(), !closes);
    for (const char *name : {"PrevBut", "NextBut", "ExitBut"})
        QVERIFY(screen.button(name)->isEnabled());
    QCOMPARE(screen.session.currentQuestion, 3);
    QCOMPARE(resultFiles(), QStringList());
}

void TestNavigation::closeBoxSavesNothing()
{
    QuestionScreen screen(28);
    QVERIFY(screen.goTo(Closing));
    screen.form.close();
    QVERIFY(!screen.form.isVisible());
    QCOMPARE(screen.form.result(), int(QDialog::Rejected));
    QCOMPARE(resultFiles(), QStringList());
}

void TestNavigation::declinedFinishShowsTheLastItemAgain()
{
    QuestionScreen screen(28);
    QVERIFY(screen.goTo(Closing));
    QCOMPARE(screen.button("NextBut")->text(), "Закончить");
    const auto typed = answerFreeTextDialog("Спасибо", "Button1");
    clickCheckBox(screen.radio(1));

    auto label = std::make_shared<QString>();
    const auto watch =
        whenModalActive("", [&screen, label](QWidget *) { *label = screen.question(); });
    const auto declined = answerMessageBox(QMessageBox::Cancel);
    screen.click("NextBut");
    QCOMPARE(declined->caption, "Информация");
    QCOMPARE(declined->text, "Сохранить ответы и выйти?");
    QCOMPARE(*label, "Благодарим за ваши ответы!");
    QVERIFY(screen.form.isVisible());
    QCOMPARE(screen.question(), "\n\nЗамечания и предложения");
    QVERIFY(screen.radio(1)->isChecked());
    QCOMPARE(screen.dialog.text(), "Спасибо");
    QCOMPARE(screen.button("NextBut")->text(), "Закончить");
    QCOMPARE(resultFiles(), QStringList());

    const auto accepted = answerMessageBox(QMessageBox::Ok);
    screen.click("NextBut");
    QVERIFY(accepted->seen);
    QVERIFY(!screen.form.isVisible());
    QCOMPARE(screen.form.result(), int(QDialog::Accepted));
    QCOMPARE(resultFiles().size(), 1);
    QFile saved(resultFiles().first());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), encodeResultFile(screen.session.sheet.lines()));
    QCOMPARE(screen.session.sheet.lines().last(), "45,1,Спасибо");
}

void TestNavigation::saveFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("directory removed") << "directory";
    QTest::newRow("disk full") << "disk";
}

// The save fails with a message naming the file and the reason; the screen
// stays on the last item with everything kept, and "Закончить" tries again.
void TestNavigation::saveFailures()
{
    QFETCH(QString, fault);

    const QString directory = m_workDir->filePath("workstation");
    QVERIFY(QDir().mkpath(directory));
    QDir::setCurrent(directory);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_IGN);

    QuestionScreen screen(28);
    QVERIFY(screen.goTo(Closing));
    const auto typed = answerFreeTextDialog("Всё хорошо", "Button1");
    clickCheckBox(screen.radio(1));
    const QStringList sheet = screen.session.sheet.lines();

    if (fault == "directory") {
        QVERIFY(QDir(directory).removeRecursively());
    } else {
        rlimit small = saved;
        small.rlim_cur = 8;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    const auto boxes = answerMessageBoxes({QMessageBox::Ok, QMessageBox::Ok});
    screen.click("NextBut");
    setrlimit(RLIMIT_FSIZE, &saved);
    QCOMPARE(boxes->size(), 2);
    const SeenMessage &error = boxes->at(1);
    QCOMPARE(error.caption, "Ошибка");
    // A removed working directory has no name any more; the file is named as it stands in it.
    const QString where = fault == "directory" ? "./" : QDir(directory).absolutePath() + "/";
    QVERIFY2(error.text.contains(
                 QRegularExpression(QRegularExpression::escape(where) + "\\d{8}\\.dat")),
             qPrintable(error.text));
    QVERIFY2(error.text.contains(fault == "directory"
                                     ? "Папка не найдена: она удалена, переименована или перенесена"
                                     : "Превышен допустимый размер файла"),
             qPrintable(error.text));
    QVERIFY(screen.form.isVisible());
    QCOMPARE(screen.session.currentQuestion, Closing);
    QCOMPARE(screen.question(), "Благодарим за ваши ответы!");
    QVERIFY(screen.radio(1)->isChecked());
    QCOMPARE(screen.session.sheet.lines(), sheet + QStringList{"45,1,Всё хорошо"});

    // The fault is gone: the next "Закончить" saves.
    QVERIFY(QDir().mkpath(directory));
    QDir::setCurrent(directory);
    const auto retry = answerMessageBox(QMessageBox::Ok);
    screen.click("NextBut");
    QVERIFY(retry->seen);
    QVERIFY(!screen.form.isVisible());
    const QStringList files = QDir(directory).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().endsWith(".dat"));
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
