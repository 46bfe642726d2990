/*
 * Drives the program's setup screen as a respondent would, by keys and mouse clicks, and checks
 * what it shows, refuses and writes into the session's sheet. A fixture builds the screens
 * together with a fixed clock and planned message box answers, then shows the setup form. Starting
 * can open modal screens that block the click until they close, so answers and screen handlers
 * have to be set up before the start button is pressed. The tests then compare the sheet's header
 * lines with the positions they picked and look at which lists are enabled, filled or reset.
 */
#include "testsupport.h"

#include "app/screens.h"
#include "ui/apptitle.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace testsupport;

namespace {

// Leaves survey and category open for the test to pick, where buildPresets() fixes them at
// positions 3 and 0 and disables both lists.
const setup::Presets FreeLists{-1, -1};

// The sheet's header on the day the tests' clock stands at.
QStringList header(int code, int ageGroup, int territoryNumber)
{
    // Line order matters: date, questionnaire code, age group, territory. The territory number
    // counts from 1, so callers holding a list position pass position + 1.
    return {"22.12.2026", QString::number(code), QString::number(ageGroup),
            QString::number(territoryNumber)};
}

// Notes every modal screen that opens while it lives and closes it by its
// close box, so that a start that should show nothing cannot hang the test.
class ModalWatch
{
public:
    ModalWatch()
    {
        // A modal screen runs its own event loop inside the call that opened it, and the timer
        // keeps firing there. That is how a screen can be closed while the test function is still
        // stuck in its click.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // A screen that stays visible after close() is noted again at the next tick, so one
            // name may appear several times.
            m_seen.append(modal->objectName());
            modal->close();
        });
        // Ticks arrive only while an event loop runs. A start that opens nothing therefore returns
        // with the list still empty.
        m_timer.start(5);
    }

    const QStringList &seen() const { return m_seen; }

private:
    QTimer m_timer;
    QStringList m_seen;
};

// The program's screens with the setup screen shown, its message boxes
// answered as planned in `answers`.
struct SetupScreen
{
    explicit SetupScreen(setup::Presets presets,
                         const QDateTime &moment = TestWorkplace::defaultMoment())
        : program(presets),
          workplace(program.session, moment)
    {
        // A window that is not exposed in time only leaves a warning in the log; the test goes on
        // with it.
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qWarning("the setup screen was not exposed");
    }

    QComboBox *list(const char *objectName) const
    {
        // Gives null when the form has no combo box of that name, and the callers use the result
        // unchecked.
        return form.findChild<QComboBox *>(QString::fromLatin1(objectName));
    }

    // Picks by keys every list whose position is not negative, in screen order.
    void pick(int territory, int survey = -1, int category = -1, int age = -1,
              int kindergarten = -1)
    {
        // The order is a rule, not just the layout: picking a territory, survey or category
        // refills the age list and drops its choice, so age and kindergarten have to come after
        // them.
        const std::pair<const char *, int> picks[] = {{"TerrBox", territory},
                                                      {"AnketaBox", survey},
                                                      {"CategorBox", category},
                                                      {"YearsBox", age},
                                                      {"KinderGardenBox", kindergarten}};
        for (const auto &[name, index] : picks) {
            if (index >= 0)
                pickEntry(list(name), index);
        }
    }

