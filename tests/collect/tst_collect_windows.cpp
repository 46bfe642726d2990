// The collector on Windows itself, through the run as its clients call it:
// names that no ANSI code page holds, paths past Windows' 260 characters, a
// file that another program holds open, a network share that goes away
// while it is read, an output folder on a read-only and on a full disk.

#include "fixtures.h"
#include "run.h"
#include "platform/filesystem.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <windows.h>

using namespace collect;

namespace {

RunRequest requestFor(const QStringList &inputs, const QString &out)
{
    RunRequest request;
    request.inputs = inputs;
    request.outDir = out;
    request.force = true;
    QString unknown;
    request.formats = *chooseFormats(allFormatNames(), &unknown);
    return request;
}

bool write(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The rows of files.csv as "file;status", the header left out.
QStringList filesAndStatus(const QString &out)
{
    QFile file(QDir(out).filePath(QStringLiteral("files.csv")));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no files.csv")};
    QStringList rows;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines.mid(1)) {
        const QStringList fields = QString::fromUtf8(line.trimmed()).split(QLatin1Char(';'));
        if (fields.size() > 5)
            rows += fields.at(1) + QLatin1Char(';') + fields.at(5);
    }
    return rows;
}

// Every entry under the folder, hidden ones too.
QStringList entriesUnder(const QString &folder)
{
    QStringList entries;
    const QDir root(QDir(folder).absolutePath());
    QDirIterator it(root.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries += root.relativeFilePath(it.next());
    entries.sort();
    return entries;
}

const QStringList AllOutputs{QStringLiteral("answers-codebook.csv"),
                             QStringLiteral("answers.csv"),
                             QStringLiteral("files.csv"),
                             QStringLiteral("findings.csv"),
                             QStringLiteral("q28-codebook.csv"),
                             QStringLiteral("q28.csv"),
                             QStringLiteral("q28.sav"),
                             QStringLiteral("q28.sps"),
                             QStringLiteral("report.html"),
                             QStringLiteral("respondents.csv"),
                             QStringLiteral("results.sqlite"),
                             QStringLiteral("results.xlsx")};

// The working folder for as long as the object lives, then the one before:
// Windows removes no folder that a process works in.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &path) : m_entered(QDir::setCurrent(path)) {}
    ~WorkingFolder() { QDir::setCurrent(m_before); }
    bool entered() const { return m_entered; }

private:
    QString m_before = QDir::currentPath();
    bool m_entered;
};

} // namespace

class TestCollectWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesAndPaths_data();
    void namesAndPaths();
    void fileHeldOpenByAnotherProgram();
    void workbookPastItsLimit();
    void shareGoneWhileRead();
    void outputOnABadDisk_data();
    void outputOnABadDisk();
};

// Every output written and every name kept, whatever the code page holds
// and however long the paths: the inputs' names in the outputs as Windows
// gives them, "/" between them.
void TestCollectWindows::namesAndPaths_data()
{
    QTest::addColumn<QString>("folder"); // of the inputs, under in/
    QTest::addColumn<QString>("name");   // of the result file in it
    QTest::addColumn<QString>("out");    // the output folder
    // A name past Windows-1251: the workbook's library opens its files by
    // the folder's short name.
    QTest::newRow("names that Windows-1251 cannot hold")
        << QStringLiteral("Школа № 5 — ПК ①") << QStringLiteral("30000001 ①.dat")
        << QStringLiteral("итоги ① 2015");
    const QString deep =
        QStringList(12, QStringLiteral("Муниципальное общеобразовательное")).join('/');
    QTest::newRow("paths past 260 characters")
        << deep << QStringLiteral("30000001.dat") << deep + QStringLiteral("/итоги");
}

