#include "app/screens.h"
#include "ui/screenfit.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>

// How the program's windows stand on the screen, with no window manager to
// place them (Qt's offscreen platform, its screens given by a file).
//
// On a screen of 1280 × 1024 the four screens open each in the middle, at
// its size and with its caption. On the work areas of the workstations,
// from 1366 × 728 at 100 % to 1920 × 1032 at 125 to 175 %, the scaling that
// the program chooses at start (ui/screenfit) shrinks them where they would
// not fit, so that every window, its frame and its buttons lie inside the
// work area; on a work area too small for the smallest factor, the buttons
// do. As Qt's scaling is chosen before the application is made, each work
// area runs in a process of its own: this program, started with -screen.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void screensOpenCentred();
    void fittingScale_data();
    void fittingScale();
    void framePosition_data();
    void framePosition();
    void windowsInsideTheWorkArea_data();
    void windowsInsideTheWorkArea();
};

namespace {

// The screen of a run, by the platform's configuration file in the working
// directory: Qt splits the platform's arguments at every colon, a drive
// letter's too, so the file goes by its name.
bool configureScreen(const QSize &size, int percent, bool frames)
{
    QFile configuration(QStringLiteral("screen.json"));
    if (!configuration.open(QIODevice::WriteOnly))
        return false;
    const QString text =
        QStringLiteral(R"({"windowFrameMargins": %1, "screens": [{"name": "screen", "x": 0,
            "y": 0, "width": %2, "height": %3, "logicalDpi": %4, "dpr": 1}]})")
            .arg(frames ? "true" : "false")
            .arg(size.width())
            .arg(size.height())
            .arg(96 * percent / 100);
    if (configuration.write(text.toUtf8()) < 0)
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
    return true;
}

// The frame that the offscreen platform draws, in the screen's pixels.
const QMargins OffscreenFrame(2, 2, 2, 2);

} // namespace

void TestWindowPlacement::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 1024));
}

void TestWindowPlacement::screensOpenCentred()
{
    Screens screens(setup::buildPresets());
    screens.session.questionnaireCode = 28;
    screens.session.sheet.start(QDate(2026, 12, 22), 28, 15, 2);

    // Each shown as the program shows it, modally over the one that opens it.
    const std::tuple<QWidget *, QRect, QString> placed[] = {
        {&screens.setupScreen, QRect(399, 335, 481, 354), "Программа электронного анкетирования"},
        {&screens.introScreen, QRect(349, 262, 582, 499), "Введение"},
        {&screens.questionScreen, QRect(330, 150, 619, 724), "Социальный опыт 6кл Родитель"},
        {&screens.freeTextDialog, QRect(443, 453, 393, 117), "Введите текст"},
    };
    QCOMPARE(screens.questionScreen.windowTitle(), "Анкета"); // until a questionnaire is loaded
    screens.setupScreen.show();
    for (const auto &[window, expected, caption] : placed) {
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->frameGeometry(), expected);
        QCOMPARE(window->windowTitle(), caption);
        // None is larger than the screen that the scaling fits.
        QVERIFY(window->width() <= Screens::LargestScreen.width());
        QVERIFY(window->height() <= Screens::LargestScreen.height());
    }
    QCOMPARE(screens.questionScreen.size(), Screens::LargestScreen);
    for (auto *dialog : {qobject_cast<QDialog *>(&screens.freeTextDialog),
                         qobject_cast<QDialog *>(&screens.questionScreen),
                         qobject_cast<QDialog *>(&screens.introScreen)})
        dialog->reject();
}