    // The click handler runs inside mouseClick(), so this returns only after the screens and
    // message boxes it opened are closed again. Plans for them must be in place beforehand.
    void start() { QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton); }

    // Presses the start button and expects the one warning, nothing else.
    bool startIsRefused()
    {
        // Sheet and message count are noted before the click, so that the checks see only what
        // this start did, even after earlier starts in the same test.
        const QStringList before = session.sheet.lines();
        ModalWatch watch;
        const qsizetype shown = answers.shown().size();
        // The box is answered while start() is still running, so its answer has to be planned
        // first.
        answers.plan(Answer::Ok);
        start();
        const messagebox::Box warning = answers.last();
        // Exactly one more box than before must have come up. Text and caption are then compared
        // letter by letter, and a mismatch is logged because the caller sees only false.
        if (answers.shown().size() != shown + 1 || warning.kind != messagebox::Kind::Message
            || warning.text != "Не все данные внесены!"
            || warning.caption != "Анкетирование 2014/2015") {
            qWarning("warning: \"%s\" captioned \"%s\"", qPrintable(warning.text),
                     qPrintable(warning.caption));
            return false;
        }
        // A refused start must neither open a screen nor touch the sheet; the watch also closes a
        // screen that does open, so the test fails instead of hanging.
        if (!watch.seen().isEmpty() || session.sheet.lines() != before) {
            qWarning("the refused start went on: %s", qPrintable(watch.seen().join(", ")));
            return false;
        }
        return true;
    }

    // Starts a respondent who reads the introduction to its "ОК" and leaves
    // the questionnaire by the close box; true when both screens came up.
    bool startAndLeave()
    {
        // Both handlers are armed before start(), since the introduction and the questionnaire
        // open one after the other within that single click. The returned flags are read
        // afterwards and tell whether each screen appeared.
        const auto read = whenModalActive("InfoForm", [](QWidget *screen) {
            QTest::mouseClick(screen->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
        });
        const auto left = whenModalActive("AnswersForm", [](QWidget *screen) { screen->close(); });
        start();
        return *read && *left;
    }

    // Declaration order is initialisation order: workplace takes program.session, and the two
    // references below bind to parts of program, so program has to stay first. It is also
    // destroyed last.
    Screens program;
    TestWorkplace workplace;
    PlannedAnswers answers;
    SurveySession &session = program.session;
    TForm1 &form = program.setupScreen;
};

QStringList entries(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

} // namespace

class TestSetupScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presetsOnFirstShow();
    void dateInTheSystemsShortFormat_data();
    void dateInTheSystemsShortFormat();
    void tabWalksTheLists_data();
    void tabWalksTheLists();
    void freeListsInTabOrder();
    void territoryFillsGradeSixAges();
    void missingSelectionIsRefused_data();
    void missingSelectionIsRefused();
    void newTerritoryDropsAge();
    void ageGroupOfSelections_data();
    void ageGroupOfSelections();
    void selectionByCodeRunsNoHandler();
    void childrenCodesShowNothing_data();
    void childrenCodesShowNothing();
    void twoRespondentsInARow();
    void exitClosesScreen();
    void codePageWarning_data();
    void codePageWarning();
};

void TestSetupScreen::presetsOnFirstShow()
{
    SetupScreen screens(setup::buildPresets());
    QComboBox *territory = screens.list("TerrBox");
    QComboBox *survey = screens.list("AnketaBox");
    QComboBox *category = screens.list("CategorBox");

    // The presets are positions 3 and 0, which together make questionnaire 28.
    QCOMPARE(survey->currentText(), QStringLiteral("Социальный опыт 6 класс"));
    QCOMPARE(category->currentText(), QStringLiteral("Родитель"));
    QVERIFY(!survey->isEnabled());
    QVERIFY(!category->isEnabled());
    QVERIFY(territory->isEnabled());
    QCOMPARE(territory->currentIndex(), -1);
    QCOMPARE(territory->count(), 40);
    // The first list the respondent has to fill holds the focus, as the two preset ones are
    // disabled.
    QCOMPARE(screens.form.focusWidget(), territory);
    for (const char *name : {"YearsBox", "KinderGardenBox"}) {
        QVERIFY2(!screens.list(name)->isEnabled(), name);
        QCOMPARE(screens.list(name)->currentIndex(), -1);
    }
    // Although the presets already determine the questionnaire, the ages are filled in only once a
    // territory is picked.
    QCOMPARE(screens.list("YearsBox")->count(), 0);
}

// The date as the workstation writes it: Russian systems read "22.12.2026".
void TestSetupScreen::dateInTheSystemsShortFormat_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::newRow("Russian") << "ru_RU"
                             << "22.12.2026";
    QTest::newRow("C") << "C"
                       << "22 Dec 2026";
}

