// The collector's window driven as an analyst drives it: folders dropped
// and given as arguments, a collection and what it shows, the outputs
// opened, a stop, the failures and the question before earlier outputs are
// replaced, and the choices remembered from one start to the next.

#include "commandline.h"
#include "fixtures.h"
#include "testsupport.h"
#include "inputs/inputs.h"
#include "platform/filesystem.h"
#include "window/collectorwindow.h"
#include "window/periodbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <clocale>
#include <memory>

using namespace collect;
using testsupport::answerMessageBox;

// Drives a CollectorWindow with simulated clicks, keys and drop events, then checks the texts and
// states of its widgets and the files left in a temporary folder. init() writes four input files
// and open() puts a session and a window over them; a test then usually goes through drop(),
// typeOutDir() and collect(), and reads the widgets back by object name. The window works on the
// session it was built with, so close() takes the window down first. Settings live in a folder
// that outlasts the tests and are cleared before each one, so choices carry over only when a test
// itself calls close() and open(). Boxes are answered by answerMessageBox(), which has to be
// called before the step that brings the box up.
Q_DECLARE_METATYPE(collect::CollectorChoices)

namespace {

// The day every window of the test takes for today.
const QDate Today(2027, 1, 4);

// Questionnaire 28 of the year before, its last 25 statements left unanswered.
QStringList cutShortYearBefore()
{
    QStringList lines = file28();
    // The day lies before 1 September 2016 on purpose: replacingEarlierOutputsAsked() starts its
    // period there and expects this file to fall outside it.
    lines[0] = "14.03.2016";
    // Four lines come before the answers, so the erased range runs from index 23 up to, not
    // including, 48: 25 lines, the 20th to the 44th answer. They are removed, not blanked, and the
    // file becomes shorter by as many lines.
    lines.erase(lines.begin() + 4 + 19, lines.begin() + 4 + 44);
    return lines;
}

// The input list and the output field show paths with the system's separators, so expected values
// for them go through here. The summary keeps "/" in its paths and is compared with path() as it
// is.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Qt Test runs the private slots as tests and calls init() and cleanup() around each data row too,
// so a row never sees the files or the window of the row before.
class TestCollectWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void commandLineOfChoices_data();
    void commandLineOfChoices();
    void collectsAFolder();
    void inputsFromArgumentsAndDrops();
    void stopKeepsEarlierOutputs_data();
    void stopKeepsEarlierOutputs();
    void failureShownInABox_data();
    void failureShownInABox();
    void replacingEarlierOutputsAsked_data();
    void replacingEarlierOutputsAsked();
    void choicesRemembered();

private:
    void write(const QString &relative, const QByteArray &bytes);
    // Gives a full path under the folder of the current test; nothing has to exist there, which
    // the tests of missing files and new output folders use.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    void open(const QDate &today = Today);
    void close();
    void drop(const QStringList &paths);
    void typeOutDir(const QString &outDir);
    void collect();
    // A missing widget ends the whole program through qFatal, so callers may use the pointer
    // without a check. QVERIFY would not do here, as it returns without a value and this method
    // has to return one.
    template<typename T>
    T *child(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }
    QStringList shownInputs() const;
    QStringList column(const QAbstractItemModel *model, int column) const;

    // One folder for the whole program, unlike m_dir, which init() renews; that is why init() must
    // clear the settings itself.
    QTemporaryDir m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before the window because members are destroyed in reverse order: the window then
    // goes before the session it was built on, the same order that close() keeps.
    std::unique_ptr<CollectorSession> m_session;
    std::unique_ptr<CollectorWindow> m_window;
    // What the opener in open() was asked to show, in the order asked. cleanup() empties it, so a
    // comparison sees the requests of one test only.
    QList<QUrl> m_opened;
};

void TestCollectWindow::initTestCase()
{
    // As the window's own start-up: the workbook's decimals with a point,
    // archive names in UTF-8.
    std::setlocale(LC_NUMERIC, "C");
    platform::useUtf8ArchiveNames();
    QVERIFY(m_settings.isValid());
    // Moves the user-scope INI files into the temporary folder, so that the clear() in init() does
    // not reach the settings of whoever runs the test. It has to come before the first QSettings
    // object, since objects that already exist keep their path.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
}

void TestCollectWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Without this the inputs and choices of one test would greet the next, and
    // choicesRemembered(), which begins by expecting an empty list and the default folder, would
    // depend on the order of the tests.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "anketa", "anketa-collect-window")
        .clear();
    // A respondent, a rejected file, a copy of the first, and a respondent
    // of the year before who left the questionnaire unfinished.
    write("in/Белово/30000001.dat", windows1251(file28()));
    write("in/Белово/30000002.dat", windows1251(file28()).replace("\r\n28\r\n", "\r\n15\r\n"));
    write("in/Гурьевск/30000001.dat", windows1251(file28()));
    write("in/Гурьевск/30000003.dat", windows1251(cutShortYearBefore()));
    open();
}

// Qt Test calls this after a failed test as well, so the window and the session are gone before
// the next init() replaces the folder they work in.
void TestCollectWindow::cleanup()
{
    close();
    m_opened.clear();
}

// A failed check here marks the test as failed but returns only from this method, and the caller
// goes on. Missing parent folders are made; for a name without a folder, such as "заметки.txt",
// the parent is "." and mkpath() has nothing to do.
void TestCollectWindow::write(const QString &relative, const QByteArray &bytes)
{
    QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(relative).path()));
    QFile file(path(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestCollectWindow::open(const QDate &today)
{
    // The default output folder is made under this stand-alone "Документы" and not in the user's
    // documents. Call close() before a second open(): the assignment destroys the old session, and
    // a window still standing would be left without it.
    m_session = std::make_unique<CollectorSession>(path("Документы"), today);
    // Records the address and reports success, so no browser or spreadsheet program starts during
    // the test.
    m_session->setOpener([this](const QUrl &url) {
        m_opened += url;
        return true;
    });
    m_window = std::make_unique<CollectorWindow>(*m_session);
    m_window->show();
    // Clicks and positions are dependable only once the window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestCollectWindow::close()
{
    // The window is built on *m_session, so it must be destroyed before the session.
    m_window.reset();
    m_session.reset();
}

// Files and folders dragged from the file manager and let go over the window.
void TestCollectWindow::drop(const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &dropped : paths)
        urls += QUrl::fromLocalFile(dropped);
    mime.setUrls(urls);
    // The events go straight to the window and not through the system's drag and drop. sendEvent()
    // delivers them before it returns, which is why the mime data and the events can live on the
    // stack.
    const QPoint at = m_window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &enter);
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &dropped);
}

void TestCollectWindow::typeOutDir(const QString &outDir)
{
    auto *edit = child<QLineEdit>("outDir");
    // Selecting the old text makes the typing replace it instead of adding to it. Tab then takes
    // the focus away, at which a QLineEdit emits editingFinished, as it does when a person leaves
    // the field.
    edit->setFocus();
    edit->selectAll();
    testsupport::typeText(edit, native(outDir));
    QTest::keyClick(edit, Qt::Key_Tab);
}

// «Собрать» pressed, and the run waited for to its end.
void TestCollectWindow::collect()
{
    auto *button = child<QPushButton>("collect");
    // A click on a disabled button does nothing, and the wait below would then succeed at once
    // because no run is going. This check keeps such a test from passing without a collection.
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The wait keeps the event loop turning, so the window can take in progress and results
    // meanwhile. A collection refused before it starts satisfies it at once; callers that expect a
    // refusal check the box or the summary afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->isRunning(), 60000);
}

QStringList TestCollectWindow::shownInputs() const
{
    QStringList shown;
    const auto *list = child<QListWidget>("inputs");
    for (int row = 0; row < list->count(); ++row)
        shown += list->item(row)->text();
    return shown;
}

QStringList TestCollectWindow::column(const QAbstractItemModel *model, int column) const
{
    QStringList cells;
    for (int row = 0; row < model->rowCount(); ++row)
        cells += model->index(row, column).data().toString();
    return cells;
}