// The factor for the question screen (619 × 724) with frames of the size
// that Windows 10 and 11 draw around a window with a caption at each scaling.
void TestWindowPlacement::fittingScale_data()
{
    QTest::addColumn<QSize>("workArea");
    QTest::addColumn<double>("systemScale");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<double>("scale");
    const QMargins at100(8, 31, 8, 8);
    const QMargins at125(10, 39, 10, 10);
    const QMargins at150(12, 46, 12, 12);
    QTest::newRow("1280×1024 at 100 %") << QSize(1280, 1024) << 1.0 << at100 << 1.0;
    QTest::newRow("exactly fits") << QSize(635, 763) << 1.0 << at100 << 1.0;
    QTest::newRow("one pixel short") << QSize(635, 762) << 1.0 << at100 << 0.99;
    QTest::newRow("1366×728 at 100 %") << QSize(1366, 728) << 1.0 << at100 << 0.95;
    QTest::newRow("1920×1032 at 125 %") << QSize(1920, 1032) << 1.25 << at125 << 1.0;
    QTest::newRow("1920×1032 at 150 %") << QSize(1920, 1032) << 1.5 << at150 << 0.89;
    QTest::newRow("1366×728 at 125 %") << QSize(1366, 728) << 1.25 << at125 << 0.75;
    QTest::newRow("narrow: 600×1024 at 100 %") << QSize(600, 1024) << 1.0 << at100 << 0.94;
    QTest::newRow("800×560 at 100 %") << QSize(800, 560) << 1.0 << at100 << 0.71;
    QTest::newRow("below the smallest factor") << QSize(640, 300) << 1.0 << at100 << 0.5;
    QTest::newRow("nothing read") << QSize(0, 0) << 1.0 << QMargins() << 0.5;
}

void TestWindowPlacement::fittingScale()
{
    QFETCH(QSize, workArea);
    QFETCH(double, systemScale);
    QFETCH(QMargins, frame);
    QFETCH(double, scale);
    QCOMPARE(ui::fittingScale({workArea, systemScale, frame}, Screens::LargestScreen), scale);
}

void TestWindowPlacement::framePosition_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("in the middle") << QSize(635, 763) << QRect(0, 0, 1366, 768) << QPoint(365, 2);
    QTest::newRow("work area below a top taskbar")
        << QSize(400, 300) << QRect(0, 40, 1000, 700) << QPoint(300, 240);
    QTest::newRow("too tall: the bottom inside")
        << QSize(400, 500) << QRect(0, 40, 1000, 400) << QPoint(300, -60);
    QTest::newRow("too wide: the left edge inside")
        << QSize(700, 300) << QRect(100, 0, 600, 400) << QPoint(100, 50);
    QTest::newRow("too large both ways")
        << QSize(700, 500) << QRect(100, 40, 600, 400) << QPoint(100, -60);
}

void TestWindowPlacement::framePosition()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, workArea);
    QFETCH(QPoint, position);
    QCOMPARE(ui::framePosition(frame, workArea), position);
}

void TestWindowPlacement::windowsInsideTheWorkArea_data()
{
    QTest::addColumn<QSize>("workArea");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("whole"); // false: the smallest factor is too large
    QTest::newRow("1366×728 at 100 %") << QSize(1366, 728) << 100 << true;
    QTest::newRow("1920×1032 at 125 %") << QSize(1920, 1032) << 125 << true;
    QTest::newRow("1920×1032 at 150 %") << QSize(1920, 1032) << 150 << true;
    QTest::newRow("1920×1032 at 175 %") << QSize(1920, 1032) << 175 << true;
    QTest::newRow("1366×728 at 125 %") << QSize(1366, 728) << 125 << true;
    QTest::newRow("1024×728 at 100 %") << QSize(1024, 728) << 100 << true;
    QTest::newRow("800×560 at 100 %") << QSize(800, 560) << 100 << true;
    QTest::newRow("640×440 at 100 %") << QSize(640, 440) << 100 << true;
    QTest::newRow("400×300 at 100 %") << QSize(400, 300) << 100 << false;
}

void TestWindowPlacement::windowsInsideTheWorkArea()
{
    QFETCH(QSize, workArea);
    QFETCH(int, percent);
    QFETCH(bool, whole);
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{"-screen", QString::number(workArea.width()),
                          QString::number(workArea.height()), QString::number(percent)};
    if (whole)
        arguments.append("-whole");
    run.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(run.waitForFinished(50000));
    const QByteArray output = run.readAll();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
    qInfo("%s", output.left(output.indexOf('\n')).trimmed().constData()); // the factor chosen
}

// The process of one work area: the program's windows opened as it opens
// them, on a screen of that work area at that scaling, under the factor that
// the program chooses for it.
class WindowsOnOneScreen : public QObject
{
    Q_OBJECT

public:
    explicit WindowsOnOneScreen(bool whole) : m_whole(whole) {}

private Q_SLOTS:
    void insideTheWorkArea();

private:
    void verifyInside(const QWidget *window);
    const bool m_whole;
};

