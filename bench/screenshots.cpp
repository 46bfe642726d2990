// Renders the pictures of docs/ from the program's real screens with the
// fonts of this machine: each screen is brought by clicks and keys into the
// state a respondent sees, grabbed, framed with its caption and saved as PNG
// into the directory given on the command line.

#include "driving.h"
#include "passinganswers.h"

#include "app/screens.h"
#include "collect/randomrespondent.h"
#include "questionnaire/itemkind.h"
#include "questionnaire/recording.h"
#include "sheet/resultfile.h"
#include "ui/qttranslation.h"
#include "window/collectorwindow.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace driving;

namespace {

QDir output;
bool failed = false;

void fail(const QString &what)
{
    std::fprintf(stderr, "screenshots: %s\n", qPrintable(what));
    failed = true;
}

// The window as a desktop shows it: a caption bar above its client area.
QImage framed(QWidget *window)
{
    constexpr int Bar = 26;
    const QPixmap client = window->grab();
    QImage image(client.width() + 2, client.height() + Bar + 1, QImage::Format_RGB32);
    image.fill(QColor(0x2f, 0x4f, 0x7f));
    QPainter painter(&image);
    painter.drawPixmap(1, Bar, client);
    QFont captionFont = QApplication::font();
    captionFont.setPixelSize(12);
    painter.setFont(captionFont);
    painter.setPen(Qt::white);
    const QRect caption(8, 0, image.width() - 36, Bar);
    if (painter.fontMetrics().horizontalAdvance(window->windowTitle()) > caption.width())
        fail(QStringLiteral("the caption of %1 does not fit").arg(window->objectName()));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, window->windowTitle());
    // The close box.
    painter.setPen(QPen(Qt::white, 2));
    const QPoint centre(image.width() - 16, Bar / 2);
    painter.drawLine(centre + QPoint(-5, -5), centre + QPoint(5, 5));
    painter.drawLine(centre + QPoint(-5, 5), centre + QPoint(5, -5));
    return image;
}

// A modal window over the window beneath it, both centred on the screen.
QImage over(const QImage &beneath, const QImage &modal)
{
    QImage image = beneath;
    QPainter painter(&image);
    const QPoint topLeft((beneath.width() - modal.width()) / 2,
                         (beneath.height() - modal.height()) / 2);
    painter.fillRect(QRect(topLeft + QPoint(4, 4), modal.size()), QColor(0, 0, 0, 60));
    painter.drawImage(topLeft, modal);
    return image;
}

