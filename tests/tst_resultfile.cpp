#include "faultyfilesystem.h"

#include "sheet/resultfile.h"

#include <algorithm>
#include <optional>

#include <QStringDecoder>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "filesizelimit.h"

#include <cerrno>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

class TestResultFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fileName_data();
    void fileName();
    void nextName_data();
    void nextName();
    void exactBytes();
    void charactersOutsideTheCodePage_data();
    void charactersOutsideTheCodePage();
#ifndef Q_OS_WIN
    void codePageAsIcuReadsIt();
#endif
    void savedFileIsCompleteAndAlone_data();
    void savedFileIsCompleteAndAlone();
    void takenNameIsNeverOverwritten_data();
    void takenNameIsNeverOverwritten();
    void failedSave_data();
    void failedSave();
    void everyCallFailing_data();
    void everyCallFailing();
    void namesTaken_data();
    void namesTaken();

private:
    static QByteArray readAll(const QString &path);
    static QStringList entries(const QDir &dir);
};

namespace {

// Four header lines and one answer with Cyrillic letters and a comma, shared by the encoding and
// saving tests.
const QStringList Sheet{"14.03.2017", "10", "1", "8", "35,1,Кемерово, Заводский район"};

QDateTime at(int day, int h, int m, int s, int ms)
{
    return QDateTime(QDate(2026, 1, day), QTime(h, m, s, ms));
}

// The sheet above in Windows-1251 with CR LF, whatever the workstation's
// code page.
const QByteArray SheetBytes =
    "14.03.2017\r\n10\r\n1\r\n8\r\n35,1,"
    "\xCA\xE5\xEC\xE5\xF0\xEE\xE2\xEE, \xC7\xE0\xE2\xEE\xE4\xF1\xEA\xE8\xE9 "
    "\xF0\xE0\xE9\xEE\xED\r\n";

} // namespace

// A run that names the code page it stands for (ANKETA_CODE_PAGE) fails when
// the system gives another: a Wine prefix or locale that fell back to another
// code page would otherwise test the wrong one unnoticed.
void TestResultFile::initTestCase()
{
#ifdef Q_OS_WIN
    qInfo("ANSI code page %u", GetACP());
    bool named = false;
    // The flag stays false if the variable is unset or not a number, and then no code page is
    // demanded.
    const int codePage = qEnvironmentVariableIntValue("ANKETA_CODE_PAGE", &named);
    if (named)
        QCOMPARE(int(GetACP()), codePage);
#endif
}

QByteArray TestResultFile::readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so comparisons must expect some content to
    // prove that it exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TestResultFile::entries(const QDir &dir)
{
    // Hidden and system files are listed so that a leftover temporary file would show up.
    // Directories are not listed.
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void TestResultFile::fileName_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("name");
    // The name takes the last digit of the day, the last digit of the hour, two digits each for
    // minute and second, and two for the milliseconds: 4, 9, 05, 07, 04.
    QTest::newRow("09:05:07.004") << at(14, 9, 5, 7, 4) << "49050704.dat";
    // Day 31 gives 1 and hour 23 gives 3; 987 ms is cut to 98, not rounded.
    QTest::newRow("23:59:58.987") << at(31, 23, 59, 58, 987) << "13595898.dat";
    QTest::newRow("14:05:09.537") << at(21, 14, 5, 9, 537) << "14050953.dat";
    // 53 ms is not padded to 053 first, so it gives the same name as 537 ms in the row above.
    // takenNameIsNeverOverwritten relies on this clash.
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
    // The name counts as one eight-digit number, so the carry runs from the hundredths into the
    // seconds digits, whether or not the result is still a possible time.
    QTest::newRow("carry") << "14050999.dat"
                           << "14051000.dat";
    QTest::newRow("leading zero") << "00000009.dat"
                                  << "00000010.dat";
    // After the highest number the count starts again at zero and keeps its eight digits.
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
    QCOMPARE(encodeResultFile(Sheet), SheetBytes);
}

void TestResultFile::charactersOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ё and №") << "ё№" << QByteArray("\xB8\xB9");
    QTest::newRow("Greek letter") << "αб" << QByteArray("?\xE1");
    // The emoji is two UTF-16 units in a QString; replacing unit by unit would give two question
    // marks.
    QTest::newRow("emoji is one character") << "a\U0001F600b" << QByteArray("a?b");
    // Half a surrogate pair has no character to encode, but it still yields one question mark and
    // leaves the x after it intact.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << QByteArray("?x");
    QTest::newRow("control character kept") << QString(QChar(0x1A)) << QByteArray("\x1A");
    // The euro sign is 0x88 in Windows-1251 but 0x80 in Windows-1252, which westernCodePage
    // expects.
    QTest::newRow("euro sign of the code page") << "€" << QByteArray("\x88");
}