void TestSetupScreen::dateInTheSystemsShortFormat()
{
    QFETCH(QString, locale);
    QFETCH(QString, date);
    // Only the row matching the machine's locale is checked. QSKIP ends the current row alone, so
    // the other one still gets its turn.
    if (QLocale::system().name() != locale)
        QSKIP("the test runs under another locale");
    SetupScreen screens(setup::buildPresets());
    QCOMPARE(screens.form.findChild<QLineEdit *>("Edit1")->text(), date);
}

void TestSetupScreen::tabWalksTheLists_data()
{
    QTest::addColumn<bool>("agesAsked");
    QTest::addColumn<QStringList>("walk");
    // The first name is the starting point and the last one shows that the walk wraps round to it.
    QTest::newRow("on opening") << false << QStringList{"TerrBox", "Button1", "Button2", "TerrBox"};
    QTest::newRow("a territory picked, the age asked")
        << true << QStringList{"TerrBox", "Button1", "Button2", "YearsBox", "TerrBox"};
}

// Tab from the territory on, as the respondent walks the screen: the lists,
// the two buttons, then the age; the date and the disabled lists are passed by.
void TestSetupScreen::tabWalksTheLists()
{
    QFETCH(bool, agesAsked);
    QFETCH(QStringList, walk);
    SetupScreen screens(setup::buildPresets());
    // QApplication::focusWidget() gives null while no window of the program is active, and the key
    // clicks below are sent to that widget.
    QApplication::setActiveWindow(&screens.form);
    if (agesAsked)
        screens.pick(1);
    screens.list("TerrBox")->setFocus();

    QStringList walked{QApplication::focusWidget()->objectName()};
    // Counting from 1 gives one press fewer than there are names: the four names of the opening
    // walk take three presses.
    for (int press = 1; press < walk.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked += QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, walk);
}

void TestSetupScreen::freeListsInTabOrder()
{
    SetupScreen screens(FreeLists);
    QApplication::setActiveWindow(&screens.form);
    screens.pick(1, 1, 0); // grade 1, a parent: age and kindergarten asked
    screens.list("TerrBox")->setFocus();
    QStringList walked{QApplication::focusWidget()->objectName()};
    // Seven stops need seven presses to come back to the first, which makes eight names in all.
    for (int press = 1; press <= 7; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked += QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, (QStringList{"TerrBox", "AnketaBox", "CategorBox", "Button1", "Button2",
                                  "YearsBox", "KinderGardenBox", "TerrBox"}));
    // Back the other way with Shift+Tab, past the date as well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), "KinderGardenBox");
}

void TestSetupScreen::territoryFillsGradeSixAges()
{
    SetupScreen screens(setup::buildPresets());
    // Territory position 1 together with the preset survey and category is enough to fill the ages
    // of grade 6.
    screens.pick(1);

    QComboBox *years = screens.list("YearsBox");
    QVERIFY(years->isEnabled());
    QCOMPARE(entries(years), (QStringList{"11 лет", "12 лет", "13 лет", "другой возраст"}));
    // A combo box selects its first entry when an empty one is filled, so the screen has to reset
    // the choice. Otherwise "11 лет" would count as chosen without the respondent having picked
    // it.
    QCOMPARE(years->currentIndex(), -1);
    QVERIFY(!screens.list("KinderGardenBox")->isEnabled());
}

void TestSetupScreen::missingSelectionIsRefused_data()
{
    QTest::addColumn<bool>("preset");
    QTest::addColumn<QList<int>>("picks"); // territory, survey, category, age, kindergarten

    // The rows with presets leave survey and category at -1 because those lists are disabled. Each
    // of the other rows lacks one required choice: in the grade 1 rows {1, 1, 0, 2, -1} has an age
    // but no kindergarten answer, and {1, 1, 0, -1, 0} the reverse.
    QTest::newRow("nothing chosen") << true << QList<int>{-1, -1, -1, -1, -1};
    QTest::newRow("territory, no age") << true << QList<int>{1, -1, -1, -1, -1};
    QTest::newRow("survey and category, no territory") << false << QList<int>{-1, 3, 0, -1, -1};
    QTest::newRow("no survey") << false << QList<int>{1, -1, 1, -1, -1};
    QTest::newRow("no category") << false << QList<int>{1, 8, -1, -1, -1};
    QTest::newRow("grade 1, no kindergarten") << false << QList<int>{1, 1, 0, 2, -1};
    QTest::newRow("grade 1, kindergarten, no age") << false << QList<int>{1, 1, 0, -1, 0};
}

