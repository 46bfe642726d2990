#include "testsupport.h"

#include "app/apptitle.h"
#include "app/screens.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace testsupport;

namespace {

const QString Warning = QStringLiteral("Не все данные внесены!");
const setup::Presets FreeLists{-1, -1};

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

QStringList header(int code, int ageGroup, int territoryNumber)
{
    return {today(), QString::number(code), QString::number(ageGroup),
            QString::number(territoryNumber)};
}

// Notes every modal screen that opens while it lives and closes it by its
// close box, so that a start that should show nothing cannot hang the test.
// Message boxes are left to answerMessageBox.
class ModalWatch
{
public:
    ModalWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || qobject_cast<QMessageBox *>(modal))
                return;
            m_seen.append(modal->objectName());
            modal->close();
        });
        m_timer.start(5);
    }

    const QStringList &seen() const { return m_seen; }

private:
    QTimer m_timer;
    QStringList m_seen;
};

// The program's screens with the setup screen shown.
struct SetupScreen
{
    explicit SetupScreen(setup::Presets presets) : program(presets)
    {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qWarning("the setup screen was not exposed");
    }

    QComboBox *list(const char *objectName) const
    {
        return form.findChild<QComboBox *>(QString::fromLatin1(objectName));
    }

    // Picks by keys every list whose position is not negative, in screen order.
    void pick(int territory, int survey = -1, int category = -1, int age = -1,
              int kindergarten = -1)
    {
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

    void start() { QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton); }

    // Presses the start button and expects the one warning, nothing else.
    bool startIsRefused()
    {
        const QStringList before = session.sheet.lines();
        ModalWatch watch;
        const auto message = answerMessageBox(QMessageBox::Ok);
        start();
        if (!message->seen || message->text != Warning || message->caption != ApplicationTitle) {
            qWarning("warning seen: %d, \"%s\" captioned \"%s\"", message->seen,
                     qPrintable(message->text), qPrintable(message->caption));
            return false;
        }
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
        const auto read = whenModalActive("InfoForm", [](QWidget *screen) {
            QTest::mouseClick(screen->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
        });
        const auto left = whenModalActive("AnswersForm", [](QWidget *screen) { screen->close(); });
        start();
        return *read && *left;
    }

    Screens program;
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
};

void TestSetupScreen::presetsOnFirstShow()
{
    SetupScreen screens(setup::buildPresets());
    QComboBox *territory = screens.list("TerrBox");
    QComboBox *survey = screens.list("AnketaBox");
    QComboBox *category = screens.list("CategorBox");

    QCOMPARE(survey->currentText(), QStringLiteral("Социальный опыт 6 класс"));
    QCOMPARE(category->currentText(), QStringLiteral("Родитель"));
    QVERIFY(!survey->isEnabled());
    QVERIFY(!category->isEnabled());
    QVERIFY(territory->isEnabled());
    QCOMPARE(territory->currentIndex(), -1);
    QCOMPARE(territory->count(), 40);
    QCOMPARE(screens.form.focusWidget(), territory);
    for (const char *name : {"YearsBox", "KinderGardenBox"}) {
        QVERIFY2(!screens.list(name)->isEnabled(), name);
        QCOMPARE(screens.list(name)->currentIndex(), -1);
    }
    QCOMPARE(screens.list("YearsBox")->count(), 0);
    QCOMPARE(screens.form.findChild<QLineEdit *>("Edit1")->text(),
             QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
}

void TestSetupScreen::territoryFillsGradeSixAges()
{
    SetupScreen screens(setup::buildPresets());
    screens.pick(1);

    QComboBox *years = screens.list("YearsBox");
    QVERIFY(years->isEnabled());
    QCOMPARE(entries(years), (QStringList{"11 лет", "12 лет", "13 лет", "другой возраст"}));
    QCOMPARE(years->currentIndex(), -1);
    QVERIFY(!screens.list("KinderGardenBox")->isEnabled());
}

void TestSetupScreen::missingSelectionIsRefused_data()
{
    QTest::addColumn<bool>("preset");
    QTest::addColumn<QList<int>>("picks"); // territory, survey, category, age, kindergarten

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
    screens.pick(1, -1, -1, 2);
    screens.pick(7);

    QComboBox *years = screens.list("YearsBox");
    QCOMPARE(years->currentIndex(), -1);
    QVERIFY(years->isEnabled());
    QCOMPARE(years->count(), 4);
    QVERIFY(screens.startIsRefused());

    screens.pick(-1, -1, -1, 2);
    QVERIFY(screens.startAndLeave());
    QCOMPARE(screens.session.sheet.lines(), header(28, 16, 8));
}

void TestSetupScreen::ageGroupOfSelections_data()
{
    QTest::addColumn<QList<int>>("picks"); // territory, survey, category, age, kindergarten
    QTest::addColumn<bool>("asksAge");
    QTest::addColumn<bool>("asksKindergarten");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("ageGroup");

    QTest::newRow("grade 1 parent, Да, 7 лет")
        << QList<int>{0, 1, 0, 1, 0} << true << true << 22 << 3;
    QTest::newRow("grade 1 parent, Нет, другой возраст")
        << QList<int>{0, 1, 0, 3, 1} << true << true << 22 << 9;
    QTest::newRow("grade 1 teacher") << QList<int>{5, 1, 1, -1, -1} << false << false << 23 << 1;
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
    screens.list("AnketaBox")->setCurrentIndex(3);
    screens.list("CategorBox")->setCurrentIndex(0);
    QVERIFY(!years->isEnabled());
    QCOMPARE(years->count(), 0);

    screens.pick(-1, 1); // a user's pick fills the list of grade 1
    screens.pick(-1, -1, -1, 1);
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
        ModalWatch watch;
        const auto message = answerMessageBox(QMessageBox::Ok);
        screens.start();
        QVERIFY2(watch.seen().isEmpty(), qPrintable(watch.seen().join(", ")));
        QVERIFY(!message->seen);
        QCOMPARE(screens.session.sheet.lines(), header(code, ageGroup, picks[0] + 1));
        // Left in the sheet; the next press must start over.
        screens.session.sheet.replaceItem(1, {QStringLiteral("1,1,1")});
    }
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
    QCOMPARE(years->currentIndex(), -1);
    QVERIFY(years->isEnabled());
    QCOMPARE(years->count(), 4);
    QCOMPARE(screens.list("TerrBox")->currentIndex(), 1);
    QCOMPARE(screens.list("AnketaBox")->currentIndex(), 3);
    QCOMPARE(screens.list("CategorBox")->currentIndex(), 0);
    QVERIFY(screens.startIsRefused());

    // The first respondent's answers are in the sheet when the second starts.
    screens.session.sheet.replaceItem(1, {QStringLiteral("1,2,1")});
    screens.pick(-1, -1, -1, 3);
    auto abandonConfirm = std::make_shared<SeenMessage>();
    const auto closedIntro = whenModalActive("InfoForm", [](QWidget *screen) { screen->close(); });
    const auto exited = whenModalActive("AnswersForm", [abandonConfirm](QWidget *screen) {
        const auto message = answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(screen->findChild<QPushButton *>("ExitBut"), Qt::LeftButton);
        *abandonConfirm = *message;
    });
    screens.start();
    QVERIFY(*closedIntro);
    QVERIFY(*exited);
    QCOMPARE(abandonConfirm->caption, QStringLiteral("Внимание!"));
    QVERIFY(!screens.program.questionScreen.isVisible());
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

QTEST_MAIN(TestSetupScreen)
#include "tst_setupscreen.moc"