// The choices as the command line gets them, and the request it makes of
// them: an input that begins with "-" is still an input.
void TestCollectWindow::commandLineOfChoices_data()
{
    QTest::addColumn<CollectorChoices>("choices");
    QTest::addColumn<QStringList>("arguments");
    CollectorChoices defaults = defaultChoices("/документы", Today);
    defaults.inputs = {"/флешка"};
    QTest::newRow("defaults")
        << defaults
        << QStringList{"anketa-collect",
                       "--output=/документы/Результаты анкетирования 2027-01-04",
                       "--formats=sqlite,csv,xlsx,sav,html",
                       "--csv-dialect=excel",
                       "--",
                       "/флешка"};
    CollectorChoices every;
    // The first input looks like an option and is kept an input by the "--" before it; the second
    // holds a comma and a space and must not be split, although commas separate the values of
    // --formats and --exclude.
    every.inputs = {"-школа 5", "/архив, 2.zip"};
    every.outDir = "/out";
    every.period = {QDate(2016, 9, 1), QDate(2017, 5, 31)};
    every.split = "folder_2";
    every.excluded = {"near_duplicate", "pace"};
    every.csvDialect = "rfc4180";
    every.formats = {"html", "csv"};
    QTest::newRow("every choice") << every
                                  << QStringList{"anketa-collect",
                                                 "--output=/out",
                                                 "--formats=html,csv",
                                                 "--csv-dialect=rfc4180",
                                                 "--by=folder_2",
                                                 "--from=01.09.2016",
                                                 "--to=31.05.2017",
                                                 "--exclude=near_duplicate,pace",
                                                 "--",
                                                 "-школа 5",
                                                 "/архив, 2.zip"};
}

void TestCollectWindow::commandLineOfChoices()
{
    QFETCH(CollectorChoices, choices);
    QFETCH(QStringList, arguments);
    // Checked in both directions: the choices must give exactly these arguments, and the
    // arguments, parsed again, must give the same choices.
    QCOMPARE(commandLineOf(choices), arguments);
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    QCOMPARE(parsed.error, QString());
    const RunRequest &request = parsed.request;
    QCOMPARE(request.inputs, choices.inputs);
    QCOMPARE(request.outDir, choices.outDir);
    // The command line never asks to overwrite by itself, even with each choice set; replacing
    // earlier outputs stays a matter for the question in the window.
    QVERIFY(!request.force);
    QCOMPARE(request.period.from, choices.period.from);
    QCOMPARE(request.period.to, choices.period.to);
    QCOMPARE(request.output.split.by, choices.split.isEmpty() ? Split::None : Split::Folder);
    QCOMPARE(request.output.split.level, choices.split.isEmpty() ? 0 : 2);
    QCOMPARE(request.quality.exclude,
             quint8(choices.excluded.isEmpty() ? 0 : NearDuplicate | Pace));
    QCOMPARE(request.output.csvDialect,
             choices.csvDialect == "excel" ? CsvDialect::Excel : CsvDialect::Rfc4180);
    QStringList formats;
    for (const Format *format : request.formats)
        formats += format->name;
    // The request lists formats in an order of its own, not in the order chosen: "html", "csv"
    // comes back as "csv,html". The size of 2 tells the second row from the defaults, which have
    // five.
    QCOMPARE(formats.join(','),
             choices.formats.size() == 2 ? "csv,html" : "sqlite,csv,xlsx,sav,html");
}

// A folder dropped, collected into a folder typed in: the summary the
// terminal prints, the files not counted with their reasons, the flags'
// counts, and the report, the workbook and the folder handed to the opener.
void TestCollectWindow::collectsAFolder()
{
    QVERIFY(!child<QPushButton>("openReport")->isEnabled());
    drop({path("in")});
    QCOMPARE(shownInputs(), QStringList{native(path("in"))});
    typeOutDir(path("out"));
    collect();

    const QString summary = child<QPlainTextEdit>("summary")->toPlainText();
    QVERIFY2(summary.startsWith("Найдено файлов: 4\n  принято: 1\n  принято с предупреждениями: "
                                "1\n  отклонено: 1\n  копий (учтены один раз): 1\nРеспондентов: "
                                "2\n"),
             qPrintable(summary));
    QVERIFY2(summary.contains("\nРезультаты записаны в папку " + path("out") + "\n"),
             qPrintable(summary));
    QVERIFY(QFile::exists(path("out/report.html")));
    // Progress counts files read, not files accepted: the rejected one and the copy belong to the
    // 4, while the text beside it names 2 respondents.
    QCOMPARE(child<QProgressBar>("progress")->value(), 4);
    QCOMPARE(child<QProgressBar>("progress")->maximum(), 4);
    QCOMPARE(child<QLabel>("progressText")->text(), "Прочитано файлов: 4 из 4, респондентов: 2");

    const QAbstractItemModel *listed = child<QTableView>("listedFiles")->model();
    QCOMPARE(column(listed, 0), QStringList({native(path("in/Белово/30000002.dat")),
                                             native(path("in/Гурьевск/30000001.dat"))}));
    QCOMPARE(column(listed, 1), QStringList({"отклонён", "копия"}));
    QCOMPARE(column(listed, 2),
             QStringList({"строка 2: анкету с кодом 15 экран настройки не открывает",
                          "копия файла № 1 (то же имя и те же байты): учтён один раз"}));
    // The rejected file and the copy make the 2; the file accepted with warnings is counted and so
    // is not listed here.
    QCOMPARE(m_window->findChild<QTabWidget *>()->tabText(1), "Не учтённые файлы (2)");
    // The unfinished questionnaire, which answers all it has alike.
    const auto *flags = child<QTableWidget>("flagCounts");
    QStringList counts;
    for (int row = 0; row < flags->rowCount(); ++row)
        counts += flags->item(row, 1)->text();
    QCOMPARE(counts, QStringList({"0", "1", "1", "0", "0"}));

    for (const char *name : {"openReport", "openWorkbook", "openFolder"})
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
    // The order follows the clicks above. The addresses are full local ones inside the typed
    // folder, and the last is the folder itself.
    QCOMPARE(m_opened, QList<QUrl>({QUrl::fromLocalFile(path("out/report.html")),
                                    QUrl::fromLocalFile(path("out/results.xlsx")),
                                    QUrl::fromLocalFile(path("out"))}));
}

