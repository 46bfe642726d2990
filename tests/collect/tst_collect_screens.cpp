/*
 * Drives the real forms with simulated clicks, then feeds the resulting .dat file to the
 * collector's checker. The setup choices and 45 answers go in through the widgets, and the bytes
 * read back from disk must yield no findings and the same values. Handlers for modal windows are
 * registered before the clicks that need them, so the steps cannot be reordered freely.
 */
#include "checks/filecheck.h"
#include "model/rules.h"

#include "testsupport.h"

#include "app/screens.h"

#include <QtTest>

using namespace testsupport;

// A respondent through the four real screens, as the program wires them:
// the file the program saves is one the collector takes without a word.
class TestCollectScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedRespondentIsAccepted();
};

void TestCollectScreens::savedRespondentIsAccepted()
{
    Screens screens(setup::buildPresets());
    TestWorkplace workplace(screens.session);
    screens.setupScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screens.setupScreen));

    TAnswersForm &form = screens.questionScreen;
    const auto answer = [&form] {
        const auto click = [&form](const char *name) {
            QTest::mouseClick(form.findChild<QPushButton *>(name), Qt::LeftButton);
        };
        // Cycles through the five options so that different answers get saved: index 0 picks
        // Answer1Radio, index 4 Answer5Radio, index 5 Answer1Radio again, and the last, index 43,
        // Answer4Radio.
        for (int index = 0; index < 44; ++index) {
            clickCheckBox(form.findChild<QCheckBox *>(QString("Answer%1Radio").arg(index % 5 + 1)));
            click("NextBut");
        }
        // The 45th answer is handled apart because it takes typed text. Its semicolon, equals sign
        // and Cyrillic letters must survive saving and reading, as the last comparison checks.
        const auto typed = answerFreeTextDialog("Всё понятно, спасибо; =1+1", "Button1");
        clickCheckBox(form.findChild<QCheckBox *>("Answer1Radio"));
        const auto confirmation = answerMessageBox(QMessageBox::Ok);
        click("NextBut");
    };
    pickEntry(screens.setupScreen.findChild<QComboBox *>("TerrBox"), 1);  // "Белово г."
    pickEntry(screens.setupScreen.findChild<QComboBox *>("YearsBox"), 1); // "12 лет"
    const auto introduction = whenModalActive("InfoForm", [](QWidget *screen) { screen->close(); });
    // Runs the whole questionnaire from inside the callback, while AnswersForm is the active modal
    // window.
    const auto questionnaire = whenModalActive("AnswersForm", [&](QWidget *) { answer(); });
    QTest::mouseClick(screens.setupScreen.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QVERIFY(*questionnaire);

    const QStringList saved = QDir(workplace.path()).entryList({"*.dat"}, QDir::Files);
    // A failed check returns from the test, so first() below is never called on an empty list.
    QCOMPARE(saved.size(), 1);
    QFile file(workplace.filePath(saved.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));

    collect::CheckedFile checked;
    collect::checkFile(file.readAll(), collect::Codebook::load(), checked);
    // Collects rule codes and texts so that a failure prints each finding, not just a false
    // condition.
    QStringList findings;
    for (const collect::Finding &finding : checked.findings)
        findings += collect::ruleCode(finding.rule) + ": " + finding.text;
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join('\n')));
    QCOMPARE(checked.status, collect::Status::Accepted);
    QCOMPARE(checked.header.questionnaireCode, 28);
    QCOMPARE(checked.header.ageGroupCode, 15);
    QCOMPARE(checked.header.territory, 2);
    // 44 answers from the loop plus the free-text one.
    QCOMPARE(checked.answers.size(), 45);
    QCOMPARE(checked.answers.last().value, "Всё понятно, спасибо; =1+1");
}

QTEST_MAIN(TestCollectScreens)
#include "tst_collect_screens.moc"
