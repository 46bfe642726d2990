/*
 * Drives the question screen through its buttons and checks what a respondent would see and what
 * is recorded. Each test builds a QuestionScreen for a questionnaire code, usually moves to an
 * item with goTo, prepares replies to the expected dialogs, clicks, and then compares the current
 * item, the controls, the sheet lines and the files on disk. Replies have to be prepared before
 * the click that brings up the dialog. Items are counted from 0 in currentQuestion and goTo but
 * from 1 in the sheet, so the item at index 34 has lines that begin with "35,".
 */
#include "faultyfilesystem.h"
#include "testsupport.h"

#include "sheet/resultfile.h"
#ifdef Q_OS_UNIX
#include "filesizelimit.h"
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

#include <QtTest>

#include <optional>

using namespace testsupport;

// "Следующий", "Предыдущий", "Выход" and the close box on the real question
// screen: what each checks, records, restores and saves.
class TestNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstItemHasNoPrevious();
    void refusedItemStaysAsItIs();
    void previousRecordsWithoutChecking_data();
    void previousRecordsWithoutChecking();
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
    void savedIntoTheDirectoryOfTheStart();
};

namespace {
constexpr int Ranking = 0;
// The first half of a pair of items; the second half is at PairA + 1. An answer to either half is
// enough, and the check is made on leaving the second.
constexpr int PairA = 8; // questionnaire 10: "Вопрос 9а."
// Index 27 is item 28 in the sheet, hence lines such as "28,16,6" and the calls itemLines(Matrix +
// 1).
constexpr int Matrix = 27;
constexpr int Location = 34;
// The last item of questionnaire 28, number 45 in the sheet. "Следующий" reads "Закончить" here
// and leads to saving.
constexpr int Closing = 44; // questionnaire 28
} // namespace

void TestNavigation::firstItemHasNoPrevious()
{
    QuestionScreen screen(28);
    QVERIFY(!screen.button("PrevBut")->isEnabled());
    // The disabled state is checked first and then put to the test: the click must not move the
    // screen to an index below 0.
    QTest::mouseClick(screen.button("PrevBut"), Qt::LeftButton);
    QCOMPARE(screen.session.currentQuestion, 0);
}

void TestNavigation::refusedItemStaysAsItIs()
{
    QuestionScreen screen(10);
    // One list filled and the others left empty is an incomplete ranking, so "Следующий" must
    // refuse it. The entry chosen here has to survive the refusal.
    pickEntry(screen.box(1), 2);
    screen.answers.plan(Answer::Ok);
    screen.click("NextBut");
    QCOMPARE(screen.answers.shown().size(), 1);
    QCOMPARE(screen.answers.last().kind, messagebox::Kind::Message);
    QCOMPARE(screen.answers.last().caption, "Будьте внимательны");
    QCOMPARE(screen.answers.last().text, "Выберите ответы из каждого списка!");
    QCOMPARE(screen.session.currentQuestion, 0);
    QCOMPARE(screen.box(1)->currentIndex(), 2);
    QCOMPARE(screen.session.sheet.lines().size(), 4);
}

void TestNavigation::previousRecordsWithoutChecking_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QStringList>("recorded");
    // Index 2 is item 3, so the ticks 1, 2, 4 and 9 become "3,1,1", "3,2,1", "3,4,1" and "3,9,x".
    // Row 9 takes free text, and the text is recorded in place of the 1.
    QTest::newRow("four ticks of at most three")
        << 10 << 2 << QList<int>{1, 2, 4, 9} << QStringList{"3,1,1", "3,2,1", "3,4,1", "3,9,x"};
    QTest::newRow("an empty matrix") << 10 << Matrix << QList<int>() << QStringList();
    QTest::newRow("a statement left empty") << 28 << 5 << QList<int>() << QStringList();
}