// Folders and archives given to the program take the place of the
// remembered ones; what is neither is refused with its reason, and a folder
// dropped twice is listed once.
void TestCollectWindow::inputsFromArgumentsAndDrops()
{
    // Two bytes are enough, because this test only lists the archive and never collects from it.
    write("архивы/школа 5.zip", "PK");
    write("заметки.txt", "");
    drop({path("in/Белово")});
    m_window->replaceInputs({path("in"), path("архивы/школа 5.zip")});
    QCOMPARE(shownInputs(), QStringList({native(path("in")), native(path("архивы/школа 5.zip"))}));

    const auto seen = answerMessageBox(QMessageBox::Ok);
    // Four cases in one drop: a text file and a missing path are refused with reasons, the folder
    // already listed is passed over without a word, and the .dat file is added although it lies
    // inside that folder. The refusals do not keep the good path out.
    drop({path("заметки.txt"), path("in"), path("нет такой"), path("in/Гурьевск/30000003.dat")});
    QTRY_VERIFY(seen->seen);
    QCOMPARE(seen->caption, "Сбор результатов анкетирования");
    QCOMPARE(seen->text, "Не добавлены в список:\n\n" + native(path("заметки.txt"))
                             + ": не папка, не архив .zip, .7z или .rar и не файл результатов "
                               ".dat\n"
                             + native(path("нет такой"))
                             + ": нет такого файла или папки\n\nДобавьте папки, в которых лежат "
                               "файлы результатов, архивы .zip, .7z и .rar или сами файлы .dat.");
    QCOMPARE(shownInputs(), QStringList({native(path("in")), native(path("архивы/школа 5.zip")),
                                         native(path("in/Гурьевск/30000003.dat"))}));

    auto *list = child<QListWidget>("inputs");
    QVERIFY(!child<QPushButton>("removeInputs")->isEnabled());
    // Item views take mouse events on their viewport, so the click goes there. Row 1 is the
    // archive, and selecting it is what enables the removal button.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(child<QPushButton>("removeInputs"), Qt::LeftButton);
    QCOMPARE(shownInputs(),
             QStringList({native(path("in")), native(path("in/Гурьевск/30000003.dat"))}));
}

// «Остановить» while the run is held after its first files: nothing is
// written, and the folder is as it was (gone again when the run made it).
void TestCollectWindow::stopKeepsEarlierOutputs_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("over earlier outputs") << true;
    QTest::newRow("into a new folder") << false;
}

