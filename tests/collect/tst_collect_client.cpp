// The run called as a client calls it, the window as the command line: its
// outcome and status, what the observer is told as it goes, a stop, and the
// question before earlier outputs are replaced.

#include "fixtures.h"
#include "run.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace collect;

namespace {

QStringList dated(const QString &date)
{
    QStringList lines = file28();
    lines[0] = date;
    return lines;
}

} // namespace

class TestCollectClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void outcomeAndWhatTheObserverIsTold_data();
    void outcomeAndWhatTheObserverIsTold();
    void stopKeepsEarlierOutputs_data();
    void stopKeepsEarlierOutputs();
    void replacingEarlierOutputsAsked_data();
    void replacingEarlierOutputsAsked();

private:
    void write(const QString &relative, const QByteArray &bytes);
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    RunRequest request(const QString &input, const QString &out) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCollectClient::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A respondent, a rejected file, a copy of the first, and a respondent
    // of the year before the one taken.
    write("in/Белово/30000001.dat", windows1251(file28()));
    write("in/Белово/30000002.dat", windows1251(file28()).replace("\r\n28\r\n", "\r\n15\r\n"));
    write("in/Гурьевск/30000001.dat", windows1251(file28()));
    write("in/Гурьевск/30000003.dat", windows1251(dated("14.03.2016")));
}