void TestSetupScreen::missingSelectionIsRefused()
{
    QFETCH(bool, preset);
    QFETCH(QList<int>, picks);
    SetupScreen screens(preset ? setup::buildPresets() : FreeLists);
    screens.pick(picks[0], picks[1], picks[2], picks[3], picks[4]);
    // Read back after picking, since the warning must leave the respondent's choices as they were
    // and not clear them.
    const QList<int> chosen = {screens.list("TerrBox")->currentIndex(),
                               screens.list("YearsBox")->currentIndex(),
                               screens.list("KinderGardenBox")->currentIndex()};

    QVERIFY(screens.startIsRefused());
    QCOMPARE((QList<int>{screens.list("TerrBox")->currentIndex(),
                         screens.list("YearsBox")->currentIndex(),
                         screens.list("KinderGardenBox")->currentIndex()}),
             chosen);
}

void TestSetupScreen::newTerritoryDropsAge()
{
    SetupScreen screens(setup::buildPresets());
    // Age position 2 is chosen first so that the second territory pick has something to drop.
    screens.pick(1, -1, -1, 2);
    screens.pick(7);

    QComboBox *years = screens.list("YearsBox");
    QCOMPARE(years->currentIndex(), -1);
    QVERIFY(years->isEnabled());
    // Still four entries: the ages are replaced on each territory pick, not added to the earlier
    // ones.
    QCOMPARE(years->count(), 4);
    QVERIFY(screens.startIsRefused());

    screens.pick(-1, -1, -1, 2);
    QVERIFY(screens.startAndLeave());
    // Age position 2 gives group 14 + 2 = 16, and territory position 7 is written as 8.
    QCOMPARE(screens.session.sheet.lines(), header(28, 16, 8));
}

void TestSetupScreen::ageGroupOfSelections_data()
{
    QTest::addColumn<QList<int>>("picks"); // territory, survey, category, age, kindergarten
    QTest::addColumn<bool>("asksAge");
    QTest::addColumn<bool>("asksKindergarten");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("ageGroup");

    // Grade 1 groups count from 2, with 4 added for "Нет": age 1 with "Да" gives 2 + 1 = 3, and in
    // the next row age 3 with "Нет" gives 2 + 3 + 4 = 9.
    QTest::newRow("grade 1 parent, Да, 7 лет")
        << QList<int>{0, 1, 0, 1, 0} << true << true << 22 << 3;
    QTest::newRow("grade 1 parent, Нет, другой возраст")
        << QList<int>{0, 1, 0, 3, 1} << true << true << 22 << 9;
    QTest::newRow("grade 1 teacher") << QList<int>{5, 1, 1, -1, -1} << false << false << 23 << 1;
    // Grade 11 groups count from 22, so age position 2 gives 24. Territory 39 is the last entry
    // and is written as 40.
    QTest::newRow("grade 11 pupil, 18 лет")
        << QList<int>{39, 5, 2, 2, -1} << true << false << 36 << 24;
    QTest::newRow("preschool parent") << QList<int>{2, 0, 0, -1, -1} << false << false << 19 << 1;
    QTest::newRow("general education pupil")
        << QList<int>{2, 8, 2, -1, -1} << false << false << 18 << 1;
}

void TestSetupScreen::ageGroupOfSelections()
{
    QFETCH(QList<int>, picks);
    QFETCH(bool, asksAge);
    QFETCH(bool, asksKindergarten);
    QFETCH(int, code);
    QFETCH(int, ageGroup);
    SetupScreen screens(FreeLists);
    // Picked in two steps, because the enabled state of the age and kindergarten lists is what the
    // first three choices decide and has to be seen before those lists are used.
    screens.pick(picks[0], picks[1], picks[2]);
    QCOMPARE(screens.list("YearsBox")->isEnabled(), asksAge);
    QCOMPARE(screens.list("KinderGardenBox")->isEnabled(), asksKindergarten);
    screens.pick(-1, -1, -1, picks[3], picks[4]);

    QVERIFY(screens.startAndLeave());
    QCOMPARE(screens.session.sheet.lines(), header(code, ageGroup, picks[0] + 1));
    QCOMPARE(int(screens.session.questionnaireCode), code);
}