void TestCollectWindow::stopKeepsEarlierOutputs()
{
    QFETCH(bool, earlier);
    drop({path("in")});
    typeOutDir(path("out"));
    if (earlier)
        collect();
    // Taken after the first collection when there is one, so the comparison at the end covers its
    // outputs as well as the inputs.
    const QMap<QString, QByteArray> before = treeSnapshot(m_dir->path());

    m_session->setRunner([](const RunRequest &request, const RunObserver &observer) {
        RunObserver held = observer;
        // The window's own observer is called first, so progress still shows; then the run is held
        // until the stop arrives. Only the run waits: the test's thread must stay free to press
        // the button. Once stopped, later calls fall through the loop at once.
        held.progress = [observer](const Progress &progress) {
            observer.progress(progress);
            // For as long as a test may wait for the stop, and no longer.
            const QDeadlineTimer deadline(30000);
            while (!observer.stopped() && !deadline.hasExpired())
                QThread::msleep(5);
        };
        return run(request, held);
    });
    // Only a folder with earlier outputs brings up the question. In the other row the pointer is
    // null and the check below lets it pass.
    const auto replace = earlier ? answerMessageBox(QMessageBox::Ok) : nullptr;
    QTest::mouseClick(child<QPushButton>("collect"), Qt::LeftButton);
    QTRY_VERIFY(child<QLabel>("progressText")->text().startsWith("Прочитано файлов: "));
    QVERIFY(!replace || replace->seen);
    QVERIFY(m_session->isRunning());
    QVERIFY(!child<QPushButton>("collect")->isEnabled());
    QVERIFY(!child<QListWidget>("inputs")->isEnabled());
    QTest::mouseClick(child<QPushButton>("stop"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->isRunning(), 60000);

    QCOMPARE(child<QPlainTextEdit>("summary")->toPlainText(),
             earlier ? "Сбор остановлен: результаты не записаны; прежние результаты в папке "
                           + path("out") + " остались как были.\n"
                     : QString("Сбор остановлен: результаты не записаны.\n"));
    QCOMPARE(treeSnapshot(m_dir->path()), before);
    // Even with an earlier report still in the folder, the button stays off after a stop, since
    // this collection wrote none.
    QVERIFY(!child<QPushButton>("openReport")->isEnabled());
    QVERIFY(child<QPushButton>("collect")->isEnabled());
}

// A collection that cannot be made says why and what to do in a box of
// its own; the cause given by the system is the collector's own text.
void TestCollectWindow::failureShownInABox_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>(
        "head"); // the test's folder as {dir}, in the system's form as {native}
    QTest::addColumn<bool>("systemReason"); // the cause comes between head and tail
    QTest::addColumn<QString>("tail");
    const QString fix = "\n\nИсправьте это в списке папок и архивов или в папке для результатов и "
                        "нажмите «Собрать» снова.";
    // Here the failing path is shown with the system's separators, so native() turns the slashes
    // around the placeholder as well; the next row's message keeps "/".
    QTest::newRow("output folder inside a file")
        << "output inside a file"
        << "Сбор не начат:\n\nпапку " + native("{native}/заметки.txt/out") + " нельзя создать: "
        << true << fix;
    QTest::newRow("input gone") << "input gone"
                                << "Сбор не начат:\n\n{dir}/флешка: нет такого файла или папки"
                                << false << fix;
    QTest::newRow("period that ends before it begins")
        << "period reversed"
        << "Сбор не начат: --from 02.01.2027 позже --to 01.01.2027: в такой период не попадёт ни "
           "одна анкета.\n\nИсправьте выбор и нажмите «Собрать» снова."
        << false << QString();
}