void TestResultFile::charactersOutsideTheCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeResultFile({text}), bytes + "\r\n");
}

#ifndef Q_OS_WIN
// The program's table of Windows-1251, byte by byte, against ICU's decoder.
void TestResultFile::codePageAsIcuReadsIt()
{
    const std::array<char16_t, 256> &table = windows1251Characters();
    for (int value = 0; value < 256; ++value) {
        const char byte = char(value);
        QStringDecoder decoder("windows-1251");
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        QVERIFY(!decoder.hasError());
        QCOMPARE(decoded, QString(QChar(table[size_t(value)])));
    }
}
#endif
namespace {

// The file systems a save meets: those that rename without replacing in one
// step, and off Windows those that refuse it (EINVAL, or ENOSYS from an old
// kernel), where the save links the new name instead.
void renames()
{
    QTest::addColumn<int>("refusal"); // the code renaming is refused with, 0 for none
    QTest::newRow("renamed without replacing") << 0;
#ifndef Q_OS_WIN
    QTest::newRow("renaming refused: EINVAL") << EINVAL;
    QTest::newRow("renaming missing: ENOSYS") << ENOSYS;
#endif
}

// The workstation's disk, refusing to rename with the code given.
void refuseRenaming(FaultyFileSystem &disk, int refusal)
{
#ifndef Q_OS_WIN
    if (refusal != 0)
        disk.refuseRenaming(refusal);
#else
    Q_UNUSED(disk);
    Q_UNUSED(refusal);
#endif
}

// Whether the save linked the new name: where renaming is refused, and only there.
bool linked(const FaultyFileSystem &disk)
{
    return std::any_of(disk.calls().cbegin(), disk.calls().cend(),
                       [](const QString &call) { return call.startsWith("link "); });
}

} // namespace

void TestResultFile::savedFileIsCompleteAndAlone_data()
{
    renames();
}

void TestResultFile::savedFileIsCompleteAndAlone()
{
    QFETCH(int, refusal);
    FaultyFileSystem disk;
    refuseRenaming(disk, refusal);
    QTemporaryDir dir;
    const SaveOutcome outcome = saveResultFile(disk, QDir(dir.path()), Sheet, at(14, 9, 5, 7, 4));
    QVERIFY(outcome.saved);
    QCOMPARE(outcome.path, QDir(dir.path()).absoluteFilePath("49050704.dat"));
    QCOMPARE(entries(QDir(dir.path())), QStringList{"49050704.dat"});
    QCOMPARE(readAll(outcome.path), SheetBytes);
    QCOMPARE(linked(disk), refusal != 0);
}

void TestResultFile::takenNameIsNeverOverwritten_data()
{
    renames();
}

