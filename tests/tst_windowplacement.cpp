#include "app/screens.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

// How the four screens open on a screen of 1280 × 1024 pixels with no
// window manager to place them: each in the middle, whatever opens it, at
// its size and with its caption.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void screensOpenCentred();
};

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
    }
    for (auto *dialog : {qobject_cast<QDialog *>(&screens.freeTextDialog),
                         qobject_cast<QDialog *>(&screens.questionScreen),
                         qobject_cast<QDialog *>(&screens.introScreen)})
        dialog->reject();
}

// The offscreen platform with a screen of a known size and windows without
// frames, set before the application starts.
int main(int argc, char *argv[])
{
    QTemporaryDir directory;
    QFile configuration(directory.filePath(QStringLiteral("screen.json")));
    if (!configuration.open(QIODevice::WriteOnly)
        || configuration.write(R"({"windowFrameMargins": false, "screens": [{"name": "screen",
            "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1}]})")
               < 0)
        return 1;
    configuration.close();
    // Qt splits the platform's arguments at every colon, a drive letter's
    // too: the file goes by its name, from the working directory.
    QDir::setCurrent(directory.path());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
    QApplication app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacement.moc"