void TestCollectWindow::failureShownInABox()
{
    QFETCH(QString, failure);
    QFETCH(QString, head);
    QFETCH(bool, systemReason);
    QFETCH(QString, tail);
    // The rows are made before init() creates the folder of the row, so its path can only be
    // filled in here.
    head.replace("{dir}", m_dir->path()).replace("{native}", native(m_dir->path()));
    write("заметки.txt", "");
    drop({path("in")});
    typeOutDir(path("out"));
    if (failure == "output inside a file") {
        typeOutDir(path("заметки.txt/out"));
    } else if (failure == "input gone") {
        // The folder has to exist when it is dropped, or the list would refuse it; removing it
        // afterwards leaves a listed input that is gone by the time of the collection. It is moved
        // out of "in" so that only this input is missing.
        QVERIFY(QDir(path("in")).rename(path("in/Белово"), path("флешка")));
        drop({path("флешка")});
        QVERIFY(QDir(path("флешка")).removeRecursively());
    } else {
        testsupport::clickCheckBox(child<QCheckBox>("from"));
        child<QDateEdit>("fromDate")->setDate(QDate(2027, 1, 2));
        testsupport::clickCheckBox(child<QCheckBox>("to"));
        child<QDateEdit>("toDate")->setDate(QDate(2027, 1, 1));
    }
    const QMap<QString, QByteArray> before = treeSnapshot(m_dir->path());
    const auto seen = answerMessageBox(QMessageBox::Ok);
    collect();
    QTRY_VERIFY(seen->seen);

    QCOMPARE(seen->caption, "Сбор результатов анкетирования");
    QVERIFY2(seen->text.startsWith(head) && seen->text.endsWith(tail), qPrintable(seen->text));
    // What remains between head and tail. For the reversed period the head is the whole message
    // and the tail is empty, so the length is 0 and the reason must be an empty string.
    const QString reason =
        seen->text.mid(head.size(), seen->text.size() - head.size() - tail.size());
    // The exact words depend on the system, so only their form is checked: a Russian capital, then
    // lower-case Russian letters, spaces, commas and colons. A system message in English would
    // fail.
    if (systemReason)
        QVERIFY2(reason.contains(QRegularExpression("^[А-Я][а-яё ,:]+$")), qPrintable(reason));
    else
        QCOMPARE(reason, QString());
    QCOMPARE(treeSnapshot(m_dir->path()), before);
    QVERIFY(child<QPushButton>("collect")->isEnabled());
}

// The second collection into a folder that holds the first one's outputs
// asks first: "ОК" replaces them, "Отмена" leaves them as they were.
void TestCollectWindow::replacingEarlierOutputsAsked_data()
{
    QTest::addColumn<bool>("agreed");
    QTest::newRow("agreed") << true;
    QTest::newRow("refused") << false;
}

void TestCollectWindow::replacingEarlierOutputsAsked()
{
    QFETCH(bool, agreed);
    drop({path("in")});
    typeOutDir(path("out"));
    testsupport::clickCheckBox(child<QCheckBox>("from"));
    child<QDateEdit>("fromDate")->setDate(QDate(2016, 9, 1));
    collect();
    const QMap<QString, QByteArray> before = treeSnapshot(m_dir->path());
    // The unfinished questionnaire of 14.03.2016 falls before the period, which puts this mark
    // into the first files.csv. The mark later tells old outputs from new ones. The snapshot is
    // keyed by full path, and a missing file would give empty bytes and fail here.
    QVERIFY(before.value(path("out/files.csv")).contains(";outside_period;"));

    // The second takes every questionnaire's date.
    testsupport::clickCheckBox(child<QCheckBox>("from"));
    const auto question = answerMessageBox(agreed ? QMessageBox::Ok : QMessageBox::Cancel);
    collect();
    QVERIFY(question->seen);
    QCOMPARE(question->caption, "Сбор результатов анкетирования");
    QCOMPARE(question->text, "Папка " + path("out")
                                 + " не пуста.\n\nРезультаты прежнего сбора в ней будут заменены "
                                   "новыми, другие файлы останутся как были. Заменить?\n\n"
                                   "«Отмена» — не собирать; тогда выберите для результатов "
                                   "другую папку.");
    const QString summary = child<QPlainTextEdit>("summary")->toPlainText();
    if (!agreed) {
        QCOMPARE(summary, "Сбор не начат: замена прежних результатов в папке " + path("out")
                              + " не подтверждена, они остались как были. Чтобы их не заменять, "
                                "выберите для результатов другую папку.\n");
        QCOMPARE(treeSnapshot(m_dir->path()), before);
        QVERIFY(!child<QPushButton>("openReport")->isEnabled());
        return;
    }
    QVERIFY2(summary.contains("\nРеспондентов: 2\n"), qPrintable(summary));
    QFile files(path("out/files.csv"));
    QVERIFY(files.open(QIODevice::ReadOnly));
    // Without the period the same file counts again, so the mark must be gone; were it still
    // there, the old table would not have been replaced.
    QVERIFY(!files.readAll().contains(";outside_period;"));
    QVERIFY(child<QPushButton>("openReport")->isEnabled());
}