void TestCollectWindows::namesAndPaths()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, out);
    QTemporaryDir dir;
    const WorkingFolder working(dir.path());
    QVERIFY(working.entered());
    const QString file = QStringLiteral("in/") + folder + QLatin1Char('/') + name;
    QVERIFY(write(file, windows1251(file28())));

    const RunResult result = run(requestFor({QStringLiteral("in")}, out));
    QCOMPARE(result.errors, QStringList());
    QCOMPARE(result.status, ExitStatus::Success);
    QCOMPARE(filesAndStatus(out), QStringList{file + QStringLiteral(";accepted")});
    QCOMPARE(entriesUnder(out), AllOutputs);
    QFile workbook(QDir(out).filePath(QStringLiteral("results.xlsx")));
    QVERIFY(workbook.open(QIODevice::ReadOnly));
    QCOMPARE(workbook.read(2), QByteArray("PK"));
}

// A file that another program holds open without sharing is listed as
// unreadable with the reason; the run reads the rest.
void TestCollectWindows::fileHeldOpenByAnotherProgram()
{
    QTemporaryDir dir;
    const WorkingFolder working(dir.path());
    QVERIFY(working.entered());
    QVERIFY(write(QStringLiteral("in/ПК 1/30000001.dat"), windows1251(file28())));
    QStringList second = file28();
    second[3] = QStringLiteral("3");
    QVERIFY(write(QStringLiteral("in/ПК 1/30000002.dat"), windows1251(second)));
    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/collect_holdfile.exe"),
                 {QDir::toNativeSeparators(dir.filePath(QStringLiteral("in/ПК 1/30000002.dat")))});
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));

    QStringList listed;
    RunObserver observer;
    observer.listed = [&](const ListedFile &file) {
        listed += file.path + QStringLiteral(": ") + file.reason;
    };
    const RunResult result =
        run(requestFor({QStringLiteral("in")}, QStringLiteral("out")), observer);
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));

    const QString reason = QStringLiteral("файл нельзя прочитать: файл открыт другой программой, "
                                          "которая не даёт его читать");
    QCOMPARE(listed, QStringList{QStringLiteral("in/ПК 1/30000002.dat: ") + reason});
    QCOMPARE(result.outcome.summary.accepted, 1);
    QCOMPARE(result.status, ExitStatus::Fatal);
    QCOMPARE(filesAndStatus(QStringLiteral("out")),
             QStringList({QStringLiteral("in/ПК 1/30000001.dat;accepted"),
                          QStringLiteral("in/ПК 1/30000002.dat;unreadable")}));
}