// "Предыдущий" records the item as it stands, whatever its checks would
// say, and shows no message; "Следующий" checks it again on the way back.
void TestNavigation::previousRecordsWithoutChecking()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(QList<int>, ticks);
    QFETCH(QStringList, recorded);

    QuestionScreen screen(code);
    QVERIFY(screen.goTo(index));
    // The answers that took the screen here are taken back.
    for (int n = 1; n <= TAnswersForm::RowCount; ++n) {
        if (screen.radio(n)->isChecked())
            clickCheckBox(screen.radio(n));
        // An index of -1 means that nothing is chosen in the list, which is how an unanswered row
        // looks.
        screen.box(n)->setCurrentIndex(-1);
    }
    for (int n : ticks) {
        const auto typed = answerFreeTextDialog("x", "Button1");
        clickCheckBox(screen.radio(n));
    }
    // The old answers have to be replaced in the sheet by what is on the screen now, even if that
    // is nothing: two of the data rows expect an empty list although the item may have been
    // answered on the way here.
    screen.click("PrevBut");
    QCOMPARE(screen.answers.shown().size(), 0);
    QCOMPARE(screen.session.currentQuestion, index - 1);
    QCOMPARE(screen.session.sheet.itemLines(index + 1), recorded);

    // The item before this one still has its valid answers, so the first "Следующий" passes and
    // returns here. The second one is refused. The total of one message shows that neither
    // "Предыдущий" nor the first "Следующий" produced any.
    screen.click("NextBut");
    QCOMPARE(screen.session.currentQuestion, index);
    screen.answers.plan(Answer::Ok);
    screen.click("NextBut");
    QCOMPARE(screen.session.currentQuestion, index);
    QCOMPARE(screen.answers.shown().size(), 1);
}

void TestNavigation::rankingComesBackWithItsFreeText()
{
    QuestionScreen screen(10);
    // Gives the eight lists different entries in reverse order. List 1 gets index 7 and list 8
    // gets index 0; the sheet counts entries from 1, so they are recorded as "1,1,8" and "1,8,1".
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
    // The watcher would have closed a free-text dialog and set this flag. Ticking row 9 during the
    // restore must therefore not act like a click by the user, which does open the dialog.
    QVERIFY(!*opened);
}

void TestNavigation::incompleteMatrixComesBackAsLeft()
{
    QuestionScreen screen(10);
    // Going one item too far makes goTo answer the matrix on the way, so that "Предыдущий" then
    // shows it fully filled.
    QVERIFY(screen.goTo(Matrix + 1));
    screen.click("PrevBut");
    QCOMPARE(screen.session.currentQuestion, Matrix);
    for (int n = 1; n <= 16; ++n)
        QVERIFY(screen.box(n)->currentIndex() >= 0); // all sixteen restored

    // Two of the sixteen rows are emptied, which leaves 14 lines. Row 16 is set to index 5 and
    // recorded as 6, so the test also sees a changed answer replace the earlier one.
    screen.box(3)->setCurrentIndex(-1);
    screen.box(12)->setCurrentIndex(-1);
    pickEntry(screen.box(16), 5);
    screen.click("PrevBut");
    QCOMPARE(screen.session.sheet.itemLines(Matrix + 1).size(), 14);
    QVERIFY(screen.session.sheet.itemLines(Matrix + 1).contains("28,16,6"));

    // The previous item is still valid, so this brings back the matrix. Rows without a line in the
    // sheet must return as empty and not take the answer of a neighbouring row.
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
    // A click on a ticked box removes the tick. The item now has no answer, and the line "5,1,1"
    // recorded earlier must go; if it stayed, the withdrawn answer would be restored and saved.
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
    // The text begins with a comma and contains another, so the line reads "35,1,,Кемерово,
    // Заводский район". Just the first two commas separate fields; splitting at the others would
    // cut the text or lose its leading comma.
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
    // The second click on the same box removes the tick given at the start of the test. The first
    // part may be left empty at this point, so "Следующий" still goes on to the second.
    clickCheckBox(screen.radio(2));
    screen.click("NextBut");
    QCOMPARE(screen.session.currentQuestion, PairA + 1);

    screen.answers.plan(Answer::Ok);
    screen.click("NextBut");
    QCOMPARE(screen.answers.last().text, "На вопросы 9а или 9б. должен быть хотя бы один ответ");
    QCOMPARE(screen.session.currentQuestion, PairA + 1);
}

void TestNavigation::exitWarning_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("OK abandons") << Answer::Ok << true;
    QTest::newRow("Cancel goes on") << Answer::Cancel << false;
}

void TestNavigation::exitWarning()
{
    QFETCH(Answer, answer);
    QFETCH(bool, closes);

    QuestionScreen screen(28);
    QVERIFY(screen.goTo(3));
    // Shared with the callback, which runs while the click on "Выход" is still being handled. If
    // the callback did not run, the list would stay empty and the comparison with three values
    // would fail.
    auto buttonsDuringWarning = std::make_shared<QList<bool>>();
    const auto watch = whenModalActive("", [&screen, buttonsDuringWarning](QWidget *) {
        for (const char *name : {"PrevBut", "NextBut", "ExitBut"})
            *buttonsDuringWarning += screen.button(name)->isEnabled();
    });
    // The real box, to see the buttons of the screen behind it.
    messagebox::setResponder(nullptr);
    const auto message =
        answerMessageBox(answer == Answer::Ok ? QMessageBox::Ok : QMessageBox::Cancel);
    screen.click("ExitBut");
    QCOMPARE(message->caption, "Внимание!");
    QCOMPARE(message->text, "Ответы на анкету не будут сохранены.");
    // The three navigation buttons are disabled while the warning is open and enabled again
    // afterwards, whichever answer was given. The position in the questionnaire and the empty
    // directory are the same for both answers too.
    QCOMPARE(*buttonsDuringWarning, QList<bool>({false, false, false}));
    QCOMPARE(screen.form.isVisible(), !closes);
    for (const char *name : {"PrevBut", "NextBut", "ExitBut"})
        QVERIFY(screen.button(name)->isEnabled());
    QCOMPARE(screen.session.currentQuestion, 3);
    QCOMPARE(screen.workplace.files(), QStringList());
}

