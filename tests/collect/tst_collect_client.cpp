// The run called as a client calls it, the window as the command line: its
// outcome and status, what the observer is told as it goes, a stop, and the
// question before earlier outputs are replaced; every call that changes the
// disk failed in turn.

#include "faultydisk.h"
#include "fixtures.h"
#include "run.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

using namespace collect;

namespace {

QStringList dated(const QString &date)
{
    QStringList lines = file28();
    lines[0] = date;
    return lines;
}

// The bytes of the outputs in the folder, by name: a run's lock and staging
// folder left out.
QMap<QString, QByteArray> outputsIn(const QString &folder)
{
    QMap<QString, QByteArray> outputs;
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(QDir(folder).filePath(name));
        if (!name.startsWith(".anketa-collect-"))
            outputs.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : "not a file");
    }
    return outputs;
}

// The calls that change the disk of a run over an earlier run's two
// outputs, in their order: OUTDIR locked, the staging folder made, the
// outputs written there and synced, the journal written and synced, the
// earlier outputs moved aside and the new ones in, the journal removed,
// the staging folder with the earlier outputs removed.
const QStringList RunCalls{"create .anketa-collect-lock",
                           "make folder .anketa-collect-partial-XXXXXX", "make folder .temporary",
                           "sync report.html", "sync results.sqlite", "make folder .earlier",
                           "create .commit-draft", "write .commit-draft", "sync .commit-draft",
                           "move .commit-draft .commit", "sync folder",
                           "move report.html report.html", "move results.sqlite results.sqlite",
                           "move report.html report.html", "move results.sqlite results.sqlite",
                           "sync folder", "sync folder", "remove .commit", "sync folder",
                           "remove report.html", "remove results.sqlite", "remove .earlier",
#ifdef Q_OS_WIN
                           // Windows removes no open file: an output's temporary file keeps
                           // the staging folder until the outputs are gone, then it goes.
                           "remove anketa-collect-XXXXXX", "remove .temporary",
                           "remove .anketa-collect-partial-XXXXXX",
#endif
                           "remove .temporary", "remove .anketa-collect-partial-XXXXXX"};

