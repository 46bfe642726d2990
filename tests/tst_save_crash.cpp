#include "windows1251.h"

#include "sheet/resultfile.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <vector>

// Saves by other processes that this program starts from itself: one that
// is killed at random moments while it saves, again and again, and four
// that save into the same directory at the same time. Whatever happens, the
// directory holds complete result files only, and every file saved stays as
// it was.
//
//   ANKETA_SAVE_KILLS=n  kills the saving process n times
//   ANKETA_SAVE_SEED=n   draws the kill moments from seed n (printed by each run)
class TestSaveCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileSaving();
    void concurrentSavesKeepEveryResult();
};

namespace {

const char SaveLoopArgument[] = "--save-until-killed";
const char SaveSeveralArgument[] = "--save-several";
constexpr int ConcurrentSaves = 300;
constexpr int DefaultKills = 150;
// A save takes a few milliseconds, mostly waiting for the disk; the kills
// fall anywhere in the first few saves.
constexpr int LatestKillMicroseconds = 12000;

QStringList sheet()
{
    QStringList lines{"14.03.2017", "28", "15", "8"};
    for (int n = 1; n <= 44; ++n)
        lines += QStringLiteral("%1,%2,1").arg(n).arg(n % 5 + 1);
    lines += QStringLiteral("45,1,") + QStringLiteral("Спасибо, всё понятно; ").repeated(150);
    return lines;
}

QByteArray completeFile()
{
    return windows1251::bytes(sheet().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

int saveUntilKilled(const QString &directory)
{
    const QStringList lines = sheet();
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    for (;;) {
        if (!saveResultFile(ResultFileSystem::system(), QDir(directory), lines,
                            QDateTime::currentDateTime())
                 .saved)
            return 1;
    }
}

QStringList numberedSheet(const QString &saver, int number)
{
    return {"14.03.2017", "28", "15", "8", QStringLiteral("45,1,%1 %2").arg(saver).arg(number)};
}

// Saves ConcurrentSaves sheets of its own, printing the name of each file.
int saveSeveral(const QString &directory, const QString &saver)
{
    for (int number = 0; number < ConcurrentSaves; ++number) {
        const SaveOutcome outcome =
            saveResultFile(ResultFileSystem::system(), QDir(directory),
                           numberedSheet(saver, number), QDateTime::currentDateTime());
        if (!outcome.saved)
            return 1;
        std::printf("%s %d\n", qPrintable(QFileInfo(outcome.path).fileName()), number);
    }
    return 0;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestSaveCrash::killedWhileSaving()
{
    static const QRegularExpression resultName(QStringLiteral("^[0-9]{8}\\.dat$"));
    static const QRegularExpression temporaryName(QStringLiteral("^anketa-[0-9a-f]{8}\\.tmp$"));
    bool ok = false;
    int kills = qEnvironmentVariableIntValue("ANKETA_SAVE_KILLS", &ok);
    if (!ok)
        kills = DefaultKills;
    // Read as the unsigned number it is printed as: half of the seeds lie
    // beyond an int and would replay as seed 0.
    bool seedGiven = false;
    quint32 seed = qEnvironmentVariable("ANKETA_SAVE_SEED").toUInt(&seedGiven);
    if (!seedGiven)
        seed = QRandomGenerator::system()->generate();
    qInfo("kill moments from ANKETA_SAVE_SEED=%u", seed);
    QRandomGenerator moments(seed);

    QTemporaryDir workDir;
    const QDir directory(workDir.path());
    const QByteArray complete = completeFile();

    // Results of earlier respondents, one of them under a name a save may take.
    QMap<QString, QByteArray> results{{"00000001.dat", "01.02.2015\r\n10\r\n1\r\n3\r\n1,1,2\r\n"},
                                      {resultFileName(QDateTime::currentDateTime()),
                                       "earlier\r\n"}};
    for (auto result = results.cbegin(); result != results.cend(); ++result) {
        QFile file(directory.filePath(result.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(result.value());
    }

    int leftBehind = 0;
    int completeLeftBehind = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess saver;
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start(QCoreApplication::applicationFilePath(), {SaveLoopArgument, directory.path()});
        QVERIFY2(saver.waitForReadyRead(30000), qPrintable(saver.errorString()));
        QThread::usleep(moments.bounded(LatestKillMicroseconds));
        saver.kill();
        QVERIFY(saver.waitForFinished(30000));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        int temporaries = 0;
        for (const QString &name : directory.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QByteArray bytes = contents(directory.filePath(name));
            if (resultName.match(name).hasMatch()) {
                const auto earlier = results.constFind(name);
                if (earlier != results.cend()) {
                    QVERIFY2(bytes == *earlier,
                             qPrintable(name + " changed after kill " + QString::number(kill)));
                } else {
                    QVERIFY2(bytes == complete, qPrintable(name + " is incomplete after kill "
                                                           + QString::number(kill)));
                    results.insert(name, bytes);
                }
            } else {
                // What a killed save leaves behind is no result file, and at
                // most the sheet's bytes.
                QVERIFY2(temporaryName.match(name).hasMatch(), qPrintable(name));
                QVERIFY2(complete.startsWith(bytes), qPrintable(name + " holds bytes of no sheet"));
                ++temporaries;
                completeLeftBehind += bytes == complete;
                QVERIFY(QFile::remove(directory.filePath(name)));
            }
        }
        QVERIFY2(temporaries <= 1, qPrintable(QString::number(temporaries)));
        leftBehind += temporaries;
    }
    // Many kills have to land inside a save, after the bytes and before the name.
    QVERIFY2(completeLeftBehind > 0,
             qPrintable(QStringLiteral(
                            "%1 of %2 kills cut a save short, none after its bytes were written")
                            .arg(leftBehind)
                            .arg(kills)));
    QVERIFY(results.size() > 2);
}

// Workstations saving into one shared directory, or the program started
// more than once: a name another process has just taken moves on, never
// replaces its file.
void TestSaveCrash::concurrentSavesKeepEveryResult()
{
    QTemporaryDir workDir;
    const QStringList savers{"a", "b", "c", "d"};
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString &saver : savers) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processes.back()->start(QCoreApplication::applicationFilePath(),
                                {SaveSeveralArgument, workDir.path(), saver});
    }
    QMap<QString, QByteArray> saved;
    for (int i = 0; i < savers.size(); ++i) {
        QProcess &process = *processes[i];
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        const QList<QByteArray> reports = process.readAllStandardOutput().split('\n');
        QCOMPARE(reports.size(), ConcurrentSaves + 1);
        for (const QByteArray &report : reports.mid(0, ConcurrentSaves)) {
            const QString name = QString::fromLatin1(report.split(' ').first());
            const QStringList lines = numberedSheet(savers[i], report.split(' ').last().toInt());
            QVERIFY2(!saved.contains(name), qPrintable(name + " was reported saved twice"));
            saved.insert(name, windows1251::bytes(lines.join("\r\n") + "\r\n"));
        }
    }
    const QDir directory(workDir.path());
    QCOMPARE(directory.entryList(QDir::Files | QDir::Hidden | QDir::System), saved.keys());
    for (auto file = saved.cbegin(); file != saved.cend(); ++file)
        QCOMPARE(contents(directory.filePath(file.key())), file.value());
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], SaveLoopArgument) == 0)
        return saveUntilKilled(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], SaveSeveralArgument) == 0)
        return saveSeveral(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    TestSaveCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_save_crash.moc"