// The workbook's library keeps its offsets in 32 bits on Windows: a workbook
// past 2 GiB (here a limit the test lowers) is refused with the message, and
// the earlier outputs stay as they were.
void TestCollectWindows::workbookPastItsLimit()
{
    QTemporaryDir dir;
    QVERIFY(write(dir.filePath(QStringLiteral("in/30000001.dat")), windows1251(file28())));
    QVERIFY(write(dir.filePath(QStringLiteral("out/results.xlsx")), "earlier"));
    platform::setNarrowFileLimit(4096);
    const RunResult result = run(requestFor({dir.filePath("in")}, dir.filePath("out")));
    platform::setNarrowFileLimit(0);
    QCOMPARE(result.status, ExitStatus::Fatal);
    QCOMPARE(result.errors,
             QStringList{
                 QStringLiteral("Не удалось записать файл %1: рабочая книга больше 2 ГиБ, а "
                                "такую программа под Windows записать не может; выберите "
                                "другие форматы или соберите результаты по частям")
                     .arg(QDir::toNativeSeparators(dir.filePath("out/results.xlsx")))});
    QCOMPARE(entriesUnder(dir.filePath("out")), QStringList{QStringLiteral("results.xlsx")});
    QFile earlier(dir.filePath(QStringLiteral("out/results.xlsx")));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

// The share \\server\share (ANKETA_LOST_SHARE) goes away while the run reads
// it: collect_lost_share.sh removes it when the file ANKETA_LOST_SHARE_MARK
// appears, which the run makes once it has read some of the files, and the
// run waits until the share is gone. The files it had not read yet are
// unreadable, their disk gone; the run goes on to its end and writes what
// it read.
void TestCollectWindows::shareGoneWhileRead()
{
    const QString share = qEnvironmentVariable("ANKETA_LOST_SHARE");
    const QString mark = qEnvironmentVariable("ANKETA_LOST_SHARE_MARK");
    if (share.isEmpty() || mark.isEmpty())
        QSKIP("run by collect_lost_share.sh, which gives the share");
    QTemporaryDir dir;
    bool gone = false;
    RunObserver observer;
    observer.progress = [&](const Progress &progress) {
        if (gone || progress.read < 64)
            return;
        QVERIFY(write(mark, "gone"));
        const std::wstring root = QDir::toNativeSeparators(share + QLatin1Char('/')).toStdWString();
        for (int wait = 0;
             wait < 300 && GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES; ++wait)
            QThread::msleep(100);
        gone = GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES;
    };
    QStringList reasons;
    observer.listed = [&](const ListedFile &file) {
        if (!reasons.contains(file.reason))
            reasons += file.reason;
    };
    const RunResult result =
        run(requestFor({share + QStringLiteral("/in")}, dir.filePath("out")), observer);
    QVERIFY(gone);
    const Summary &summary = result.outcome.summary;
    QVERIFY2(summary.accepted >= 64 && summary.unreadable > 0,
             qPrintable(QStringLiteral("%1 accepted, %2 unreadable of %3")
                            .arg(summary.accepted)
                            .arg(summary.unreadable)
                            .arg(summary.found)));
    QCOMPARE(summary.accepted + summary.unreadable, summary.found);
    for (const QString &reason : std::as_const(reasons))
        QVERIFY2(reason.endsWith(QStringLiteral("диск отключён или недоступен")),
                 qPrintable(reason));
    QCOMPARE(result.status, ExitStatus::Fatal);
    QCOMPARE(filesAndStatus(dir.filePath("out")).size(), summary.found);
}

// An output folder on a read-only disk and on a full one
// (ANKETA_READ_ONLY_DISK, ANKETA_SMALL_DISK, given by wine-session.sh when
// it runs as root): the Russian message, and on the disk nothing but what
// was there.
void TestCollectWindows::outputOnABadDisk_data()
{
    QTest::addColumn<QString>("disk");   // the variable that names it
    QTest::addColumn<QString>("start");  // of the message, the output folder for %1
    QTest::addColumn<QString>("reason"); // its end
    QTest::newRow("read-only") << "ANKETA_READ_ONLY_DISK"
                               << "папку %1 нельзя создать"
                               << "Нет прав на запись в эту папку";
    QTest::newRow("full") << "ANKETA_SMALL_DISK"
                          << "Не удалось записать файл %1\\"
                          << "На диске нет свободного места";
}

void TestCollectWindows::outputOnABadDisk()
{
    QFETCH(QString, disk);
    QFETCH(QString, start);
    QFETCH(QString, reason);
    const QString root = qEnvironmentVariable(qPrintable(disk));
    if (root.isEmpty())
        QSKIP("the disk is made by wine-session.sh as root");
    QTemporaryDir dir;
    QStringList lines = file28();
    lines.last() += QStringLiteral(" ") + QString(20000, QChar(u'ж')); // more than the disk holds
    for (int n = 0; n < 8; ++n)
        QVERIFY(write(dir.filePath(QStringLiteral("in/3000000%1.dat").arg(n)), windows1251(lines)));
    const QStringList before = entriesUnder(root);
    const QString out = root + QStringLiteral("/итоги");

    const RunResult result = run(requestFor({dir.filePath("in")}, out));
    QCOMPARE(result.status, ExitStatus::Fatal);
    QCOMPARE(result.errors.size(), 1);
    QVERIFY2(result.errors.first().startsWith(start.arg(QDir::toNativeSeparators(out)))
                 && result.errors.first().endsWith(QStringLiteral(": ") + reason),
             qPrintable(result.errors.first()));
    QVERIFY2(result.text.contains(QStringLiteral("Результаты не записаны"))
                 || !QFileInfo::exists(out),
             qPrintable(result.text));
    const QStringList after = entriesUnder(root);
    QVERIFY2(after == before || after == QStringList{QStringLiteral("итоги")},
             qPrintable(after.join(' ')));
}

QTEST_GUILESS_MAIN(TestCollectWindows)
#include "tst_collect_windows.moc"