void TestSetupScreen::selectionByCodeRunsNoHandler()
{
    SetupScreen screens(FreeLists);
    QComboBox *years = screens.list("YearsBox");
    screens.pick(1);
    // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice only. The
    // age list must stay disabled and empty although the three positions now make questionnaire
    // 28.
    screens.list("AnketaBox")->setCurrentIndex(3);
    screens.list("CategorBox")->setCurrentIndex(0);
    QVERIFY(!years->isEnabled());
    QCOMPARE(years->count(), 0);

    screens.pick(-1, 1); // a user's pick fills the list of grade 1
    screens.pick(-1, -1, -1, 1);
    // Survey position 3 would call for the ages of grade 6, yet the grade 1 entries and the choice
    // "7 лет" remain, since again no user made the change.
    screens.list("TerrBox")->setCurrentIndex(5);
    screens.list("AnketaBox")->setCurrentIndex(3);
    QCOMPARE(years->currentIndex(), 1);
    QCOMPARE(years->currentText(), QStringLiteral("7 лет"));
}

void TestSetupScreen::childrenCodesShowNothing_data()
{
    QTest::addColumn<QList<int>>("picks"); // territory, survey, category, age, kindergarten
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("ageGroup");

    QTest::newRow("15 preschool satisfaction, pupil") << QList<int>{3, 7, 2, -1, -1} << 15 << 1;
    QTest::newRow("21 preschool social, pupil") << QList<int>{0, 0, 2, -1, -1} << 21 << 1;
    // Age position 2 with "Нет" gives group 2 + 2 + 4 = 8.
    QTest::newRow("24 grade 1, pupil, 8 лет, Нет") << QList<int>{39, 1, 2, 2, 1} << 24 << 8;
}

void TestSetupScreen::childrenCodesShowNothing()
{
    QFETCH(QList<int>, picks);
    QFETCH(int, code);
    QFETCH(int, ageGroup);
    SetupScreen screens(FreeLists);
    screens.pick(picks[0], picks[1], picks[2], picks[3], picks[4]);

    for (int press = 1; press <= 2; ++press) {
        // A fresh watch for each press, so the second check cannot be satisfied or spoilt by what
        // the first one saw.
        ModalWatch watch;
        screens.start();
        QVERIFY2(watch.seen().isEmpty(), qPrintable(watch.seen().join(", ")));
        QCOMPARE(screens.answers.shown().size(), 0);
        // The sheet is built although no screen opens. On the second press this also shows that
        // the row put in after the first is gone.
        QCOMPARE(screens.session.sheet.lines(), header(code, ageGroup, picks[0] + 1));
        // Left in the sheet; the next press must start over.
        screens.session.sheet.replaceItem(1, {QStringLiteral("1,1,1")});
    }
    // The choices stay in place here, whereas the age is cleared after a start that led through
    // the questionnaire.
    QCOMPARE(screens.list("YearsBox")->currentIndex(), picks[3]);
    QCOMPARE(screens.list("KinderGardenBox")->currentIndex(), picks[4]);
}