void TestNavigation::closeBoxSavesNothing()
{
    QuestionScreen screen(28);
    QVERIFY(screen.goTo(Closing));
    // The screen is on its last item with the earlier ones answered, so there is something that
    // could be saved. Closing the window still counts as rejection and leaves no file.
    screen.form.close();
    QVERIFY(!screen.form.isVisible());
    QCOMPARE(screen.form.result(), int(QDialog::Rejected));
    QCOMPARE(screen.workplace.files(), QStringList());
}

void TestNavigation::declinedFinishShowsTheLastItemAgain()
{
    QuestionScreen screen(28);
    QVERIFY(screen.goTo(Closing));
    QCOMPARE(screen.button("NextBut")->text(), "Закончить");
    const auto typed = answerFreeTextDialog("Спасибо", "Button1");
    clickCheckBox(screen.radio(1));

    // The real box, to read the question label behind it.
    messagebox::setResponder(nullptr);
    // Filled while the question box is open, because the label changes back after Cancel and could
    // not be read later.
    auto label = std::make_shared<QString>();
    const auto watch =
        whenModalActive("", [&screen, label](QWidget *) { *label = screen.question(); });
    const auto declined = answerMessageBox(QMessageBox::Cancel);
    screen.click("NextBut");
    QCOMPARE(declined->caption, "Информация");
    QCOMPARE(declined->text, "Сохранить ответы и выйти?");
    QCOMPARE(*label, "Благодарим за ваши ответы!");
    // The second attempt uses planned replies again, so the responder has to be put back before
    // it; with none set, a real box would open and wait for a click.
    messagebox::setResponder(&screen.answers);
    QVERIFY(screen.form.isVisible());
    // After Cancel the item comes back from the sheet with its tick and text, and the button keeps
    // its caption, so the respondent can correct the answer or finish again.
    QCOMPARE(screen.question(), "\n\nЗамечания и предложения");
    QVERIFY(screen.radio(1)->isChecked());
    QCOMPARE(screen.dialog.text(), "Спасибо");
    QCOMPARE(screen.button("NextBut")->text(), "Закончить");
    QCOMPARE(screen.workplace.files(), QStringList());

    screen.answers.plan(Answer::Ok);
    screen.click("NextBut");
    QCOMPARE(screen.answers.last().caption, "Информация");
    QVERIFY(!screen.form.isVisible());
    QCOMPARE(screen.form.result(), int(QDialog::Accepted));
    // Day 22, 14:05:09.537 names the file.
    QCOMPARE(screen.workplace.files(), QStringList{"24050953.dat"});
    // Compares the bytes of the file with the encoded sheet, so the test covers the content as
    // well as the name.
    QCOMPARE(screen.workplace.contents("24050953.dat"),
             encodeResultFile(screen.session.sheet.lines()));
    QCOMPARE(screen.session.sheet.lines().last(), "45,1,Спасибо");
}

void TestNavigation::saveFailures_data()
{
    QTest::addColumn<QString>("fault");
    // For the other two faults both columns are 0 and are not used, because the test causes those
    // faults itself.
    QTest::addColumn<int>("failingCall"); // of the disk, with its code, for a "disk" fault
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::newRow("directory removed")
        << "directory" << 0 << 0 << "Папка не найдена: она удалена, переименована или перенесена";
#ifdef Q_OS_UNIX // a file-size limit stands in for the full disk
    QTest::newRow("file size limit")
        << "size limit" << 0 << 0 << "Превышен допустимый размер файла";
#endif
    // The first call creates the file, the second writes it.
#ifdef Q_OS_WIN
    const int diskFull = ERROR_DISK_FULL;
    const int readOnly = ERROR_WRITE_PROTECT;
#else
    // The fault is given as a native error code, errno here and a Windows error code in the branch
    // above, so the rows below can be the same on both platforms.
    const int diskFull = ENOSPC;
    const int readOnly = EROFS;
#endif
    QTest::newRow("disk full") << "disk" << 2 << diskFull << "На диске нет свободного места";
    QTest::newRow("read-only disk")
        << "disk" << 1 << readOnly << "Диск или папка доступны только для чтения";
}