void save(const QImage &image, const QString &name)
{
    const QString path = output.filePath(name);
    if (!image.save(path))
        fail(QStringLiteral("cannot write %1").arg(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// Presses "Следующий", which must not be refused.
void next(QWidget *questions)
{
    const QPointer<QTimer> refusal = whenModal(QStringLiteral("QMessageBox"), [](QWidget *box) {
        fail(
            QStringLiteral("an item was refused: %1").arg(static_cast<QMessageBox *>(box)->text()));
        pressOk(box);
    });
    click(questions, QStringLiteral("NextBut"));
    delete refusal;
}

// A respondent of questionnaire 28 from the setup screen on, through the
// program's own chain of screens; leaves without a result file.
void questionnaire28()
{
    Screens screens(setup::buildPresets());
    TForm1 &setupScreen = screens.setupScreen;
    setupScreen.show();
    if (!QTest::qWaitForWindowExposed(&setupScreen))
        fail(QStringLiteral("the setup screen was not shown"));

    pick(&setupScreen, QStringLiteral("TerrBox"), 7); // "Кемерово г."
    save(framed(&setupScreen), QStringLiteral("setup-screen.png"));
    pick(&setupScreen, QStringLiteral("YearsBox"), 1); // "12 лет"

    whenModal(QStringLiteral("InfoForm"), [](QWidget *intro) {
        save(framed(intro), QStringLiteral("introduction-28.png"));
        click(intro, QStringLiteral("CloseButton"));
    });
    whenModal(QStringLiteral("AnswersForm"), [](QWidget *questions) {
        for (int item = 1; item < 7; ++item) {
            tick(questions, item % 5 + 1);
            next(questions);
        }
        // Item 7, a statement of two lines, answered.
        tick(questions, 2);
        save(framed(questions), QStringLiteral("item-28.png"));
        next(questions);

        // Item 8 left without an answer.
        whenModal(QStringLiteral("QMessageBox"), [questions](QWidget *box) {
            save(over(framed(questions), framed(box)), QStringLiteral("validation-message.png"));
            pressOk(box);
        });
        click(questions, QStringLiteral("NextBut"));

        for (int item = 8; item < 45; ++item) {
            tick(questions, item % 5 + 1);
            next(questions);
        }
        whenModal(QStringLiteral("OtvetForm"), [questions](QWidget *dialog) {
            type(control(dialog, QStringLiteral("OtvetMemo")),
                 QStringLiteral("Хорошо, что спрашивают мнение родителей. Хотелось бы больше "
                                "кружков и секций в школе"));
            save(over(framed(questions), framed(dialog)), QStringLiteral("freetext-comment.png"));
            click(dialog, QStringLiteral("Button1"));
        });
        tick(questions, 1);

        whenModal(QStringLiteral("QMessageBox"), pressOk);
        click(questions, QStringLiteral("ExitBut"));
    });
    click(&setupScreen, QStringLiteral("Button1"));
}

// The ranking and the 16-row matrix of questionnaire 10, with answers given
// on an earlier visit, restored as the screen shows them on a return.
void questionnaire10()
{
    constexpr int Code = 10;
    QuestionTable table;
    table.load(Code);
    int ranking = -1;
    int matrix = -1;
    for (int index = 0; index <= table.lastQuestion(); ++index) {
        const QuestionItem &item = table.row(index);
        if (ranking < 0 && item.isKind(itemkind::Ranking))
            ranking = index;
        if (matrix < 0 && item.isKind(itemkind::Matrix) && !item.option(16).isEmpty())
            matrix = index;
    }
    if (ranking < 0 || matrix < 0) {
        fail(QStringLiteral("questionnaire 10 has no ranking or no 16-row matrix"));
        return;
    }

    SurveySession session;
    session.questionnaireCode = Code;
    session.sheet.start(QDate::currentDate(), Code, 1, 7);
    for (int index = 0; index <= matrix; ++index) {
        const QuestionItem &item = table.row(index);
        ItemAnswers answers = passingAnswers(item);
        if (index == ranking)
            answers.selected = {2, 0, 1, 4, 3, 6, 5, 7, -1, -1, -1, -1, -1, -1, -1, -1};
        if (index == matrix)
            answers.selected = {0, 1, 0, 2, 1, 0, 1, 3, 0, 1, 2, 0, 5, 1, 0, 4};
        session.sheet.replaceItem(index + 1, answerLines(index + 1, item, answers));
    }

    TOtvetForm freeTextDialog;
    TAnswersForm questions(session);
    questions.setFreeTextDialog(&freeTextDialog);
    questions.open();
    if (!QTest::qWaitForWindowExposed(&questions))
        fail(QStringLiteral("the question screen was not shown"));
    for (int index = 0; index <= matrix && !failed; ++index) {
        if (index == ranking)
            save(framed(&questions), QStringLiteral("ranking-10.png"));
        if (index == matrix)
            save(framed(&questions), QStringLiteral("matrix-10.png"));
        else
            next(&questions);
    }
    questions.reject();
}

// The collector's window after a collection of three territories' folders,
// one file of them rejected and one collected twice.
void collectorWindow()
{
    // A folder of the same name at every run, so that the picture shows the
    // same paths.
    QDir scratch(QDir::temp().filePath(QStringLiteral("anketa-screenshots")));
    scratch.removeRecursively();
    scratch.mkpath(QStringLiteral("."));
    // The window's remembered choices go there too, not to the user's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path());
    QRandomGenerator random(2027);
    const QDir root(scratch.filePath(QStringLiteral("Результаты школ")));
    const auto write = [&root](const QString &name, const QByteArray &bytes) {
        root.mkpath(QFileInfo(name).path());
        QFile file(root.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    };
    QStringList folders;
    for (const char *territory : {"Белово", "Гурьевск", "Кемерово"}) {
        folders += QStringLiteral("%1/Школа № %2")
                       .arg(QString::fromUtf8(territory))
                       .arg(random.bounded(1, 40));
        for (int n = 0; n < 12; ++n)
            write(QStringLiteral("%1/%2.dat")
                      .arg(folders.last())
                      .arg(30000000 + 100 * folders.size() + n),
                  encodeResultFile(randomRespondent(28, random)));
    }
    QFile::copy(root.filePath(folders.first() + QStringLiteral("/30000100.dat")),
                root.filePath(folders.last() + QStringLiteral("/30000100.dat")));
    write(folders.first() + QStringLiteral("/40000001.dat"), "14.03.2017\r\n15\r\n");
    // The session, which remembers the choices as it ends, ends before the folder goes.
    {
        collect::CollectorSession session(scratch.filePath(QStringLiteral("Документы")),
                                          QDate(2027, 1, 4));
        collect::CollectorWindow window(session);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            fail(QStringLiteral("the collector's window was not shown"));
        window.replaceInputs({root.path()});
        click(&window, QStringLiteral("collect"));
        if (!QTest::qWaitFor([&session] { return !session.isRunning(); }, 60000))
            fail(QStringLiteral("the collection did not end"));
        save(framed(&window), QStringLiteral("collect-window.png"));
    }
    scratch.removeRecursively();
}

// The window of the analysts' guide: a region's folders of two school years,
// a collection of one of them by territory, as the guide describes it.
void collectorWindowOneSchoolYear()
{
    QDir scratch(QDir::temp().filePath(QStringLiteral("anketa-screenshots")));
    scratch.removeRecursively();
    scratch.mkpath(QStringLiteral("."));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path());
    {
        // The choices as the analyst left them at the last collection.
        QSettings choices(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("anketa"),
                          QStringLiteral("anketa-collect-window"));
        choices.setValue(QStringLiteral("from"), QStringLiteral("2016-09-01"));
        choices.setValue(QStringLiteral("to"), QStringLiteral("2017-08-31"));
        choices.setValue(QStringLiteral("by"), QStringLiteral("territory"));
    }
    QRandomGenerator random(2016);
    const QDir root(scratch.filePath(QStringLiteral("Кемеровская область")));
    struct School
    {
        const char *folder;
        int territory;
    };
    const School schools[] = {{"Белово/Школа 1/ПК 1", 2},
                              {"Белово/Школа 1/ПК 2", 2},
                              {"Белово/Школа 2", 2},
                              {"Новокузнецк/Школа 1/ПК 1", 18},
                              {"Новокузнецк/Школа 8", 18}};
    int number = 50000000;
    for (const School &school : schools) {
        for (const char *date : {"14.03.2016", "15.03.2016", "13.03.2017", "14.03.2017"}) {
            for (int n = 0; n < 3; ++n) {
                QStringList lines = randomRespondent(28, random);
                lines[0] = QString::fromLatin1(date);
                lines[3] = QString::number(school.territory);
                const QString name = root.filePath(QStringLiteral("%1/%2.dat")
                                                       .arg(QString::fromUtf8(school.folder))
                                                       .arg(++number));
                QDir().mkpath(QFileInfo(name).absolutePath());
                QFile file(name);
                const QByteArray bytes = encodeResultFile(lines);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    fail(QStringLiteral("cannot write %1").arg(name));
            }
        }
    }
    {
        collect::CollectorSession session(scratch.filePath(QStringLiteral("Документы")),
                                          QDate(2027, 1, 4));
        collect::CollectorWindow window(session);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            fail(QStringLiteral("the collector's window was not shown"));
        window.replaceInputs({root.path()});
        click(&window, QStringLiteral("collect"));
        if (!QTest::qWaitFor([&session] { return !session.isRunning(); }, 60000))
            fail(QStringLiteral("the collection did not end"));
        save(framed(&window), QStringLiteral("analyst-window.png"));
    }
    scratch.removeRecursively();
}

} // namespace

int main(int argc, char *argv[])
{
    // The date as a Russian workstation shows it.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    output.setPath(QString::fromLocal8Bit(argv[1]));
    ui::installRussianQtTexts();

    questionnaire28();
    questionnaire10();
    collectorWindow();
    collectorWindowOneSchoolYear();
    return failed ? 1 : 0;
}