// A frame that fits the work area lies inside it, where the run expects
// every frame to fit; every button lies inside.
void WindowsOnOneScreen::verifyInside(const QWidget *window)
{
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QString described = QStringLiteral("%1 at %2,%3 %4×%5 in %6×%7")
                                  .arg(window->objectName())
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height())
                                  .arg(area.width())
                                  .arg(area.height());
    const bool fits = frame.width() <= area.width() && frame.height() <= area.height();
    QVERIFY2(fits || !m_whole, qPrintable(described));
    QVERIFY2(!fits || area.contains(frame), qPrintable(described));
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(window))
            QVERIFY2(area.contains(QRect(button->mapToGlobal(QPoint()), button->size())),
                     qPrintable(described + " " + button->text()));
    }
}

void WindowsOnOneScreen::insideTheWorkArea()
{
    Screens screens(setup::buildPresets());
    screens.session.questionnaireCode = 28;
    screens.session.sheet.start(QDate(2026, 12, 22), 28, 15, 2);
    screens.setupScreen.show();
    for (QWidget *window : {static_cast<QWidget *>(&screens.setupScreen),
                            static_cast<QWidget *>(&screens.introScreen),
                            static_cast<QWidget *>(&screens.questionScreen),
                            static_cast<QWidget *>(&screens.freeTextDialog)}) {
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        verifyInside(window);
        if (QTest::currentTestFailed())
            return;
    }
    screens.freeTextDialog.reject();

    // A message box over the question screen: «Следующий» with no answer.
    bool boxSeen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxSeen = true;
        verifyInside(box);
        box->accept();
    });
    poll.start(10);
    QTest::mouseClick(screens.questionScreen.findChild<QPushButton *>("NextBut"), Qt::LeftButton);
    QVERIFY(boxSeen);
    screens.questionScreen.reject();
    screens.introScreen.reject();
}

// A run of the table starts this program with -screen WIDTH HEIGHT PERCENT
// [-whole], in a directory of its own for the screen's file. On Windows,
// -system runs the windows on the system's own screen, the factor chosen
// from it as the program chooses it (tests/windows/screens.sh).
int main(int argc, char *argv[])
{
    // Windows removes no folder that a process works in: it is left first.
    struct WorkingDirectory
    {
        QTemporaryDir directory;
        const QString before = QDir::currentPath();
        WorkingDirectory() { QDir::setCurrent(directory.path()); }
        ~WorkingDirectory() { QDir::setCurrent(before); }
    } workingDirectory;
    const QStringList arguments = [&] {
        QStringList all;
        for (int i = 0; i < argc; ++i)
            all.append(QString::fromLocal8Bit(argv[i]));
        return all;
    }();
    const qsizetype screen = arguments.indexOf(QStringLiteral("-screen"));
    if (screen > 0 && screen + 3 < arguments.size()) {
        const QSize workArea(arguments[screen + 1].toInt(), arguments[screen + 2].toInt());
        const int percent = arguments[screen + 3].toInt();
        if (!configureScreen(workArea, percent, true))
            return 1;
        ui::scaleToFit({workArea, percent / 100.0, OffscreenFrame}, Screens::LargestScreen);
        std::printf("QT_SCALE_FACTOR=%s\n",
                    qEnvironmentVariable("QT_SCALE_FACTOR", "1").toLatin1().constData());
        std::fflush(stdout);
        int noArguments = 1;
        QApplication app(noArguments, argv);
        WindowsOnOneScreen test(arguments.contains(QStringLiteral("-whole")));
        return QTest::qExec(&test, QStringList{arguments.first()});
    }
#ifdef Q_OS_WIN
    if (arguments.contains(QStringLiteral("-system"))) {
        const std::optional<ui::ScreenMetrics> screen = ui::primaryScreenMetrics();
        if (!screen)
            return 1;
        ui::scaleToFit(*screen, Screens::LargestScreen);
        std::printf("%dx%d at %g, frame %d,%d,%d,%d: QT_SCALE_FACTOR=%s\n",
                    screen->workArea.width(), screen->workArea.height(), screen->systemScale,
                    screen->frame.left(), screen->frame.top(), screen->frame.right(),
                    screen->frame.bottom(),
                    qEnvironmentVariable("QT_SCALE_FACTOR", "1").toLatin1().constData());
        std::fflush(stdout);
        int noArguments = 1;
        QApplication app(noArguments, argv);
        WindowsOnOneScreen test(true);
        return QTest::qExec(&test, QStringList{arguments.first()});
    }
#endif
    if (!configureScreen(QSize(1280, 1024), 100, false))
        return 1;
    QApplication app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacement.moc"