// A name held by a file or by a directory moves the save on to the next one.
void TestResultFile::takenNameIsNeverOverwritten()
{
    QFETCH(int, refusal);
    FaultyFileSystem disk;
    refuseRenaming(disk, refusal);
    QTemporaryDir dir;
    const QDir directory(dir.path());
    const QDateTime time = at(21, 14, 5, 9, 537);
    const QByteArray earlier = "earlier respondent\r\n";
    QFile taken(directory.absoluteFilePath("14050953.dat"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write(earlier);
    taken.close();
    QVERIFY(directory.mkdir("14050954.dat"));

    // 537 ms and 53 ms give the same name; the second save moves on.
    const SaveOutcome second = saveResultFile(disk, directory, Sheet, time);
    QVERIFY(second.saved);
    QCOMPARE(second.path, dir.path() + "/14050955.dat");
    const SaveOutcome third = saveResultFile(disk, directory, Sheet, at(21, 14, 5, 9, 53));
    QCOMPARE(third.path, dir.path() + "/14050956.dat");

    QCOMPARE(readAll(taken.fileName()), earlier);
    QCOMPARE(readAll(second.path), encodeResultFile(Sheet));
    QCOMPARE(entries(directory), QStringList({"14050953.dat", "14050955.dat", "14050956.dat"}));
    QVERIFY(QDir(directory.filePath("14050954.dat")).isEmpty());
    QCOMPARE(linked(disk), refusal != 0);
}

namespace {

enum class Fault {
    ReadOnlyFileSystem,
    NoWritePermission,
    FullDisk,
    FileSizeLimit,
    RemovedDirectory,
    DirectoryNameHeldByFile,
};

#ifndef Q_OS_WIN
// A file system of its own at the path, seen by this process alone (a private
// mount namespace, which needs root); unmounted when the row ends.
class OwnFileSystem
{
public:
    OwnFileSystem(const QString &path, unsigned long flags, const char *options)
        : m_path(QFile::encodeName(path))
    {
        // Done once per process, on first use. The new namespace comes first, then every mount in
        // it is made private, so that the test's mounts do not spread to the rest of the system.
        static const bool privateMounts =
            unshare(CLONE_NEWNS) == 0
            && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        // Without the private namespace nothing is mounted, and callers must ask mounted() before
        // they rely on the fault.
        m_mounted =
            privateMounts && mount("anketa-test", m_path.constData(), "tmpfs", flags, options) == 0;
    }
    ~OwnFileSystem()
    {
        // A lazy unmount succeeds even while something still has a file open there.
        if (m_mounted)
            umount2(m_path.constData(), MNT_DETACH);
    }
    // A copy would unmount the same path a second time.
    Q_DISABLE_COPY_MOVE(OwnFileSystem)

    bool mounted() const { return m_mounted; }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

#endif

// Fills the file system that holds the directory up to its last byte.
void fill(const QDir &directory)
{
    QFile filler(directory.filePath("filler"));
    // Unbuffered, so that each write reaches the file system and reports a full disk at once
    // instead of filling a buffer in memory.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    // Whole blocks fill most of the space quickly; the single bytes afterwards take up what is too
    // small for a block.
    const QByteArray block(4096, 'x');
    while (filler.write(block) > 0) {
    }
    while (filler.write("x", 1) > 0) {
    }
}

} // namespace

void TestResultFile::failedSave_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("reason");
#ifndef Q_OS_WIN
    QTest::newRow("read-only file system")
        << Fault::ReadOnlyFileSystem << "Диск или папка доступны только для чтения";
    QTest::newRow("no write permission")
        << Fault::NoWritePermission << "Нет прав на запись в эту папку";
    QTest::newRow("full disk") << Fault::FullDisk << "На диске нет свободного места";
    QTest::newRow("file size limit") << Fault::FileSizeLimit << "Превышен допустимый размер файла";
#else
    // Disks of the test's own, which the Wine session mounts as root
    // (tests/windows/wine-session.sh). Wine reports a read-only file system
    // as access denied, as Windows reports a folder the user may not write.
    QTest::newRow("read-only folder")
        << Fault::ReadOnlyFileSystem << "Нет прав на запись в эту папку";
    QTest::newRow("full disk") << Fault::FullDisk << "На диске нет свободного места";
#endif
    QTest::newRow("removed directory")
        << Fault::RemovedDirectory << "Папка не найдена: она удалена, переименована или перенесена";
    QTest::newRow("directory name held by a file")
        << Fault::DirectoryNameHeldByFile << "На месте папки находится файл";
}

// Every failure names the full path of the file that was to be written and
// the reason in Russian, and leaves no file behind.
void TestResultFile::failedSave()
{
    QFETCH(Fault, fault);
    QFETCH(QString, reason);
    QTemporaryDir temporary;
    QDir directory(temporary.filePath("work"));
    QVERIFY(QDir(temporary.path()).mkdir("work"));
    const QDateTime time = at(14, 9, 5, 7, 4);
    QString expectedPath = temporary.path() + "/work/49050704.dat";

#ifndef Q_OS_WIN
    const QString needsRoot = "mounting a file system of the test's own needs root";
    std::optional<OwnFileSystem> own;
#endif
    SaveOutcome outcome;
    switch (fault) {
#ifdef Q_OS_WIN
    case Fault::ReadOnlyFileSystem:
    case Fault::FullDisk: {
        const QString disk = QDir::fromNativeSeparators(qEnvironmentVariable(
            fault == Fault::FullDisk ? "ANKETA_SMALL_DISK" : "ANKETA_READ_ONLY_DISK"));
        if (disk.isEmpty())
            QSKIP("a disk of the test's own, which the Wine session mounts as root");
        directory.setPath(disk);
        expectedPath = disk + "/49050704.dat";
        if (fault == Fault::FullDisk)
            fill(directory);
        outcome = saveResultFile(ResultFileSystem::system(), directory, Sheet, time);
        if (fault == Fault::FullDisk)
            QVERIFY(QFile::remove(directory.filePath("filler")));
        break;
    }
#else
    case Fault::ReadOnlyFileSystem:
        own.emplace(directory.path(), MS_RDONLY, "size=64k");
        if (!own->mounted())
            QSKIP(qPrintable(needsRoot));
        outcome = saveResultFile(ResultFileSystem::system(), directory, Sheet, time);
        break;
    case Fault::NoWritePermission:
        if (geteuid() == 0)
            QSKIP("root writes into a directory without write permission");
        QFile::setPermissions(directory.path(), QFile::ReadOwner | QFile::ExeOwner);
        outcome = saveResultFile(ResultFileSystem::system(), directory, Sheet, time);
        QFile::setPermissions(directory.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        break;
    case Fault::FullDisk:
        own.emplace(directory.path(), 0, "size=4k");
        if (!own->mounted())
            QSKIP(qPrintable(needsRoot));
        fill(directory);
        outcome = saveResultFile(ResultFileSystem::system(), directory, Sheet, time);
        QVERIFY(QFile::remove(directory.filePath("filler")));
        break;
    case Fault::FileSizeLimit: {
        const FileSizeLimit limit(16);
        QVERIFY(limit.isSet());
        outcome = saveResultFile(ResultFileSystem::system(), directory, Sheet, time);
        break;
    }
#endif
    case Fault::RemovedDirectory:
        QVERIFY(directory.removeRecursively());
        outcome = saveResultFile(ResultFileSystem::system(), directory, Sheet, time);
        break;
    case Fault::DirectoryNameHeldByFile: {
        QVERIFY(directory.removeRecursively());
        QFile file(directory.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        outcome = saveResultFile(ResultFileSystem::system(), directory, Sheet, time);
        break;
    }
    default:
        QFAIL("no such fault on this system");
    }

    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.path, expectedPath);
    QCOMPARE(outcome.error, reason);
    QCOMPARE(entries(directory), QStringList());
}

namespace {

// A directory whose first name for day 21, 14:05:09.537 holds an earlier
// respondent's file, the save's disk taking 16 bytes a write.
const QByteArray Earlier = "earlier respondent\r\n";
const QString FirstName = "14050953.dat";
const QString NextName = "14050954.dat";

QStringList savedThrough(bool refusesRenaming)
{
    const QStringList written{"create anketa-XXXXXXXX.tmp",
                              "write 16",
                              "write 16",
                              "write 16",
                              "write 6",
                              "sync",
                              "close"};
    if (refusesRenaming)
        return written
               + QStringList{"rename anketa-XXXXXXXX.tmp 14050953.dat",
                             "link anketa-XXXXXXXX.tmp 14050953.dat",
                             "rename anketa-XXXXXXXX.tmp 14050954.dat",
                             "link anketa-XXXXXXXX.tmp 14050954.dat",
                             "remove anketa-XXXXXXXX.tmp",
                             "sync directory"};
    return written
           + QStringList{"rename anketa-XXXXXXXX.tmp 14050953.dat",
                         "rename anketa-XXXXXXXX.tmp 14050954.dat", "sync directory"};
}

} // namespace

void TestResultFile::everyCallFailing_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("refusesRenaming");
#ifdef Q_OS_WIN
    QTest::newRow("full disk") << int(ERROR_DISK_FULL) << "На диске нет свободного места" << false;
    QTest::newRow("read-only disk")
        << int(ERROR_WRITE_PROTECT) << "Диск или папка доступны только для чтения" << false;
    QTest::newRow("no write permission")
        << int(ERROR_ACCESS_DENIED) << "Нет прав на запись в эту папку" << false;
    QTest::newRow("disk error") << int(ERROR_CRC) << "Ошибка чтения или записи на диске" << false;
    QTest::newRow("disk pulled out")
        << int(ERROR_NOT_READY) << "Диск отключён или недоступен" << false;
    QTest::newRow("file held by another program")
        << int(ERROR_SHARING_VIOLATION) << "Файл или диск занят другой программой" << false;
    QTest::newRow("code without words of the program")
        << int(ERROR_INVALID_FUNCTION) << "Ошибка системы с кодом 1" << false;
#else
    QTest::newRow("full disk") << ENOSPC << "На диске нет свободного места" << false;
    QTest::newRow("read-only file system")
        << EROFS << "Диск или папка доступны только для чтения" << false;
    QTest::newRow("no write permission") << EACCES << "Нет прав на запись в эту папку" << false;
    QTest::newRow("disk error") << EIO << "Ошибка чтения или записи на диске" << false;
    QTest::newRow("quota exceeded") << EDQUOT << "Исчерпана дисковая квота пользователя" << false;
    QTest::newRow("network disk gone") << ESTALE << "Диск отключён или недоступен" << false;
    QTest::newRow("code without words of the program")
        << EXDEV << "Ошибка системы с кодом 18" << false;
    // Renamed by a second link where the file system cannot rename without replacing.
    QTest::newRow("full disk, renaming refused")
        << ENOSPC << "На диске нет свободного места" << true;
    QTest::newRow("disk error, renaming refused")
        << EIO << "Ошибка чтения или записи на диске" << true;
#endif
}

// Fails the first call of the save that can fail, then the second, and so
// on until the save gets through: each failure names the file that was to
// be written and the reason, and leaves the directory as it was, the name
// free; the next save takes it. The save that gets through has waited for
// its bytes to reach the disk before naming the file.
void TestResultFile::everyCallFailing()
{
    QFETCH(int, code);
    QFETCH(QString, reason);
    QFETCH(bool, refusesRenaming);
    const QDateTime time = at(21, 14, 5, 9, 537);
    QStringList failedCalls;
    for (int n = 1;; ++n) {
        QTemporaryDir temporary;
        const QDir directory(temporary.path());
        QFile earlier(directory.filePath(FirstName));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(Earlier);
        earlier.close();

        FaultyFileSystem disk;
        disk.takeWritesInParts(16);
#ifndef Q_OS_WIN
        if (refusesRenaming)
            disk.refuseRenaming(EINVAL);
#endif
        disk.failCall(n, code);
        const SaveOutcome outcome = saveResultFile(disk, directory, Sheet, time);
        const QString failed = disk.failedCall();
        const QString context = QStringLiteral("call %1, %2").arg(n).arg(failed);
        if (failed.isEmpty()) {
            QVERIFY(outcome.saved);
            QCOMPARE(disk.calls(), savedThrough(refusesRenaming));
            QCOMPARE(outcome.path, directory.filePath(NextName));
        } else {
            failedCalls += failed;
            QVERIFY2(!outcome.saved, qPrintable(context));
            QVERIFY2(outcome.error == reason, qPrintable(context + ": " + outcome.error));
            const QString tried = failed.endsWith(NextName) ? NextName : FirstName;
            QVERIFY2(outcome.path == directory.filePath(tried),
                     qPrintable(context + ": " + outcome.path));
            QVERIFY2(entries(directory) == QStringList{FirstName},
                     qPrintable(context + ": " + entries(directory).join(' ')));

            // The fault gone, the save takes the name the failed one would have.
            const SaveOutcome next =
                saveResultFile(ResultFileSystem::system(), directory, Sheet, time);
            QVERIFY2(next.saved, qPrintable(context + ": " + next.error));
            QCOMPARE(next.path, directory.filePath(NextName));
        }
        QCOMPARE(entries(directory), QStringList({FirstName, NextName}));
        QCOMPARE(readAll(directory.filePath(FirstName)), Earlier);
        QCOMPARE(readAll(directory.filePath(NextName)), SheetBytes);
        if (failed.isEmpty())
            break;
    }
    // Every call of the save that can fail has failed once.
    QStringList failable = savedThrough(refusesRenaming);
    failable.removeIf([](const QString &call) {
        return call == "close" || call.startsWith("remove") || call == "sync directory";
    });
    QCOMPARE(failedCalls, failable);
}

void TestResultFile::namesTaken_data()
{
    // The first call creates the temporary file; the fourth, after one write
    // and the sync, names it.
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("onwards");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("a temporary name taken") << 1 << false << "49050704.dat" << QString();
    QTest::newRow("every temporary name taken") << 1 << true << "49050704.dat"
                                                << "Нет свободного имени файла";
    QTest::newRow("every result name taken, the last one tried named")
        << 4 << true << "49060703.dat"
        << "Нет свободного имени файла";
}

// A name that another file takes moves on to the next, up to a limit that
// ends the save instead of trying on for ever.
void TestResultFile::namesTaken()
{
    QFETCH(int, from);
    QFETCH(bool, onwards);
    QFETCH(QString, name);
    QFETCH(QString, error);
#ifdef Q_OS_WIN
    const int taken = ERROR_FILE_EXISTS;
#else
    const int taken = EEXIST;
#endif
    QTemporaryDir temporary;
    const QDir directory(temporary.path());
    FaultyFileSystem disk;
    if (onwards)
        disk.failCallsFrom(from, taken);
    else
        disk.failCall(from, taken);

    const SaveOutcome outcome = saveResultFile(disk, directory, Sheet, at(14, 9, 5, 7, 4));
    QCOMPARE(outcome.saved, error.isEmpty());
    QCOMPARE(outcome.error, error);
    QCOMPARE(outcome.path, directory.filePath(name));
    QCOMPARE(entries(directory), error.isEmpty() ? QStringList{name} : QStringList());
}

QTEST_APPLESS_MAIN(TestResultFile)
#include "tst_resultfile.moc"