// What runs left of their own in the folder: the lock, staging folders.
QStringList leftIn(const QString &folder)
{
    return QDir(folder).entryList({".anketa-collect-*"}, QDir::AllEntries | QDir::Hidden);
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
    void everyCallFailing_data();
    void everyCallFailing();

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

void TestCollectClient::everyCallFailing_data()
{
    QTest::addColumn<FaultyDisk::Kind>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("onwards"); // every call of the kind fails from the nth on
    QTest::addColumn<bool>("earlier"); // OUTDIR holds an earlier run's outputs
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("calls"); // the start of the calls of the kind, "" for any
#ifdef Q_OS_WIN
    const int full = ERROR_DISK_FULL, readOnly = ERROR_WRITE_PROTECT, failing = ERROR_IO_DEVICE,
              otherDisk = ERROR_NOT_SAME_DEVICE;
    const QString otherDiskReason = "Ошибка системы с кодом 17";
#else
    const int full = ENOSPC, readOnly = EROFS, failing = EIO, otherDisk = EXDEV;
    const QString otherDiskReason = "Ошибка системы с кодом 18";
#endif
    const QString fullReason = "На диске нет свободного места";
    const QString readOnlyReason = "Диск или папка доступны только для чтения";
    const QString failingReason = "Ошибка чтения или записи на диске";
    QTest::newRow("folder made on a full disk")
        << FaultyDisk::MakeFolder << full << false << true << fullReason << "make folder ";
    QTest::newRow("OUTDIR made on a full disk")
        << FaultyDisk::MakeFolder << full << false << false << fullReason << "make folder ";
    QTest::newRow("file created on a read-only disk")
        << FaultyDisk::Create << readOnly << false << true << readOnlyReason << "create ";
    QTest::newRow("write on a full disk")
        << FaultyDisk::Write << full << false << true << fullReason << "write ";
    QTest::newRow("sync on a failing disk")
        << FaultyDisk::Sync << failing << false << true << failingReason << "sync ";
    QTest::newRow("move on a failing disk")
        << FaultyDisk::Move << failing << false << true << failingReason << "move ";
    QTest::newRow("removal on a read-only disk")
        << FaultyDisk::Remove << readOnly << false << true << readOnlyReason << "remove ";
    QTest::newRow("every move from then on, onto another disk")
        << FaultyDisk::Move << otherDisk << true << true << otherDiskReason << "move ";
    QTest::newRow("every call from then on, a disk full")
        << FaultyDisk::AnyCall << full << true << true << fullReason << "";
    QTest::newRow("every call from then on, a disk gone bad")
        << FaultyDisk::AnyCall << failing << true << true << failingReason << "";
}

// The calls of one kind that change the disk failed in turn, the first, then
// the second and so on until the run gets through: a run that fails says so
// in Russian, with the reason, and leaves the earlier outputs byte for byte,
// none of its own beside them; a run that gets through leaves its own only.
// Whatever a run leaves of its lock and staging folder, the next run clears,
// and gets through.
void TestCollectClient::everyCallFailing()
{
    QFETCH(FaultyDisk::Kind, kind);
    QFETCH(int, code);
    QFETCH(bool, onwards);
    QFETCH(bool, earlier);
    QFETCH(QString, reason);
    QFETCH(QString, calls);
    QString unknown;
    const auto asked = [&](const QString &out) {
        // Every questionnaire's date: one more respondent than the earlier run.
        RunRequest asked = request("in", out);
        asked.period = {};
        asked.force = true;
        asked.formats = *chooseFormats("sqlite,html", &unknown); // two outputs, quickly
        return asked;
    };
    RunRequest first = asked("earlier");
    first.period.from = QDate(2016, 9, 1);
    QCOMPARE(run(first).status, ExitStatus::Success);
    QCOMPARE(run(asked("fresh")).status, ExitStatus::Success);
    const QMap<QString, QByteArray> fresh = outputsIn(path("fresh"));
    const QMap<QString, QByteArray> earlierOutputs = outputsIn(path("earlier"));
    QCOMPARE(fresh.keys(), QStringList({"report.html", "results.sqlite"}));
    QCOMPARE(earlierOutputs.keys(), fresh.keys());
    QVERIFY(earlierOutputs.value("report.html") != fresh.value("report.html"));
    QStringList failedCalls;
    for (int n = 1;; ++n) {
        QDir(path("out")).removeRecursively();
        if (earlier) {
            QVERIFY(QDir().mkpath(path("out")));
            for (const QString &name : earlierOutputs.keys())
                QVERIFY(QFile::copy(path("earlier/" + name), path("out/" + name)));
        }
        const QMap<QString, QByteArray> before = treeSnapshot(path("out"));
        QVERIFY(earlier == !before.isEmpty());

        FaultyDisk disk;
        if (onwards)
            disk.failCallsFrom(kind, n, code);
        else
            disk.failCall(kind, n, code);
        RunRequest faulty = asked("out");
        faulty.fileSystem = &disk;
        const RunResult result = run(faulty);
        const QString failed = disk.failedCall();
        const QString context = QStringLiteral("call %1, %2: %3")
                                    .arg(QString::number(n), failed, result.errors.join('\n'));
        if (result.status == ExitStatus::Success) {
            // A call after the commit, whose failure leaves only what the next run clears.
            QVERIFY2(result.errors.isEmpty(), qPrintable(context));
            QVERIFY2(outputsIn(path("out")) == fresh, qPrintable(context));
        } else {
            QVERIFY2(result.status == ExitStatus::Fatal && !result.errors.isEmpty(),
                     qPrintable(context));
            for (const QString &error : result.errors)
                QVERIFY2(error.contains(": " + reason), qPrintable(context));
            if (result.outcome.commitUnfinished) {
                // A disk that stopped moving files in the middle of the commit:
                // the outputs of one run only, the rest kept for the next.
                QVERIFY2(result.text.contains("Результаты записаны в папку " + path("out")
                                              + " не до конца: перенос закончит следующий "
                                                "запуск с этой папкой.\n"),
                         qPrintable(context + "\n" + result.text));
                QVERIFY2(leftIn(path("out")).size() == 1, qPrintable(context));
                const QMap<QString, QByteArray> left = outputsIn(path("out"));
                const auto within = [&left](const QMap<QString, QByteArray> &outputs) {
                    return std::all_of(left.keyValueBegin(), left.keyValueEnd(),
                                       [&outputs](const auto &output) {
                                           return outputs.value(output.first) == output.second;
                                       });
                };
                QVERIFY2(within(earlierOutputs) || within(fresh), qPrintable(context));
            } else {
                QVERIFY2(result.text.isEmpty()
                             || result.text.contains("Результаты не записаны; прежние результаты "
                                                     "в папке "
                                                     + path("out") + " остались как были.\n"),
                         qPrintable(context + "\n" + result.text));
                QMap<QString, QByteArray> kept = treeSnapshot(path("out"));
                kept.removeIf(
                    [](const auto &entry) { return entry.key().contains("/.anketa-collect-"); });
                QVERIFY2(kept == before, qPrintable(context));
            }
        }
        if (failed.isEmpty()) {
            QCOMPARE(result.status, ExitStatus::Success);
        } else {
            failedCalls += failed;
            // The fault gone, the next run clears what this one left.
            const RunResult next = run(asked("out"));
            QVERIFY2(next.status == ExitStatus::Success,
                     qPrintable(context + ": " + next.errors.join('\n')));
            QVERIFY2(outputsIn(path("out")) == fresh, qPrintable(context));
        }
        QVERIFY2(leftIn(path("out")).isEmpty(), qPrintable(context));
        if (failed.isEmpty())
            break;
    }
    // Every call of the kind has failed once, the folder made first when it
    // was missing.
    QStringList expected = RunCalls.filter(QRegularExpression("^" + calls));
    if (!earlier)
        expected.prepend("make folder out");
    QVERIFY2(failedCalls == expected, qPrintable(failedCalls.join('\n')));
}

QTEST_GUILESS_MAIN(TestCollectClient)
#include "tst_collect_client.moc"