void TestSetupScreen::twoRespondentsInARow()
{
    SetupScreen screens(setup::buildPresets());
    QComboBox *years = screens.list("YearsBox");

    screens.pick(1, -1, -1, 1);
    QVERIFY(screens.startAndLeave());
    QCOMPARE(screens.session.sheet.lines(), header(28, 15, 2));
    // The age is dropped after a respondent has left, but the list stays filled and the territory
    // stays chosen, so the next one only has to pick an age.
    QCOMPARE(years->currentIndex(), -1);
    QVERIFY(years->isEnabled());
    QCOMPARE(years->count(), 4);
    QCOMPARE(screens.list("TerrBox")->currentIndex(), 1);
    QCOMPARE(screens.list("AnketaBox")->currentIndex(), 3);
    QCOMPARE(screens.list("CategorBox")->currentIndex(), 0);
    QVERIFY(screens.startIsRefused());

    // The first respondent's answers are in the sheet when the second starts.
    screens.session.sheet.replaceItem(1, {QStringLiteral("1,2,1")});
    // Position 3, "другой возраст", gives group 14 + 3 = 17.
    screens.pick(-1, -1, -1, 3);
    // Closing the introduction by its close box instead of its button must still lead on to the
    // questionnaire.
    const auto closedIntro = whenModalActive("InfoForm", [](QWidget *screen) { screen->close(); });
    const auto exited = whenModalActive("AnswersForm", [](QWidget *screen) {
        QTest::mouseClick(screen->findChild<QPushButton *>("ExitBut"), Qt::LeftButton);
    });
    // The exit button asks for confirmation in a message box, which is answered while start() is
    // still blocked.
    screens.answers.plan(Answer::Ok);
    screens.start();
    QVERIFY(*closedIntro);
    QVERIFY(*exited);
    QCOMPARE(screens.answers.last().caption, "Внимание!");
    QVERIFY(!screens.program.questionScreen.isVisible());
    // Header lines only: the row left by the first respondent must not reach the second one's
    // sheet.
    QCOMPARE(screens.session.sheet.lines(), header(28, 17, 2));
    QCOMPARE(years->currentIndex(), -1);
}

void TestSetupScreen::exitClosesScreen()
{
    SetupScreen screens(FreeLists);
    screens.pick(0, 0, 2); // code 21: a sheet is built and nothing shown
    ModalWatch watch;
    screens.start();
    QCOMPARE(screens.session.sheet.lines().size(), 4);

    QTest::mouseClick(screens.form.findChild<QPushButton *>("Button2"), Qt::LeftButton);
    QVERIFY(!screens.form.isVisible());
    QVERIFY(watch.seen().isEmpty());
}

// The result files are in Windows-1251 whatever the workstation's ANSI code
// page; a Windows set to another says so in one line on the setup screen,
// clear of its lists and buttons. Linux has no ANSI code page: no line.
void TestSetupScreen::codePageWarning_data()
{
    // The column type has to be the one QFETCH names, and GetACP() returns an unsigned number as
    // well.
    QTest::addColumn<unsigned>("codePage");
    QTest::addColumn<QString>("warning");
    QTest::newRow("Russian workstation") << 1251u << QString();
    QTest::newRow("Western workstation")
        << 1252u << "Система не настроена на русский язык (кодовая страница 1252)";
}

void TestSetupScreen::codePageWarning()
{
    QFETCH(unsigned, codePage);
    QFETCH(QString, warning);
#ifdef Q_OS_WIN
    // As with the locale, the machine decides which row is checked; elsewhere than on Windows just
    // the 1251 row runs, and it expects no warning.
    if (GetACP() != codePage)
        QSKIP("the test runs under another code page");
#else
    if (codePage != 1251)
        QSKIP("a Windows code page");
#endif
    SetupScreen screens(setup::buildPresets());
    const auto *line = screens.form.findChild<QLabel *>("CodePageWarning");
    if (warning.isEmpty()) {
        // The label is not merely hidden or blank: with nothing to warn of it must not exist at
        // all.
        QVERIFY(!line);
        return;
    }
    QVERIFY(line);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), warning);
    // The text must fit the label's width in one line, as a longer one would be cut off.
    QVERIFY(line->fontMetrics().horizontalAdvance(warning) <= line->width());
    QVERIFY(screens.form.rect().contains(line->geometry()));
    for (const QWidget *control : screens.form.findChildren<QWidget *>()) {
        // findChildren() also descends into the insides of combo boxes. Geometry is relative to
        // the parent, so only visible direct children of the form can be compared with the label,
        // and the label itself is left out because it would overlap itself.
        if (control != line && control->parentWidget() == &screens.form && control->isVisible())
            QVERIFY2(!control->geometry().intersects(line->geometry()),
                     qPrintable(control->objectName()));
    }
}

// Creates the QApplication that widgets need before the test object runs.
QTEST_MAIN(TestSetupScreen)
#include "tst_setupscreen.moc"