void TestCollectClient::write(const QString &relative, const QByteArray &bytes)
{
    QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(relative).path()));
    QFile file(path(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

RunRequest TestCollectClient::request(const QString &input, const QString &out) const
{
    RunRequest request;
    request.inputs = {path(input)};
    request.outDir = path(out);
    request.period.from = QDate(2016, 9, 1);
    QString unknown;
    request.formats = *chooseFormats(allFormatNames(), &unknown);
    return request;
}

void TestCollectClient::outcomeAndWhatTheObserverIsTold_data()
{
    QTest::addColumn<bool>("strict");
    QTest::addColumn<ExitStatus>("status");
    QTest::newRow("a rejected file") << false << ExitStatus::Success;
    QTest::newRow("a rejected file, strict") << true << ExitStatus::FilesRejected;
}

void TestCollectClient::outcomeAndWhatTheObserverIsTold()
{
    QFETCH(bool, strict);
    QFETCH(ExitStatus, status);
    RunRequest asked = request("in", "out");
    asked.strict = strict;
    std::vector<Progress> progress;
    QStringList listed;
    RunObserver observer;
    observer.progress = [&](const Progress &now) { progress.push_back(now); };
    observer.listed = [&](const ListedFile &file) {
        listed += QStringLiteral("%1 | %2 | %3")
                      .arg(QDir(m_dir->path()).relativeFilePath(file.path))
                      .arg(statusName(file.status), file.reason);
    };
    const QString temporaryBefore = QDir::tempPath();
    const RunResult result = run(asked, observer);

    QCOMPARE(result.status, status);
    QCOMPARE(result.errors, QStringList());
    // The run's temporary folder went with its staging folder: the process
    // takes its temporary files where it took them before the run.
    QCOMPARE(QDir::tempPath(), temporaryBefore);
    QVERIFY(!result.declined && !result.outcome.stopped);
    const Summary &summary = result.outcome.summary;
    QCOMPARE(summary.found, 4);
    QCOMPARE(summary.accepted, 1);
    QCOMPARE(summary.rejected, 1);
    QCOMPARE(summary.copies, 1);
    QCOMPARE(summary.outsidePeriod, 1);
    QVERIFY2(result.text.startsWith("Найдено файлов: 4\n  принято: 1\n"), qPrintable(result.text));
    QVERIFY2(result.text.contains("\nРезультаты записаны в папку " + path("out") + "\n"),
             qPrintable(result.text));
    QVERIFY(QFile::exists(path("out/files.csv")));
    QCOMPARE(listed,
             QStringList({"in/Белово/30000002.dat | rejected | строка 2: анкету с кодом 15 экран "
                          "настройки не открывает",
                          "in/Гурьевск/30000001.dat | copy | копия файла № 1 (то же имя и те же "
                          "байты): учтён один раз",
                          "in/Гурьевск/30000003.dat | outside_period | анкета от 14.03.2016 вне "
                          "выбранного периода"}));
    // Files read never outrun files found, and the last word is the whole run.
    QVERIFY(!progress.empty());
    for (const Progress &now : progress)
        QVERIFY(now.read <= now.found);
    QCOMPARE(progress.back().read, 4);
    QCOMPARE(progress.back().found, 4);
    QCOMPARE(progress.back().respondents, 1);
    QVERIFY(!progress.back().scanning);
}

// A stop asked for as soon as the run tells its first progress: nothing
// more is read, no output is written, and the output folder is as it was
// (gone again when the run made it).
void TestCollectClient::stopKeepsEarlierOutputs_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("over earlier outputs") << true;
    QTest::newRow("into a new folder") << false;
}

void TestCollectClient::stopKeepsEarlierOutputs()
{
    QFETCH(bool, earlier);
    constexpr int Files = 300; // several runs of files for the checkers
    for (int n = 0; n < Files; ++n)
        write(QString("many/%1.dat").arg(10000000 + n), windows1251(file28()));
    if (earlier)
        QCOMPARE(run(request("in", "out")).status, ExitStatus::Success);
    const QMap<QString, QByteArray> before = treeSnapshot(m_dir->path());

    RunRequest asked = request("many", "out");
    asked.force = true;
    std::atomic<bool> stop{false};
    int told = 0;
    RunObserver observer;
    observer.stop = &stop;
    observer.progress = [&](const Progress &) {
        ++told;
        stop = true;
    };
    const RunResult result = run(asked, observer);

    QVERIFY(result.outcome.stopped);
    QCOMPARE(result.status, ExitStatus::Fatal);
    QCOMPARE(result.errors, QStringList());
    QCOMPARE(result.text, earlier ? "Сбор остановлен: результаты не записаны; прежние результаты "
                                    "в папке "
                                        + path("out") + " остались как были.\n"
                                  : QString("Сбор остановлен: результаты не записаны.\n"));
    QCOMPARE(told, 1);
    QVERIFY2(result.outcome.summary.found < Files,
             qPrintable(QString::number(result.outcome.summary.found)));
    QCOMPARE(treeSnapshot(m_dir->path()), before);
}

void TestCollectClient::replacingEarlierOutputsAsked_data()
{
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("refused") << false << false << true << false;
    QTest::newRow("agreed") << false << true << true << true;
    QTest::newRow("agreed beforehand") << true << false << false << true;
}

void TestCollectClient::replacingEarlierOutputsAsked()
{
    QFETCH(bool, force);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    QCOMPARE(run(request("in", "out")).status, ExitStatus::Success);
    const QMap<QString, QByteArray> before = treeSnapshot(m_dir->path());

    // The second run takes every questionnaire's date: one more respondent.
    RunRequest second = request("in", "out");
    second.period = {};
    second.force = force;
    QStringList questions;
    RunObserver observer;
    observer.replaceEarlier = [&](const QString &outDir) {
        questions += outDir;
        return answer;
    };
    const RunResult result = run(second, observer);

    QCOMPARE(questions, asked ? QStringList{path("out")} : QStringList());
    QCOMPARE(result.declined, !replaced);
    QCOMPARE(result.status, replaced ? ExitStatus::Success : ExitStatus::Fatal);
    QCOMPARE(result.errors, QStringList());
    if (!replaced) {
        QCOMPARE(result.text, QString());
        QCOMPARE(treeSnapshot(m_dir->path()), before);
        return;
    }
    QCOMPARE(result.outcome.summary.respondentCount(), 2);
    QVERIFY(before.value(path("out/files.csv")).contains(";outside_period;"));
    QFile files(path("out/files.csv"));
    QVERIFY(files.open(QIODevice::ReadOnly));
    QVERIFY(!files.readAll().contains(";outside_period;"));
}

QTEST_GUILESS_MAIN(TestCollectClient)
#include "tst_collect_client.moc"