// The inputs and choices of the last start come back at the next; the
// output folder only when the analyst chose it, else the dated folder of
// the new day.
void TestCollectWindow::choicesRemembered()
{
    const QString defaultOut = path("Документы/Результаты анкетирования 2027-01-04");
    QCOMPARE(child<QLineEdit>("outDir")->text(), native(defaultOut));
    QCOMPARE(shownInputs(), QStringList());
    QVERIFY(!child<QPushButton>("collect")->isEnabled());
    QCOMPARE(child<QLabel>("state")->text(),
             "Добавьте папки или архивы с результатами: кнопками «Добавить папку» и «Добавить "
             "архив» или перетащив их в окно.");
    // Each format starts ticked and is unticked here, so the later test of remembered ticks can
    // tell a stored choice from a default.
    for (QCheckBox *format : m_window->findChildren<QCheckBox *>(QRegularExpression("^format_"))) {
        QVERIFY(format->isChecked());
        testsupport::clickCheckBox(format);
    }
    drop({path("in")});
    // The hint has moved on from asking for inputs to asking for a format: one missing choice is
    // named at a time, and collecting stays disabled until both are there.
    QCOMPARE(child<QLabel>("state")->text(),
             "Отметьте хотя бы один вид результатов, который нужно записать.");
    QVERIFY(!child<QPushButton>("collect")->isEnabled());
    testsupport::clickCheckBox(child<QCheckBox>("format_csv"));
    QVERIFY(child<QPushButton>("collect")->isEnabled());
    collect();
    QVERIFY(QFile::exists(defaultOut + "/files.csv"));
    // Neither the report nor the workbook was written this time.
    QVERIFY(!child<QPushButton>("openReport")->isEnabled());
    QVERIFY(!child<QPushButton>("openWorkbook")->isEnabled());
    QVERIFY(child<QPushButton>("openFolder")->isEnabled());

    close();
    // The next day's window shows whether the folder was remembered or worked out anew: nobody
    // typed it, so the date in its name must move from 04 to 05.
    open(Today.addDays(1));
    QCOMPARE(child<QLineEdit>("outDir")->text(),
             native(path("Документы/Результаты анкетирования 2027-01-05")));
    QCOMPARE(shownInputs(), QStringList{native(path("in"))});

    // The comma and the space in the name would break the list in two if the stored inputs were
    // joined and split at commas.
    QVERIFY(QDir().mkpath(path("Школа 5, корпус 2")));
    drop({path("Школа 5, корпус 2")});
    typeOutDir(path("итоги"));
    testsupport::clickCheckBox(child<QCheckBox>("from"));
    child<QDateEdit>("fromDate")->setDate(QDate(2016, 9, 1));
    testsupport::pickEntry(child<QComboBox>("split"), 1);
    testsupport::pickEntry(child<QComboBox>("csvDialect"), 1);
    testsupport::clickCheckBox(child<QCheckBox>("format_html"));
    // Takes whichever exclusion box comes first, so the test does not depend on the flags' names.
    // value(0) gives null when there is none, which the next line catches.
    QCheckBox *flag = m_window->findChildren<QCheckBox *>(QRegularExpression("^exclude_")).value(0);
    QVERIFY(flag);
    testsupport::clickCheckBox(flag);
    // Copied now because close() destroys the check box along with the window.
    const QString flagName = flag->objectName();
    close();

    // Back on the first day, whose dated folder would be the default; the typed folder must win
    // over it.
    open();
    QCOMPARE(shownInputs(), QStringList({native(path("in")), native(path("Школа 5, корпус 2"))}));
    QCOMPARE(child<QLineEdit>("outDir")->text(), native(path("итоги")));
    QVERIFY(child<QCheckBox>("from")->isChecked());
    QCOMPARE(child<QDateEdit>("fromDate")->date(), QDate(2016, 9, 1));
    QVERIFY(!child<QCheckBox>("to")->isChecked());
    QCOMPARE(child<QComboBox>("split")->currentText(), "по территориям");
    QCOMPARE(child<QComboBox>("csvDialect")->currentData().toString(), "rfc4180");
    QStringList ticked;
    for (const QCheckBox *box :
         m_window->findChildren<QCheckBox *>(QRegularExpression("^(format|exclude)_"))) {
        if (box->isChecked())
            ticked += box->objectName();
    }
    // The CSV tick comes from the first start and the HTML tick and the flag from the second, so
    // choices add up over two restarts, and the formats unticked at the beginning stay unticked.
    QCOMPARE(ticked, QStringList({"format_csv", "format_html", flagName}));
}

// Makes a QApplication, which widgets need, before the tests run.
QTEST_MAIN(TestCollectWindow)
#include "tst_collect_window.moc"
