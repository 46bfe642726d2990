#include "sheet/resultfile.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

class TestResultFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileName_data();
    void fileName();
    void nextName_data();
    void nextName();
    void exactBytes();
    void charactersOutsideTheCodePage_data();
    void charactersOutsideTheCodePage();
    void savedFileIsCompleteAndAlone();
    void takenNameIsNeverOverwritten();
    void unwritableDirectory();
    void fullDisk();

private:
    static QByteArray readAll(const QString &path);
    static QStringList entries(const QDir &dir);
};

namespace {

const QStringList Sheet{"14.03.2017", "10", "1", "8", "35,1,Кемерово, Заводский район"};

QDateTime at(int day, int h, int m, int s, int ms)
{
    return QDateTime(QDate(2026, 1, day), QTime(h, m, s, ms));
}

} // namespace

QByteArray TestResultFile::readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TestResultFile::entries(const QDir &dir)
{
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void TestResultFile::fileName_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("name");
    QTest::newRow("09:05:07.004") << at(14, 9, 5, 7, 4) << "49050704.dat";
    QTest::newRow("23:59:58.987") << at(31, 23, 59, 58, 987) << "13595898.dat";
    QTest::newRow("14:05:09.537") << at(21, 14, 5, 9, 537) << "14050953.dat";
    QTest::newRow("14:05:09.053") << at(21, 14, 5, 9, 53) << "14050953.dat";
    QTest::newRow("00:00:00.000") << at(3, 0, 0, 0, 0) << "30000000.dat";
}

void TestResultFile::fileName()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, name);
    QCOMPARE(resultFileName(time), name);
}

void TestResultFile::nextName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("next");
    QTest::newRow("plain") << "14050953.dat"
                           << "14050954.dat";
    QTest::newRow("carry") << "14050999.dat"
                           << "14051000.dat";
    QTest::newRow("leading zero") << "00000009.dat"
                                  << "00000010.dat";
    QTest::newRow("wraps") << "99999999.dat"
                           << "00000000.dat";
}

void TestResultFile::nextName()
{
    QFETCH(QString, name);
    QFETCH(QString, next);
    QCOMPARE(nextResultFileName(name), next);
}

void TestResultFile::exactBytes()
{
    const QByteArray expected =
        "14.03.2017\r\n10\r\n1\r\n8\r\n35,1,"
        "\xCA\xE5\xEC\xE5\xF0\xEE\xE2\xEE, \xC7\xE0\xE2\xEE\xE4\xF1\xEA\xE8\xE9 "
        "\xF0\xE0\xE9\xEE\xED\r\n";
    QCOMPARE(encodeResultFile(Sheet), expected);
}

void TestResultFile::charactersOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ё and №") << "ё№" << QByteArray("\xB8\xB9");
    QTest::newRow("Greek letter") << "αб" << QByteArray("?\xE1");
    QTest::newRow("emoji is one character") << "a\U0001F600b" << QByteArray("a?b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << QByteArray("?x");
    QTest::newRow("control character kept") << QString(QChar(0x1A)) << QByteArray("\x1A");
    QTest::newRow("euro sign of the code page") << "€" << QByteArray("\x88");
}

void TestResultFile::charactersOutsideTheCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeResultFile({text}), bytes + "\r\n");
}

void TestResultFile::savedFileIsCompleteAndAlone()
{
    QTemporaryDir dir;
    const SaveOutcome outcome = saveResultFile(QDir(dir.path()), Sheet, at(14, 9, 5, 7, 4));
    QVERIFY(outcome.saved);
    QCOMPARE(outcome.path, QDir(dir.path()).absoluteFilePath("49050704.dat"));
    QCOMPARE(entries(QDir(dir.path())), QStringList{"49050704.dat"});
    QCOMPARE(readAll(outcome.path), encodeResultFile(Sheet));
}

void TestResultFile::takenNameIsNeverOverwritten()
{
    QTemporaryDir dir;
    const QDir directory(dir.path());
    const QDateTime time = at(21, 14, 5, 9, 537);
    const QByteArray earlier = "earlier respondent\r\n";
    QFile taken(directory.absoluteFilePath("14050953.dat"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write(earlier);
    taken.close();

    // 537 ms and 53 ms give the same name; the second save moves on.
    const SaveOutcome second = saveResultFile(directory, Sheet, time);
    QVERIFY(second.saved);
    QCOMPARE(QFileInfo(second.path).fileName(), "14050954.dat");
    const SaveOutcome third = saveResultFile(directory, Sheet, at(21, 14, 5, 9, 53));
    QCOMPARE(QFileInfo(third.path).fileName(), "14050955.dat");

    QCOMPARE(readAll(taken.fileName()), earlier);
    QCOMPARE(readAll(second.path), encodeResultFile(Sheet));
    QCOMPARE(entries(directory), QStringList({"14050953.dat", "14050954.dat", "14050955.dat"}));
}

// A directory that vanished, or one without write permission (which binds
// every user but root).
void TestResultFile::unwritableDirectory()
{
    QTemporaryDir dir;
    QDir missing(dir.filePath("removed"));
    SaveOutcome outcome = saveResultFile(missing, Sheet, at(14, 9, 5, 7, 4));
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.path, missing.absoluteFilePath("49050704.dat"));
    QVERIFY2(outcome.error.contains("No such file"), qPrintable(outcome.error));

    if (geteuid() == 0)
        return;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    outcome = saveResultFile(QDir(dir.path()), Sheet, at(14, 9, 5, 7, 4));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!outcome.saved);
    QVERIFY2(outcome.error.contains("Permission denied"), qPrintable(outcome.error));
    QCOMPARE(entries(QDir(dir.path())), QStringList());
}

// A file-size limit stands in for a full disk: the write fails part way and
// no file is left under any name.
void TestResultFile::fullDisk()
{
    QTemporaryDir dir;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveOutcome outcome = saveResultFile(QDir(dir.path()), Sheet, at(14, 9, 5, 7, 4));
    setrlimit(RLIMIT_FSIZE, &saved);

    QVERIFY(!outcome.saved);
    QVERIFY2(outcome.error.contains("large", Qt::CaseInsensitive), qPrintable(outcome.error));
    QCOMPARE(entries(QDir(dir.path())), QStringList());
}

QTEST_APPLESS_MAIN(TestResultFile)
#include "tst_resultfile.moc"