// The save fails with a message naming the file's full path and a reason;
// the screen stays on the last item with everything kept, and "Закончить"
// tries again.
void TestNavigation::saveFailures()
{
    QFETCH(QString, fault);
    QFETCH(int, failingCall);
    QFETCH(int, code);
    QFETCH(QString, reason);

    // Declared before the screen and therefore destroyed after it, so the file system exists for
    // as long as the screen whose workplace uses it.
    FaultyFileSystem disk;
    if (fault == "disk")
        disk.failCall(failingCall, code);
    QuestionScreen screen(28);
    screen.session.workplace.setFileSystem(disk);
    const QString directory = screen.workplace.filePath("workstation");
    QVERIFY(QDir().mkpath(directory));
    screen.session.workplace.setResultDirectory(directory);
    QVERIFY(screen.goTo(Closing));
    const auto typed = answerFreeTextDialog("Всё хорошо", "Button1");
    clickCheckBox(screen.radio(1));
    // Taken after the tick but before "Закончить", when the last item is not yet in the sheet. The
    // failed save is expected to add just the line for item 45.
    const QStringList sheet = screen.session.sheet.lines();

#ifdef Q_OS_UNIX
    // Held in an optional so that the limit is set in one data row alone and can be lifted before
    // the test ends. reset() does nothing in the other rows.
    std::optional<FileSizeLimit> fullDisk;
    if (fault == "size limit")
        QVERIFY(fullDisk.emplace(8).isSet());
#endif
    if (fault == "directory")
        QVERIFY(QDir(directory).removeRecursively());
    // Two replies for two boxes: the question whether to save, then the error message. A save that
    // succeeded by mistake would show one box and fail the count below.
    screen.answers.plan(Answer::Ok);
    screen.answers.plan(Answer::Ok);
    screen.click("NextBut");
#ifdef Q_OS_UNIX
    fullDisk.reset();
#endif
    QCOMPARE(screen.answers.shown().size(), 2);
    const messagebox::Box error = screen.answers.last();
    QCOMPARE(error.kind, messagebox::Kind::Error);
    QCOMPARE(error.caption, "Ошибка");
    QCOMPARE(error.text, "Ответы пока не сохранены. Пожалуйста, не закрывайте окно и позовите "
                         "организатора анкетирования.\n\nДля организатора: не удалось записать "
                         "файл\n"
                             + QDir::toNativeSeparators(directory + "/24050953.dat") + "\nПричина: "
                             + reason + "\n\nЧтобы повторить сохранение, нажмите «Закончить».");
    QVERIFY(screen.form.isVisible());
    QCOMPARE(screen.session.currentQuestion, Closing);
    // After a failed save the closing words stay in the label, unlike after a declined one, where
    // the question returns.
    QCOMPARE(screen.question(), "Благодарим за ваши ответы!");
    QVERIFY(screen.radio(1)->isChecked());
    QCOMPARE(screen.session.sheet.lines(), sheet + QStringList{"45,1,Всё хорошо"});
    // Hidden files are listed too, so a temporary or half-written file left behind by the failed
    // save would be noticed.
    QCOMPARE(QDir(directory).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The fault is gone: the next "Закончить" saves.
    QVERIFY(QDir().mkpath(directory));
    screen.answers.plan(Answer::Ok);
    screen.click("NextBut");
    // Two boxes from the first attempt and one question from this one. A fourth would mean that
    // the second save failed as well.
    QCOMPARE(screen.answers.shown().size(), 3);
    QVERIFY(!screen.form.isVisible());
    QCOMPARE(QDir(directory).entryList(QDir::Files | QDir::Hidden), QStringList{"24050953.dat"});
}

// The result file goes to the directory the session was given as it stood,
// not to the process's working directory, which may have changed since.
void TestNavigation::savedIntoTheDirectoryOfTheStart()
{
    QTemporaryDir elsewhere;
    const QString started = QDir::currentPath();
    QuestionScreen screen(28);
    QVERIFY(screen.goTo(Closing));
    // The working directory changes after the screen has been set up and answered, so a path
    // resolved against it at the time of saving would put the file into the wrong place.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    screen.answers.plan(Answer::Ok);
    screen.click("NextBut");
    // Put back before the comparisons, because a failed QCOMPARE returns at once and would leave
    // the process in a temporary directory that is about to be removed.
    QDir::setCurrent(started);
    QCOMPARE(screen.workplace.files(), QStringList{"24050953.dat"});
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
