#include "fixtures.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

// The program run on folders and archives as survey staff gather them, its
// outputs read back with pandas and sqlite3 as analysts read them.
class TestCollectRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void copiesAndIdenticalAnswers_data();
    void copiesAndIdenticalAnswers();
    void copyShapes_data();
    void copyShapes();
    void databaseAndTables();
    void databaseStatusesAndSeverities();
    void excelCsvBytes();
    void badInputs();
    void outputDirectory();
    void failedRunKeepsEarlierOutputs_data();
    void failedRunKeepsEarlierOutputs();
    void hostileArchives_data();
    void hostileArchives();
    void hostileTexts_data();
    void hostileTexts();
    void hostileLines_data();
    void hostileLines();
    void hostileNames_data();
    void hostileNames();
    void hostileOutputFolder_data();
    void hostileOutputFolder();
    void linksAndNames_data();
    void linksAndNames();
    void archiveEntriesNotRead_data();
    void archiveEntriesNotRead();
    void exitStatus_data();
    void exitStatus();
    void periodEdges_data();
    void periodEdges();
    void findingsWhereTheyAreWritten_data();
    void findingsWhereTheyAreWritten();
    void incompleteAsTheQualityFlagCountsIt_data();
    void incompleteAsTheQualityFlagCountsIt();
    void identifiersHoldWhenAFolderIsAdded();
    void identifiersOfOneNameAndDigestPrefix();

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // The program in the temporary directory, inputs named relative to it.
    Run collect(const QStringList &arguments, const QString &locale = "C");
    void write(const QString &relative, const QByteArray &bytes);
    void zip(const QString &archive, const QStringList &entries);
    QList<QStringList> csv(const QString &file, const QString &dialect);
    QList<QStringList> csvTypes(const QString &file, const QString &dialect);
    QList<QStringList> labelledAnswers(const QString &folder, const QString &dialect);
    QList<QStringList> sql(const QString &database, const QString &query);
    // read_back.py's rows for ARGUMENTS.
    QList<QStringList> readBack(const QStringList &arguments);
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // The program run in the temporary directory alone: its peak resident
    // memory, or -1 when it did not end with status 0 or 1.
    long peakMemoryMiB(const QStringList &arguments);
    // The program on the hostile input of the current row: its memory, its
    // lines in files.csv and findings.csv, its terminal and its workbook.
    void runOnHostileInput();

    // Replaced in init(), which removes the previous directory with everything in it. Paths from
    // path() are therefore valid only within one row.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Turns the helper script's JSON, an array of rows, into strings so that a table can be compared
// with literals. A null cell becomes an empty string, and input that is no JSON array gives no
// rows.
QList<QStringList> rowsOf(const QByteArray &json)
{
    QList<QStringList> rows;
    const QJsonArray table = QJsonDocument::fromJson(json).array();
    for (const auto &row : table) {
        QStringList cells;
        const QJsonArray cellsOfRow = row.toArray();
        // Numbers are read as whole numbers: 7 becomes "7", without a decimal point. A query whose
        // result has fractions would need another conversion.
        for (const auto &cell : cellsOfRow)
            cells += cell.isDouble() ? QString::number(cell.toInteger()) : cell.toString();
        rows += cells;
    }
    return rows;
}

// The rows whose first cells are those given.
QList<QStringList> rowsStarting(const QList<QStringList> &rows, int column, const QString &value)
{
    QList<QStringList> found;
    for (const QStringList &row : rows) {
        // A row too short for the column yields an empty cell here rather than an assertion.
        if (row.value(column) == value)
            found += row;
    }
    return found;
}

// Equality takes in the modification time, so a file rewritten with the same bytes counts as
// touched.
struct Snapshot
{
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const Snapshot &other) const
    {
        return bytes == other.bytes && modified == other.modified;
    }
};

QMap<QString, Snapshot> snapshot(const QString &root)
{
    QMap<QString, Snapshot> files;
    // Hidden entries are included, so that something left behind under a dotted name does not go
    // unnoticed. Folders themselves are not recorded, only the files in them.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        // A file that cannot be opened is left out of the map, so comparing the keys shows it as
        // missing.
        if (f.open(QIODevice::ReadOnly))
            files.insert(file, {f.readAll(), QFileInfo(file).lastModified()});
    }
    return files;
}

} // namespace

void TestCollectRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

TestCollectRun::Run TestCollectRun::collect(const QStringList &arguments, const QString &locale)
{
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables of the machine, so messages and file names are
    // handled alike wherever the test runs, unless a test asks for another locale.
    environment.insert("LC_ALL", locale);
    process.setProcessEnvironment(environment);
    process.start(COLLECT_PROGRAM, arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    // After a crash exitCode() has no meaning, so the crash gets a number of its own instead of
    // passing for a status.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void TestCollectRun::write(const QString &relative, const QByteArray &bytes)
{
    // Parent folders are made on the way, so a test can name a nested file directly. A failed
    // check returns from this helper and marks the test as failed.
    QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(relative).path()));
    QFile file(path(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestCollectRun::zip(const QString &archive, const QStringList &entries)
{
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    // Each entry reads ENCODING:NAME=SOURCE, the encoding being the one in which the name is
    // stored. Sources are resolved in the temporary directory, so they must exist when this runs
    // and may be removed afterwards.
    process.start("/usr/bin/python3", QStringList{COLLECT_TESTS "/make_zip.py", archive} + entries);
    QVERIFY(process.waitForFinished(30000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
}

QList<QStringList> TestCollectRun::readBack(const QStringList &arguments)
{
    QProcess process;
    process.start("/usr/bin/python3", QStringList{COLLECT_TESTS "/read_back.py"} + arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning("%s", process.readAllStandardError().constData());
    return rowsOf(process.readAllStandardOutput());
}

QList<QStringList> TestCollectRun::csv(const QString &file, const QString &dialect)
{
    return readBack({"csv", path(file), dialect});
}

QList<QStringList> TestCollectRun::csvTypes(const QString &file, const QString &dialect)
{
    return readBack({"types", path(file), dialect});
}

QList<QStringList> TestCollectRun::labelledAnswers(const QString &folder, const QString &dialect)
{
    return readBack({"joined", path(folder), dialect});
}

QList<QStringList> TestCollectRun::sql(const QString &database, const QString &query)
{
    return readBack({"sql", path(database), query});
}

void TestCollectRun::copiesAndIdenticalAnswers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("ru_RU.UTF-8") << "ru_RU.UTF-8";
}

// The same file collected twice (another folder, an archive, a file
// manager's copy name) is one respondent; equal bytes under another name are
// two. Names inside the archive come out right whichever way it marks them,
// and no input changes.
void TestCollectRun::copiesAndIdenticalAnswers()
{
    QFETCH(QString, locale);
    const QByteArray x = windows1251(file28());
    const QByteArray y = windows1251(file10());
    write("in/Белово/Школа 1/12345678.dat", x);
    write("in/Белово/Школа 1/11111111.dat", x);
    write("in/Белово/Школа 1/12345678 - копия.dat", x);
    write("in/флешка/12345678.DAT", x);
    write("x.dat", x);
    write("y.dat", y);
    zip("школа 2.zip", {"cp866:ПК 1/12345678.dat=x.dat", "utf8:Школа №3/87654321.dat=y.dat"});
    QVERIFY(QFile::remove(path("x.dat")) && QFile::remove(path("y.dat")));
    const QMap<QString, Snapshot> before = snapshot(m_dir->path());

    const Run run = collect({"in", "школа 2.zip", "-o", "out", "--csv-dialect", "rfc4180"}, locale);
    QCOMPARE(run.exitCode, 0);
    QMap<QString, Snapshot> after = snapshot(m_dir->path());
    after.removeIf([this](const auto &file) { return file.key().startsWith(path("out/")); });
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));

    const QList<QStringList> files = csv("out/files.csv", "rfc4180");
    QCOMPARE(files.first(),
             QStringList({"file_id", "file", "provenance", "name", "size", "status", "copy_of_file",
                          "identical_to_file", "respondent", "findings"}));
    // Files of a folder in name order, a copy's name after the name it
    // copies, then its folders; inputs in their order. The database lists
    // them alike, the copy and the identical answers by file_id too.
    const QString sizeX = QString::number(x.size()), sizeY = QString::number(y.size());
    const QList<QStringList> expected{
        {"1", "in/Белово/Школа 1/11111111.dat", "Белово/Школа 1", "11111111.dat", sizeX, "accepted",
         "", "", "11111111-7D4E1A"},
        {"2", "in/Белово/Школа 1/12345678.dat", "Белово/Школа 1", "12345678.dat", sizeX, "accepted",
         "", "1", "12345678-7D4E1A"},
        {"3", "in/Белово/Школа 1/12345678 - копия.dat", "Белово/Школа 1", "12345678 - копия.dat",
         sizeX, "copy", "2", "", ""},
        {"4", "in/флешка/12345678.DAT", "флешка", "12345678.DAT", sizeX, "copy", "2", "", ""},
        {"5", "школа 2.zip/ПК 1/12345678.dat", "ПК 1", "12345678.dat", sizeX, "copy", "2", "", ""},
        {"6", "школа 2.zip/Школа №3/87654321.dat", "Школа №3", "87654321.dat", sizeY, "accepted",
         "", "", "87654321-FA6475"},
    };
    const QStringList findingCounts{"0", "1", "1", "1", "1", "0"};
    QCOMPARE(files.size(), expected.size() + 1);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(files.at(i + 1), expected.at(i) + QStringList(findingCounts.at(i)));
    QCOMPARE(sql("out/results.sqlite", "SELECT file_id, path, provenance, name, size, status, "
                                       "copy_of, identical_to, respondent FROM files"),
             expected);
    // Each copy and the identical answers say which file they repeat, the
    // respondent of the same answers too.
    const QString copy = "копия файла № 2 (то же имя и те же байты): учтён один раз";
    const QList<QStringList> notes{{"2", "0", "file.identical", "note",
                                    "те же ответы, что в файле № 1 под другим именем: оба учтены"},
                                   {"3", "0", "file.copy", "note", copy},
                                   {"4", "0", "file.copy", "note", copy},
                                   {"5", "0", "file.copy", "note", copy}};
    QCOMPARE(sql("out/results.sqlite", "SELECT * FROM findings WHERE rule LIKE 'file.%'"), notes);
    QList<QStringList> listed;
    for (const QStringList &row : csv("out/findings.csv", "rfc4180")) {
        if (row.value(3).startsWith("file."))
            listed += QStringList{row.at(0)} + row.mid(2);
    }
    QCOMPARE(listed, notes);
    QStringList identical;
    for (const QStringList &row : csv("out/respondents.csv", "rfc4180").mid(1))
        identical += row.at(2) + " " + row.at(10) + " " + row.at(19);
    QCOMPARE(identical, QStringList({"in/Белово/Школа 1/11111111.dat accepted ",
                                     "in/Белово/Школа 1/12345678.dat accepted 1",
                                     "школа 2.zip/Школа №3/87654321.dat accepted "}));
    QVERIFY2(run.out.contains("Найдено файлов: 6\n"), qPrintable(run.out));
    QVERIFY(run.out.contains("  копий (учтены один раз): 3\n"));
    QVERIFY(
        run.out.contains("Респондентов: 3, из них с теми же ответами, что у другого файла: 1\n"));
    QVERIFY(run.out.contains("  анкета 28 «Социальный опыт 6кл Родитель»: 2\n    Белово г.: 2\n"));
}

// Every shape in which a copy arrives is counted once, the original kept as
// the respondent wherever its name sorts; a re-save alone is the respondent.
void TestCollectRun::copyShapes_data()
{
    QTest::addColumn<QStringList>("files"); // NAME=KIND: program, utf8, bom, lf, blank, space
    QTest::addColumn<QStringList>("listed");
    // Builds a row from a copy's name alone: the original and the copy get the same bytes, and the
    // listing must show the original as accepted and the other as its copy.
    const auto shape = [](const char *row, const QString &copy) {
        QTest::newRow(row) << QStringList{"in/12345678.dat=program", copy + "=program"}
                           << QStringList{"in/12345678.dat accepted",
                                          copy.section('=', 0, 0) + " copy"};
    };
    shape("Windows", "in/12345678 - копия.dat");
    shape("Windows, numbered", "in/12345678 - копия (2).dat");
    shape("Windows 10, long dash", "in/12345678 — копия.dat");
    shape("Windows 11, long dash, numbered", "in/12345678 — копия (2).dat");
    shape("short dash", "in/12345678 – копия.dat");
    shape("English Windows", "in/12345678 - Copy.dat");
    shape("number in brackets", "in/12345678 (2).dat");
    // Here the copy's name begins with a word rather than with the digits, so the original is not
    // simply the shorter beginning of it.
    shape("copy before the name", "in/Копия 12345678.dat");
    shape("GNOME", "in/12345678 (copy).dat");
    shape("extension twice", "in/12345678.dat.dat");
    shape("another folder", "in/почта/12345678.DAT");
    // Each kind is what an editor or a transfer may do to the file without changing an answer:
    // another encoding, a byte-order mark, bare line feeds, a blank line or a blank at the end.
    // The bytes differ, so equal bytes alone cannot be the test for a copy.
    for (const char *kind : {"utf8", "bom", "lf", "blank", "space"}) {
        QTest::newRow(qPrintable(QString("re-saved: %1").arg(kind)))
            << QStringList{"in/12345678.dat=program", QString("in/почта/12345678.dat=") + kind}
            << QStringList{"in/12345678.dat accepted", "in/почта/12345678.dat copy"};
    }
    QTest::newRow("re-saved copy's name")
        << QStringList{"in/12345678.dat=program", "in/12345678 - копия.dat=bom"}
        << QStringList{"in/12345678.dat accepted", "in/12345678 - копия.dat copy"};
    // With no original beside it the re-saved file must count as the respondent; the warning does
    // not cost it its place.
    QTest::newRow("re-save alone")
        << QStringList{"in/12345678.dat=utf8"} << QStringList{"in/12345678.dat warnings"};
    // The counterpart to the rows above: a name that looks like a copy does not discard answers
    // that differ.
    QTest::newRow("other answers under a copy's name")
        << QStringList{"in/12345678.dat=program", "in/12345678 (2).dat=other"}
        << QStringList{"in/12345678.dat accepted", "in/12345678 (2).dat accepted"};
}

void TestCollectRun::copyShapes()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, listed);
    const QString text = file28().join("\r\n") + "\r\n";
    // The "other" kind changes the answer to item 1 only. The line ends around the pattern matter:
    // without them "1,1,1" would also match inside the lines of items 11, 21, 31 and 41.
    const QMap<QString, QByteArray> kinds{
        {"program", windows1251(file28())},
        {"utf8", text.toUtf8()},
        {"bom", "\xEF\xBB\xBF" + text.toUtf8()},
        {"lf", windows1251(file28()).replace("\r\n", "\n")},
        {"blank", windows1251(file28()) + "\r\n"},
        {"space", windows1251(file28()) + " "},
        {"other", windows1251(file28()).replace("\r\n1,1,1\r\n", "\r\n1,2,1\r\n")},
    };
    for (const QString &file : files)
        write(file.section('=', 0, 0), kinds.value(file.section('=', 1)));
    const Run run = collect({"in", "-o", "out", "--csv-dialect", "rfc4180"});
    QCOMPARE(run.exitCode, 0);
    // Files are compared as "path status", columns 1 and 5 of files.csv, in the order in which the
    // program lists them.
    QStringList statuses;
    for (const QStringList &row : csv("out/files.csv", "rfc4180").mid(1))
        statuses += row.at(1) + " " + row.at(5);
    QCOMPARE(statuses, listed);
    // Both accepted files and those with warnings are respondents, so the number expected on the
    // terminal is derived from the row instead of being kept beside it.
    const int respondents = listed.filter(QRegularExpression(" (accepted|warnings)$")).size();
    QVERIFY2(run.out.contains(QString("Респондентов: %1").arg(respondents)), qPrintable(run.out));
}

// One query joins an answer to its wording, and the view does, each finding a
// respondent's answers by the key of the table; the long and the wide tables hold
// the same answers in either dialect, a ranking's ranks each in its cell and
// an item left unanswered blank, and the long table joined to the respondents
// and its codebook has every column it had when it carried them itself.
void TestCollectRun::databaseAndTables()
{
    QStringList noComment = file28().mid(0, 48);
    noComment[3] = "8";
    write("in/10000001.dat", windows1251(file10()));
    write("in/10000002.dat", windows1251(noComment));
    QCOMPARE(collect({"in", "-o", "excel"}).exitCode, 0);
    QCOMPARE(collect({"in", "-o", "rfc", "--csv-dialect", "rfc4180", "--formats", "csv"}).exitCode,
             0);
    QVERIFY(!QFile::exists(path("rfc/results.sqlite")));

    const QList<QStringList> joined =
        sql("excel/results.sqlite",
            "SELECT f.name, i.label, i.wording, o.label, a.value, e.text"
            " FROM answers a JOIN respondents r ON r.file_id = a.file_id"
            " JOIN files f ON f.file_id = r.file_id"
            " JOIN items i ON i.code = r.code AND i.item = a.item"
            " JOIN options o ON o.code = r.code AND o.item = a.item AND o.option = a.option"
            " LEFT JOIN entries e ON e.code = r.code AND e.item = a.item AND e.entry = a.entry"
            " WHERE (r.code = 10 AND ((a.item = 1 AND a.option IN (2, 9))"
            "                        OR (a.item = 28 AND a.option = 10)))"
            "    OR (r.code = 28 AND a.item = 1) ORDER BY r.respondent, a.item, a.option");
    QCOMPARE(joined.size(), 4);
    QCOMPARE(joined.at(0).mid(0, 2), QStringList({"10000001.dat", "Вопрос 1."}));
    QCOMPARE(joined.at(0).mid(4), QStringList({"7", "7"}));
    QCOMPARE(joined.at(1).mid(3), QStringList({"другое(указать)", "лего", ""}));
    QCOMPARE(
        joined.at(2).mid(3),
        QStringList(
            {"использование современных образовательных технологий, методов обучения и воспитания",
             "5", "совершенно не важно"}));
    QCOMPARE(joined.at(3),
             QStringList({"10000002.dat", "Вопрос 1.",
                          "Имеет хорошие и прочные знания по всем предметам", "Да", "1", ""}));
    const char *otherText = "SELECT option_text, value, entry_text FROM answer_texts"
                            " WHERE code = 10 AND item = 1 AND option = 9";
    QCOMPARE(sql("excel/results.sqlite", otherText),
             QList<QStringList>({{"другое(указать)", "лего", ""}}));
    // Not a scan of every answer for each respondent, nor of every
    // respondent for one identifier.
    for (const auto &[query, scansRespondents] :
         {std::pair{"SELECT * FROM answer_texts WHERE territory = 40", true},
          {"SELECT a.value FROM respondents r JOIN answers a ON a.file_id = r.file_id"
           " WHERE r.respondent = '10000001-FA6475'",
           false}}) {
        QString plan;
        for (const QStringList &step :
             sql("excel/results.sqlite", QStringLiteral("EXPLAIN QUERY PLAN ") + query))
            plan += step.join(QLatin1Char(' ')) + QLatin1Char('\n');
        QVERIFY2(plan.contains("SEARCH a USING PRIMARY KEY (file_id=?"), qPrintable(plan));
        QVERIFY2(scansRespondents || !plan.contains("SCAN"), qPrintable(plan));
    }

    for (const QString dialect : {"excel", "rfc4180"}) {
        const QString dir = dialect == QLatin1String("excel") ? "excel" : "rfc";
        const QList<QStringList> answers = csv(dir + "/answers.csv", dialect);
        QCOMPARE(answers.first(), QStringList({"respondent", "item", "option", "value", "text"}));
        QCOMPARE(answers.size(), 1 + 61 + 44);
        QCOMPARE(answers.at(2), QStringList({"10000001-FA6475", "1", "2", "7", ""}));
        QCOMPARE(answers.at(61),
                 QStringList({"10000001-FA6475", "35", "1", "1", "Кемерово, Заводский район"}));
        QCOMPARE(answers.at(62).mid(1), QStringList({"1", "1", "1", ""}));
        // Numbers as numbers, so that a reader's join on them needs no conversion.
        QCOMPARE(csvTypes(dir + "/answers.csv", dialect),
                 QList<QStringList>({{"respondent", "object"},
                                     {"item", "int64"},
                                     {"option", "int64"},
                                     {"value", "int64"},
                                     {"text", "object"}}));
        // Joined to the respondents and the codebook, the columns it had before.
        const QList<QStringList> labelled = labelledAnswers(dir, dialect);
        QCOMPARE(labelled.size(), 1 + 61 + 44);
        QCOMPARE(labelled.at(2),
                 QStringList({"10000001-FA6475", "1", "in/10000001.dat", "", "2015-04-01", "10",
                              "1", "40", "ККРМОРФ", "1", "Вопрос 1.", "2",
                              "помогает найти друзей по интересам", "7", "7", ""}));
        QCOMPARE(labelled.at(61).mid(9),
                 QStringList({"35",
                              QString("Вопрос 32. В заключение просим Вас сообщить некоторые "
                                      "данные о себе."),
                              "1", "в городе (каком?)", "1", "", "Кемерово, Заводский район"}));
        QCOMPARE(labelled.at(62).mid(1, 8), QStringList({"2", "in/10000002.dat", "", "2017-03-14",
                                                         "28", "15", "8", "Кемерово г."}));

        const QList<QStringList> wide10 = csv(dir + "/q10.csv", dialect);
        QCOMPARE(wide10.size(), 2);
        const QStringList &header = wide10.first();
        const QStringList &row = wide10.at(1);
        QCOMPARE(header.mid(0, 12), QStringList({"respondent", "file_id", "file", "folder_1",
                                                 "folder_2", "folder_3", "folder_4", "school",
                                                 "date", "school_year", "age_group", "territory"}));
        const auto cell = [&](const char *variable) {
            return row.value(header.indexOf(variable), "no such column");
        };
        QCOMPARE(cell("i1_1"), "8");
        QCOMPARE(cell("i1_8"), "1");
        QCOMPARE(cell("i1_9"), "1");
        QCOMPARE(cell("i1_9_text"), "лего");
        QCOMPARE(cell("i2"), "1");
        QCOMPARE(cell("i3_1"), "1"); // several choices: a tick per option
        QCOMPARE(cell("i3_2"), "0");
        QCOMPARE(cell("i9_5"), "0");
        QCOMPARE(cell("i9_5_text"), "");
        QCOMPARE(cell("i28_10"), "5");
        QCOMPARE(cell("i33_7_text"), "дорого");
        QCOMPARE(cell("i33"), "1"); // a single choice: the option chosen
        QCOMPARE(cell("i35"), "1");
        QCOMPARE(cell("i35_2_text"), "");

        const QList<QStringList> wide28 = csv(dir + "/q28.csv", dialect);
        QCOMPARE(wide28.size(), 2);
        const QStringList &header28 = wide28.first();
        // One variable per statement, the comment and the 11 quality columns.
        QCOMPARE(header28.size(), 12 + 44 + 1 + 11);
        QCOMPARE(wide28.at(1).value(header28.indexOf("i1")), "1");
        QCOMPARE(wide28.at(1).value(header28.indexOf("i45_1_text"), "no such column"), "");

        // The codebooks whole: a variable's name, label, item, kind, option,
        // values and wording; an answer's texts by its keys.
        const QString matrix = "Оцените, пожалуйста, важность каждой из предложенных "
                               "характеристик качественного дополнительного образования:";
        const QString ranking = "В Вашем представлении качественное дополнительное образование "
                                "для  ребенка - это образование, которое:";
        const QString row10 = "использование современных образовательных технологий, методов "
                              "обучения и воспитания";
        const QString values10 = "1=очень важно; 2=важно; 3=в зависимости от ситуации; 4=не "
                                 "важно; 5=совершенно не важно; 6=затрудняюсь ответить; 6 — "
                                 "пропущенное значение в .sav";
        const QList<QStringList> codebook = csv(dir + "/q10-codebook.csv", dialect);
        QCOMPARE(codebook.first(), QStringList({"variable", "label", "item", "item_label", "kind",
                                                "option", "option_text", "values", "wording"}));
        const QList<QStringList> variables{{"i28_10", "Вопрос 25. " + row10 + " — " + matrix, "28",
                                            "Вопрос 25.", "матрица оценок", "10", row10, values10,
                                            matrix},
                                           {"i1_9_text",
                                            "Вопрос 1. другое(указать) (текст) — " + ranking, "1",
                                            "Вопрос 1.", "ранжирование", "9", "другое(указать)",
                                            "текст ответа", ranking},
                                           {"quality_near_respondent",
                                            "Ближайший по ответам респондент той же анкеты", "", "",
                                            "", "", "", "", ""}};
        for (const QStringList &variable : variables)
            QCOMPARE(rowsStarting(codebook, 0, variable.first()), QList<QStringList>{variable});
        QList<QStringList> texts;
        for (const QStringList &row : csv(dir + "/answers-codebook.csv", dialect)) {
            if (row.mid(0, 3) == QStringList({"10", "28", "10"})
                || row.mid(0, 3) == QStringList({"28", "45", "1"}))
                texts += row;
        }
        const QStringList entries{"очень важно",
                                  "важно",
                                  "в зависимости от ситуации",
                                  "не важно",
                                  "совершенно не важно",
                                  "затрудняюсь ответить"};
        QList<QStringList> expectedTexts;
        for (int entry = 1; entry <= 6; ++entry)
            expectedTexts += QStringList{"10",
                                         "28",
                                         "10",
                                         QString::number(entry),
                                         "Вопрос 25.",
                                         row10,
                                         entries.at(entry - 1),
                                         matrix};
        expectedTexts +=
            QStringList{"28", "45", "1", "1", "", "Комментарий:", "", "Замечания и предложения"};
        QCOMPARE(texts, expectedTexts);
    }
}

// Excel's dialect to the byte: the byte-order mark, ";", CR LF, quotes where
// a text holds them, a text that would run as a formula kept as text.
// The database keeps the statuses and severities by their stable English
// names, whatever the other outputs show in Russian.
void TestCollectRun::databaseStatusesAndSeverities()
{
    QStringList twoChoices = file28();
    twoChoices.insert(5, "1,2,1");
    write("in/10000001.dat", windows1251(file28()));
    write("in/10000001 - копия.dat", windows1251(file28()));
    write("in/10000002.dat", windows1251(twoChoices));
    write("in/10000003.dat", windows1251(file28()).replace("\r\n28\r\n", "\r\n15\r\n"));
    write("in/10000004.dat", windows1251(file10()));
    write("in/пусто/readme.txt", "не результат");
    write("broken.zip", "не архив");
    QCOMPARE(collect({"in", "broken.zip", "-o", "out", "--from", "01.01.2016"}).exitCode, 1);
    const QList<QStringList> files =
        sql("out/results.sqlite", "SELECT path, status FROM files ORDER BY path");
    const QList<QStringList> expected{{"broken.zip", "unreadable"},
                                      {"in/10000001 - копия.dat", "copy"},
                                      {"in/10000001.dat", "accepted"},
                                      {"in/10000002.dat", "warnings"},
                                      {"in/10000003.dat", "rejected"},
                                      {"in/10000004.dat", "outside_period"},
                                      {"in/пусто", "no_results"}};
    QCOMPARE(files, expected);
    const QList<QStringList> findings =
        sql("out/results.sqlite",
            "SELECT DISTINCT g.rule, g.severity FROM findings g WHERE g.rule NOT LIKE 'quality.%'"
            " ORDER BY g.rule");
    const QList<QStringList> severities{{"file.copy", "note"},
                                        {"header.code", "error"},
                                        {"input.unreadable", "error"},
                                        {"input.without_results", "warning"},
                                        {"item.single_choice", "warning"}};
    QCOMPARE(findings, severities);
}

void TestCollectRun::excelCsvBytes()
{
    QStringList lines = file28();
    lines.last() = "45,1,=СУММ(A1;B1) \"да\"";
    write("in/20000001.dat", windows1251(lines));
    QCOMPARE(collect({"in", "-o", "out", "--formats", "csv"}).exitCode, 0);

    QByteArray expected = "\xEF\xBB\xBF"
                          "respondent;item;option;value;text\r\n";
    for (int n = 1; n <= 44; ++n)
        expected += QString("20000001-7AAC2A;%1;1;1;\r\n").arg(n).toUtf8();
    expected += QString("20000001-7AAC2A;45;1;1;\"'=СУММ(A1;B1) \"\"да\"\"\"\r\n").toUtf8();
    QFile answers(path("out/answers.csv"));
    QVERIFY(answers.open(QIODevice::ReadOnly));
    QCOMPARE(answers.readAll(), expected);
}

// Whatever the inputs hold: a finding for each, never a file lost, and the
// exit status says so.
void TestCollectRun::badInputs()
{
    write("in/30000001.dat", windows1251(file28()));
    write("in/30000002.dat", windows1251(file28()).replace("\r\n28\r\n", "\r\n15\r\n"));
    write("broken.zip", QByteArray("PK\x03\x04") + " not really an archive");
    write("x.dat", windows1251(file28()));
    zip("in/архив.zip", {"utf8:ПК/30000004.dat=x.dat"}); // an archive inside a folder is read too
    QVERIFY(QFile::remove(path("x.dat")));
    QFile huge(path("in/30000003.dat"));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(17) * 1024 * 1024));
    huge.close();

    // An input that names nothing is a mistyped name: nothing is read or written.
    Run run = collect({"in", "broken.zip", "missing", "-o", "out"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "anketa-collect: missing: нет такого файла или папки\n");
    QCOMPARE(run.out, "");
    QVERIFY(!QFileInfo::exists(path("out")));

    run = collect({"in", "broken.zip", "-o", "out", "--csv-dialect", "rfc4180"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("broken.zip"), qPrintable(run.err));
    const QList<QStringList> files = csv("out/files.csv", "rfc4180");
    QStringList statuses;
    for (const QStringList &row : files.mid(1))
        statuses += row.at(1) + " " + row.at(5);
    QCOMPARE(statuses,
             QStringList({"in/30000001.dat accepted", "in/30000002.dat rejected",
                          "in/30000003.dat rejected", "in/архив.zip/ПК/30000004.dat accepted",
                          "broken.zip unreadable"}));
    const QList<QStringList> findings = csv("out/findings.csv", "rfc4180");
    QCOMPARE(rowsStarting(findings, 0, "2").value(0).mid(2, 3),
             QStringList({"2", "header.code", "error"}));
    QCOMPARE(rowsStarting(findings, 0, "3").value(0).mid(2, 3),
             QStringList({"0", "file.too_large", "error"}));

    run = collect({"in", "-o", "strict", "--strict"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.contains("  отклонено: 2\n"));
    QCOMPARE(collect({"in/30000001.dat", "-o", "one", "--strict"}).exitCode, 0);

    // A pipe, a device and a link to nowhere under a result file's or an
    // archive's name are listed as unreadable, never read.
    QVERIFY(QDir(path(".")).mkpath("odd"));
    QCOMPARE(::mkfifo(QFile::encodeName(path("odd/30000005.dat")).constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/zero", path("odd/30000006.dat")));
    QVERIFY(QFile::link(path("nowhere"), path("odd/30000007.dat")));
    QCOMPARE(::mkfifo(QFile::encodeName(path("odd/архив.zip")).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(path("30000008.dat")).constData(), 0600), 0);
    // Nothing could be read at all: no output is written, and the folder
    // that the run made is gone, so that the corrected run needs no --force.
    run = collect({"odd", "30000008.dat", "-o", "odd-out", "--csv-dialect", "rfc4180"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(!QFileInfo::exists(path("odd-out")));
    QCOMPARE(run.err, "anketa-collect: odd/30000005.dat: не обычный файл: канал или устройство\n"
                      "anketa-collect: odd/30000006.dat: не обычный файл: канал или устройство\n"
                      "anketa-collect: odd/30000007.dat: ссылка в никуда\n"
                      "anketa-collect: odd/архив.zip: не обычный файл: канал или устройство\n"
                      "anketa-collect: 30000008.dat: не обычный файл: канал или устройство\n");
}

// An output directory that holds files is written only with --force, and
// one that cannot be made is a fatal error.
void TestCollectRun::outputDirectory()
{
    write("in/40000001.dat", windows1251(file28()));
    // A file that the program did not write: it must survive both the refusal and the run with
    // --force.
    write("out/notes.txt", "keep");
    Run run = collect({"in", "-o", "out"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("--force"));
    // The refusal comes before anything is written, so the folder still holds nothing but the
    // foreign file.
    QCOMPARE(QDir(path("out")).entryList(QDir::Files), QStringList({"notes.txt"}));

    run = collect({"in", "-o", "out", "--force"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFile::exists(path("out/results.sqlite")));
    QVERIFY(QFile::exists(path("out/notes.txt")));
    // A second run replaces its own outputs, and leaves no wide table of the first.
    write("in/40000002.dat", windows1251(file10()));
    // This run adds the second questionnaire, and with it the q10 files whose removal is tested
    // next.
    QCOMPARE(collect({"in", "-o", "out", "--force"}).exitCode, 0);
    QVERIFY(QFile::exists(path("out/q10.csv")));
    QVERIFY(QFile::exists(path("out/q10.sav")));
    QVERIFY(QFile::exists(path("out/q10.sps")));
    QVERIFY(QFile::remove(path("in/40000002.dat")));
    // Without a respondent of questionnaire 10 its files would be stale. The run has to remove
    // them, including the codebook, and still leave the files of questionnaire 28.
    QCOMPARE(collect({"in", "-o", "out", "--force"}).exitCode, 0);
    QVERIFY(!QFile::exists(path("out/q10.csv")));
    QVERIFY(!QFile::exists(path("out/q10-codebook.csv")));
    QVERIFY(!QFile::exists(path("out/q10.sav")));
    QVERIFY(!QFile::exists(path("out/q10.sps")));
    QVERIFY(QFile::exists(path("out/q28.csv")));
    QVERIFY(QFile::exists(path("out/q28.sav")));
    // One respondent shows that the database was made anew and that the rows of earlier runs were
    // not kept.
    QCOMPARE(sql("out/results.sqlite", "SELECT COUNT(*) FROM respondents").value(0),
             QStringList({"1"}));

    // The parent of this output folder is a regular file, so the folder cannot be created even
    // with full rights.
    run = collect({"in", "-o", "in/40000001.dat/out"});
    QCOMPARE(run.exitCode, 1);
    run = collect({"in", "-o", "x", "--formats", "csv,pdf"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("pdf"));
    // The list holds a separator but no name. It is refused, as an empty selection would mean a
    // run without outputs.
    run = collect({"in", "-o", "x", "--formats", ","});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("--formats не называет ни одного формата"), qPrintable(run.err));
    // Both faulty format lists must be noticed before the output folder is made.
    QVERIFY(!QFileInfo::exists(path("x")));
}

// A run that fails for real (a full disk, a limit on a file's size, a
// folder where an output goes, a kill in the middle), with --force over a
// complete earlier run: the
// earlier outputs are byte for byte as they were, no partial file stands
// under an output's name, and every message is Russian and names its path.
void TestCollectRun::failedRunKeepsEarlierOutputs_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("full disk") << "disk";
    // The system's own failure of a write, for any user.
    QTest::newRow("file size limit") << "limit";
    QTest::newRow("folder in an output's place") << "folder";
    QTest::newRow("killed in the middle") << "kill";
}

void TestCollectRun::failedRunKeepsEarlierOutputs()
{
    QFETCH(QString, failure);
    write("in/50000001.dat", windows1251(file28()));
    const QString collector = COLLECT_PROGRAM;
    QString out = "out";
    Run run;
    QMap<QString, Snapshot> before, after;
    if (failure == "disk") {
        // A small disk of its own, in a mount namespace of its own: the first
        // run fits, then all but 256 KiB of what is left is taken, and the
        // second cannot hold the new outputs beside the old.
        const QString script = "mount -t tmpfs -o size=4m tmpfs disk || exit 77\n"
                               "\"$0\" in -o disk/out >/dev/null || exit 78\n"
                               "cp -a disk/out before\n"
                               "free=$(df --output=avail -k disk | tail -n 1)\n"
                               "head -c $(((free - 256) * 1024)) /dev/zero >disk/filler\n"
                               "cp in/50000001.dat in/50000002.dat\n"
                               "\"$0\" in -o disk/out --force >/dev/null 2>err\n"
                               "echo $? >status\n"
                               "cp -a disk/out after\n";
        QVERIFY(QDir(path(".")).mkpath("disk"));
        QProcess shell;
        shell.setWorkingDirectory(m_dir->path());
        shell.start("unshare",
                    {"--mount", "--propagation", "private", "/bin/sh", "-c", script, collector});
        QVERIFY(shell.waitForFinished(60000));
        if (shell.exitCode() == 77 || shell.exitCode() == 1)
            QSKIP("no tmpfs can be mounted here");
        QCOMPARE(shell.exitCode(), 0);
        QFile status(path("status")), err(path("err"));
        QVERIFY(status.open(QIODevice::ReadOnly) && err.open(QIODevice::ReadOnly));
        run.exitCode = status.readAll().trimmed().toInt();
        run.err = QString::fromUtf8(err.readAll());
        before = snapshot(path("before"));
        after = snapshot(path("after"));
        out = "disk/out";
    } else {
        QCOMPARE(collect({"in", "-o", "out"}).exitCode, 0);
        before = snapshot(path("out"));
        if (failure == "folder") {
            write("in/50000002.dat", windows1251(file10()));
            QVERIFY(QDir(path(".")).mkpath("out/q10.csv"));
            before = snapshot(path("out"));
            run = collect({"in", "-o", "out", "--force"});
        } else if (failure == "limit") {
            write("in/50000002.dat", windows1251(file10()));
            QProcess process;
            process.setWorkingDirectory(m_dir->path());
            process.setChildProcessModifier([] {
                // Ignored, the signal lets the write fail instead of ending the process.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{8192, 8192};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
            process.start(collector, {"in", "-o", "out", "--force"});
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            run.exitCode = process.exitCode();
            run.err = QString::fromUtf8(process.readAllStandardError());
        } else {
            for (int n = 0; n < 4000; ++n)
                write(QString("in/много/%1.dat").arg(60000000 + n), windows1251(file10()));
            // Its temporary files go with its outputs, not to the system's folder.
            QVERIFY(QDir(path(".")).mkpath("tmp"));
            QProcess process;
            process.setWorkingDirectory(m_dir->path());
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("TMPDIR", path("tmp"));
            process.setProcessEnvironment(environment);
            process.start(collector, {"in", "-o", "out", "--force"});
            QVERIFY(process.waitForStarted());
            const auto staged = [this] {
                const QStringList staging =
                    QDir(path("out"))
                        .entryList({".anketa-collect-partial-*"}, QDir::Dirs | QDir::Hidden);
                return staging.size() == 1
                       && QFileInfo::exists(path("out/" + staging.first() + "/answers.csv"));
            };
            QTRY_VERIFY_WITH_TIMEOUT(staged(), 20000);
            QTest::qWait(100);
            QCOMPARE(process.state(), QProcess::Running);
            ::kill(pid_t(process.processId()), SIGKILL);
            QVERIFY(process.waitForFinished());
            QCOMPARE(QDir(path("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
            run.exitCode = 1;
        }
        after = snapshot(path("out"));
    }
    QCOMPARE(run.exitCode, 1);
    const auto inOut = [](const QMap<QString, Snapshot> &files, const QString &root) {
        QMap<QString, Snapshot> outputs;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!it.key().contains("/.anketa-collect-")) // the lock, the staging folder
                outputs.insert(QDir(root).relativeFilePath(it.key()), it.value());
        }
        return outputs;
    };
    const QString root = failure == "disk" ? path("before") : path("out");
    const QMap<QString, Snapshot> kept = inOut(before, root);
    const QMap<QString, Snapshot> left = inOut(after, failure == "disk" ? path("after") : root);
    QVERIFY(kept.contains("results.xlsx") && kept.contains("files.csv"));
    QCOMPARE(left.keys(), kept.keys());
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        QVERIFY2(left.value(it.key()) == it.value(), qPrintable(it.key()));

    if (failure == "kill") {
        // The next run clears what the killed one left.
        QCOMPARE(collect({"in", "-o", "out", "--force"}).exitCode, 0);
        QCOMPARE(QDir(path("out")).entryList({".anketa-collect*"}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
        return;
    }
    QCOMPARE(QDir(path(out)).entryList({".anketa-collect*"}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    // One line: a full disk fails every output, and is said once.
    QVERIFY2(lines.size() == 1, qPrintable(run.err));
    const QString reason = failure == "disk" ? "На диске нет свободного места"
                           : failure == "limit" ? "Превышен допустимый размер файла"
                                                : "на его месте папка";
    for (const QString &line : lines) {
        // An output by its own name, a temporary file by its path.
        QVERIFY2(QRegularExpression("^anketa-collect: Не удалось записать файл (" + out
                                    + "/[a-z0-9.-]+|" + QRegularExpression::escape(path(out))
                                    + "/\\.anketa-collect-partial-\\w{6}/\\.temporary/"
                                      "anketa-collect-\\w+): "
                                    + reason + "$")
                     .match(line)
                     .hasMatch(),
                 qPrintable(run.err));
    }
}

// Files made to hurt the collector: each costs a bounded amount of the
// process's own memory (its peak resident size, as the system counts it),
// gets its line in files.csv and its findings, and the outputs open.
long TestCollectRun::peakMemoryMiB(const QStringList &arguments)
{
    // Uses posix_spawn() and wait4() instead of QProcess, because wait4() reports the usage of
    // exactly the child it waited for. The totals for all children would also take in the Python
    // helpers and earlier runs.
    const QByteArray program = COLLECT_PROGRAM;
    const QByteArray errPath = QFile::encodeName(path("err"));
    // Owns the bytes of the arguments. The pointers gathered next lead into these arrays, so this
    // vector must not change or go away before the child is started.
    std::vector<QByteArray> words{program};
    for (const QString &argument : arguments)
        words.push_back(argument.toUtf8());
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    // Taken by non-const reference: data() has to give a writable pointer into the element itself,
    // not into a temporary copy.
    for (QByteArray &word : words)
        argv.push_back(word.data());
    // The argument list ends with a null pointer, as posix_spawn() requires.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray directory = QFile::encodeName(m_dir->path());
    // Changes the folder in the child alone, so the relative arguments work while this process
    // stays where it is.
    posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The messages go to the file "err", which is emptied at each run; hostileFiles() reads it
    // after the last one.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage
    {};
    // The start error is returned directly and not through errno. A child ended by a signal or
    // with a status above 1 gives -1 as well, so a crash cannot pass for a modest use of memory.
    // Status 1 is allowed because an unreadable input causes it.
    if (spawned != 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) > 1)
        return -1;
    // Linux gives the peak in KiB; the tests reckon in MiB.
    return usage.ru_maxrss / 1024;
}

namespace {

void addHostileColumns()
{
    QTest::addColumn<QString>("make"); // a Python snippet that makes the input "in"
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("finding");  // the rule of file 1's first finding
    QTest::addColumn<int>("findingLines"); // findings.csv lines of file 1 at most
    QTest::addColumn<int>("boundMiB");     // the process's peak resident memory beyond one file's
    QTest::addColumn<QString>("formats");
}

// Python that makes a questionnaire 28's header (h) and its 44 answers (a).
const QString hostileHeader = "h = '14.03.2017\\r\\n28\\r\\n15\\r\\n2\\r\\n'.encode('cp1251'); "
                              "a = ''.join('%d,1,1\\r\\n' % n for n in range(1, 45)).encode(); ";

} // namespace

// Archives whose entries unpack to far more than they hold.
void TestCollectRun::hostileArchives_data()
{
    addHostileColumns();
    QTest::newRow("zip of 8 M empty lines, four entries")
        << "z = zipfile.ZipFile('in/bomb.zip', 'w', zipfile.ZIP_DEFLATED, compresslevel=9); "
           "[z.writestr('ПК/%d.dat' % n, b'\\r\\n' * (8 << 20)) for n in range(1, 5)]; z.close()"
        << QStringList{"in/bomb.zip/ПК/1.dat rejected", "in/bomb.zip/ПК/2.dat rejected",
                       "in/bomb.zip/ПК/3.dat rejected", "in/bomb.zip/ПК/4.dat rejected"}
        << "file.trailing_blank" << 2 << 200 << "";
    QTest::newRow("zip of 8 M empty lines among answers")
        << hostileHeader
               + "z = zipfile.ZipFile('in/bomb.zip', 'w', zipfile.ZIP_DEFLATED); "
                 "z.writestr('1.dat', h + b'\\r\\n' * ((8 << 20) - 1000) + a); z.close()"
        << QStringList{"in/bomb.zip/1.dat rejected"} << "file.too_many_lines" << 1 << 200 << "";
}

void TestCollectRun::hostileArchives()
{
    runOnHostileInput();
}

// Free texts as long as a file may hold, one and several at once.
void TestCollectRun::hostileTexts_data()
{
    addHostileColumns();
    QTest::newRow("text of 16 MiB")
        << hostileHeader
               + "c = b'45,1,'; open('in/1.dat', 'wb').write(h + a + c + "
                 "'ж'.encode('cp1251') * ((16 << 20) - len(h + a + c) - 2) + b'\\r\\n')"
        << QStringList{"in/1.dat accepted"} << "output.cut" << 1 << 450 << "";
    // Four at once, through the outputs that write respondent by respondent.
    QTest::newRow("four texts of 16 MiB")
        << hostileHeader
               + "c = b'45,1,'; t = h + a + c + 'ж'.encode('cp1251') * ((16 << 20) - "
                 "len(h + a + c) - 2) + b'\\r\\n'; "
                 "[open('in/%d.dat' % n, 'wb').write(t) for n in range(1, 5)]"
        << QStringList{"in/1.dat accepted", "in/2.dat accepted", "in/3.dat accepted",
                       "in/4.dat accepted"}
        << "output.cut" << 1 << 600 << "csv,sqlite,xlsx,sav";
}

void TestCollectRun::hostileTexts()
{
    runOnHostileInput();
}

// A finding on every line, and characters that no text holds.
void TestCollectRun::hostileLines_data()
{
    addHostileColumns();
    QTest::newRow("a line of findings on every line")
        << hostileHeader + "open('in/1.dat', 'wb').write(h + b'x\\r\\n' * 300)"
        << QStringList{"in/1.dat rejected"} << "answer.fields" << 51 << 200 << "";
    QTest::newRow("U+FFFF in a text")
        << hostileHeader
               + "open('in/1.dat', 'wb').write(b'\\xef\\xbb\\xbf' + h + a + "
                 "'45,1,а\\uffffб\\ufffe\\r\\n'.encode())"
        << QStringList{"in/1.dat warnings"} << "encoding.bom" << 1 << 200 << "";
}

void TestCollectRun::hostileLines()
{
    runOnHostileInput();
}

// Names that no survey PC gives but a file system holds.
void TestCollectRun::hostileNames_data()
{
    addHostileColumns();
    QTest::newRow("U+FFFF in a name")
        << hostileHeader + "open('in/1\\uffff.dat'.encode(), 'wb').write(h + a)"
        << QStringList{"in/1\uffff.dat accepted"} << "" << 0 << 200 << "";
    QTest::newRow("names in Windows-1251 bytes")
        << hostileHeader
               + "os.makedirs('in/Школа №1'.encode('cp1251')); "
                 "open('in/Школа №1/Ёж.dat'.encode('cp1251'), 'wb').write(h + a)"
        << QStringList{"in/Школа №1/Ёж.dat accepted"} << "" << 0 << 200 << "";
    QTest::newRow("terminal escapes in a name")
        << "os.mkfifo('in/\\x1b]0;взлом\\x07\\x1b[2J.dat')"
        << QStringList{"in/\\x1B]0;взлом\\x07\\x1B[2J.dat unreadable"} << "input.unreadable" << 1
        << 200 << "";
}

void TestCollectRun::hostileNames()
{
    runOnHostileInput();
}

void TestCollectRun::runOnHostileInput()
{
    QFETCH(QString, make);
    QFETCH(QStringList, listed);
    QFETCH(QString, finding);
    QFETCH(int, findingLines);
    QFETCH(int, boundMiB);
    QFETCH(QString, formats);
    QVERIFY(QDir(path(".")).mkpath("in"));
    write("in/ok/90000001.dat", windows1251(file10())); // so that outputs are written
    QProcess python;
    python.setWorkingDirectory(m_dir->path());
    python.start("/usr/bin/python3", {"-c", "import os, zipfile; " + make});
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());

    // The program spawned and waited for here alone, for its own peak memory,
    // against a run of one ordinary file measured in the same way.
    static const long baselineMiB = peakMemoryMiB({"in/ok", "-o", "baseline"});
    const long peakMiB =
        peakMemoryMiB(formats.isEmpty() ? QStringList{"in", "-o", "out", "--csv-dialect", "rfc4180"}
                                        : QStringList{"in", "-o", "out", "--csv-dialect", "rfc4180",
                                                      "--formats", formats});
    qInfo("peak resident memory: %ld MiB, of one ordinary file %ld MiB", peakMiB, baselineMiB);
    QVERIFY(peakMiB > 0 && baselineMiB > 0);
    // Before the bounds the zip of empty lines took 4.4 GB. The sanitizers'
    // own bookkeeping grows with what is allocated.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long Scale = 3;
#else
    constexpr long Scale = 1;
#endif
    QVERIFY2(peakMiB - baselineMiB < Scale * boundMiB,
             qPrintable(QString::number(peakMiB - baselineMiB)));

    QStringList statuses;
    const QList<QStringList> files = csv("out/files.csv", "rfc4180");
    for (const QStringList &row : files.mid(1)) {
        if (!row.at(1).startsWith("in/ok/"))
            statuses += row.at(1) + " " + row.at(5);
    }
    QCOMPARE(statuses, listed);
    // The file's own findings; the quality flags add at most one per flag.
    QList<QStringList> findings = rowsStarting(csv("out/findings.csv", "rfc4180"), 0, "1");
    findings.removeIf([](const QStringList &row) { return row.value(3).startsWith("quality."); });
    QVERIFY2(findings.size() <= findingLines, qPrintable(QString::number(findings.size())));
    if (!finding.isEmpty())
        QCOMPARE(findings.value(0).value(3), finding);

    // Every control character of a name shows on the terminal as itself.
    QFile err(path("err"));
    QVERIFY(err.open(QIODevice::ReadOnly));
    const QByteArray messages = err.readAll();
    for (char c = 1; c < 0x20; ++c)
        QVERIFY2(c == '\n' || !messages.contains(c), messages.constData());
    if (QTest::currentDataTag() == QLatin1String("terminal escapes in a name"))
        QVERIFY2(messages.contains("\\x1B]0;"), messages.constData());

    // The workbook opens where Excel's reader opens it.
    if (!formats.isEmpty())
        return;
    QProcess openpyxl;
    openpyxl.start("/usr/bin/python3",
                   {"-c",
                    "import sys, openpyxl; b = openpyxl.load_workbook(sys.argv[1]); "
                    "print(sum(s.max_row for s in b.worksheets))",
                    path("out/results.xlsx")});
    QVERIFY(openpyxl.waitForFinished(120000));
    QVERIFY2(openpyxl.exitCode() == 0, openpyxl.readAllStandardError().constData());
    // Qt's own removal passes over names that are not UTF-8.
    QCOMPARE(QProcess::execute("/bin/rm", {"-rf", path("in")}), 0);
}

// An output folder that another run holds, or where someone planted links
// under the names of a run's staging folder: the run touches nothing of
// theirs, and nothing outside OUTDIR.
void TestCollectRun::hostileOutputFolder_data()
{
    QTest::addColumn<QString>("plant"); // a Python snippet run in the folder after a first run
    QTest::addColumn<bool>("locked");   // another process holds the folder's lock
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QTest::newRow("locked by another process")
        << "" << true << 1
        << "anketa-collect: папка out занята: в неё сейчас пишет другой запуск anketa-collect; "
           "дождитесь, пока он закончит\n";
    QTest::newRow("links under the staging folders' names")
        << "os.symlink('../victim', 'out/.anketa-collect-partial'); "
           "os.symlink('../victim', 'out/.anketa-collect-partial-abcdef'); "
           "os.symlink('../victim/keep.txt', 'out/.anketa-collect-lock')"
        << false << 1
        << "anketa-collect: в папку out нельзя записать: под именем .anketa-collect-lock в ней "
           "ссылка, а не файл программы\n";
    QTest::newRow("a link under the staging folders' name")
        << "os.symlink('../victim', 'out/.anketa-collect-partial-abcdef'); "
           "os.mkdir('out/.anketa-collect-partial-ghijkl'); "
           "os.symlink('../../victim/keep.txt', 'out/.anketa-collect-partial-ghijkl/answers.csv')"
        << false << 0 << "";
}

void TestCollectRun::hostileOutputFolder()
{
    QFETCH(QString, plant);
    QFETCH(bool, locked);
    QFETCH(int, status);
    QFETCH(QString, err);
    write("in/70000001.dat", windows1251(file28()));
    write("victim/keep.txt", "the analyst's");
    QCOMPARE(collect({"in", "-o", "out"}).exitCode, 0);
    QProcess python;
    python.setWorkingDirectory(m_dir->path());
    if (locked) {
        python.start("/usr/bin/python3",
                     {"-c", "import fcntl, time; f = open('out/.anketa-collect-lock', 'a'); "
                            "fcntl.flock(f, fcntl.LOCK_EX); print('held', flush=True); "
                            "time.sleep(60)"});
        QVERIFY(python.waitForReadyRead(10000));
    } else {
        python.start("/usr/bin/python3", {"-c", "import os; " + plant});
        QVERIFY(python.waitForFinished(10000) && python.exitCode() == 0);
    }
    const QMap<QString, Snapshot> before = snapshot(path("out"));
    const QMap<QString, Snapshot> victim = snapshot(path("victim"));
    write("in/70000002.dat", windows1251(file10()));
    const Run run = collect({"in", "-o", "out", "--force"});
    QCOMPARE(run.exitCode, status);
    QCOMPARE(run.err, err);
    QCOMPARE(snapshot(path("victim")), victim);
    QCOMPARE(QFileInfo(path("out/q10.csv")).exists(), status == 0);
    if (status != 0)
        QCOMPARE(snapshot(path("out")), before);
    if (locked) {
        // Its holder gone, the lock holds no one back.
        python.kill();
        QVERIFY(python.waitForFinished());
        QCOMPARE(collect({"in", "-o", "out", "--force"}).exitCode, 0);
        QVERIFY(QFileInfo::exists(path("out/q10.csv")));
    }
}

// Links among the inputs, and names made to forge the terminal's lines: a
// link is followed only inside the input, a file or folder reached twice is
// listed as the same, and every name shows as text on one line.
void TestCollectRun::linksAndNames_data()
{
    QTest::addColumn<QString>("make");       // a Python snippet beside in/a/1.dat and secret.dat
    QTest::addColumn<QStringList>("listed"); // files.csv: file, status, copy_of_file
    QTest::addColumn<QString>("told");       // a line that the terminal shows
    QTest::newRow("links to a file outside the input")
        << "os.symlink('../../secret.dat', 'in/a/2.dat'); "
           "os.symlink(os.path.abspath('secret.dat'), 'in/a/3.dat')"
        << QStringList{"in/a/1.dat accepted ", "in/a/2.dat unreadable ", "in/a/3.dat unreadable "}
        << "anketa-collect: in/a/2.dat: ссылка ведёт за пределы папки";
    QTest::newRow("a hard link and a link to one file")
        << "os.makedirs('in/b'); os.link('in/a/1.dat', 'in/b/2.dat'); "
           "os.makedirs('in/c'); os.symlink('../a/1.dat', 'in/c/3.dat')"
        << QStringList{"in/a/1.dat accepted ", "in/b/2.dat copy 1", "in/c/3.dat copy 1"}
        << "  копий (учтены один раз): 2";
    QTest::newRow("linked folders: inside, to itself, outside")
        << "os.makedirs('in/d/школа'); shutil.copy('in/a/1.dat', 'in/d/школа/1.dat'); "
           "os.symlink('d/школа', 'in/e'); os.symlink('..', 'in/d/круг'); "
           "os.symlink(os.path.abspath('.'), 'in/f'); "
           "os.makedirs('in/g'); os.symlink('../d/школа', 'in/g/ПК')"
        << QStringList{"in/a/1.dat accepted ", "in/d/круг copy ",  "in/d/школа/1.dat copy 1",
                       "in/e copy ",           "in/f unreadable ", "in/g/ПК copy "}
        << "anketa-collect: in/f: ссылка ведёт за пределы папки";
    QTest::newRow("names that forge lines and formats")
        << "open('in/a/%2 %1\\nНайдено файлов: 99\\u202e.dat', 'wb').write(b'x\\r\\n'); "
           "open('in/a/\\x1b[2J.dat', 'wb').write(b'x\\r\\n')"
        << QStringList{"in/a/\\x1B[2J.dat rejected ",
                       QString("in/a/%2 %1\nНайдено файлов: 99") + QChar(0x202E) + ".dat rejected ",
                       "in/a/1.dat accepted "}
        << "Отклонено файлов: 2 (причины в out/findings.csv). Первые: in/a/\\x1B[2J.dat, in/a/%2 "
           "%1\\x0AНайдено файлов: 99\\u202E.dat";
}

void TestCollectRun::linksAndNames()
{
    QFETCH(QString, make);
    QFETCH(QStringList, listed);
    QFETCH(QString, told);
    write("in/a/1.dat", windows1251(file28()));
    QStringList secret = file28();
    secret.last() = "45,1,секрет";
    write("secret.dat", windows1251(secret));
    QProcess python;
    python.setWorkingDirectory(m_dir->path());
    python.start("/usr/bin/python3", {"-c", "import os, shutil; " + make});
    QVERIFY(python.waitForFinished(10000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());

    const Run run = collect({"in", "-o", "out", "--csv-dialect", "rfc4180"});
    QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err));
    QStringList statuses;
    for (const QStringList &row : csv("out/files.csv", "rfc4180").mid(1))
        statuses += row.at(1) + " " + row.at(5) + " " + row.at(6);
    QCOMPARE(statuses, listed);
    const QStringList lines = (run.out + run.err).split('\n');
    QVERIFY2(lines.contains(told), qPrintable(run.out + run.err));
    // One summary, whatever the names say, and nothing hidden in it.
    QCOMPARE(lines.filter(QRegularExpression("^Найдено файлов")).size(), 1);
    QVERIFY(!QRegularExpression("[\\x00-\\x09\\x0b-\\x1f\\x{202a}-\\x{202e}]")
                 .match(run.out + run.err)
                 .hasMatch());
    // A file outside is never read: its text in no output.
    for (const QString &output : QDir(path("out")).entryList(QDir::Files)) {
        QFile file(path("out/" + output));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("секрет"), qPrintable(output));
    }
}

// Entries of a zip that libarchive reads with a warning: a name that the
// zip's UTF-8 mark misnames comes without any name, the data of an entry
// whose checksum is wrong without its bytes. Each is listed as unreadable
// with its reason, in Russian on the terminal too, and the zip's other
// entry is read, under the C locale as under the Russian one.
void TestCollectRun::archiveEntriesNotRead_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("entry");  // "flagged", or "checksum": the first entry's fault
    QTest::addColumn<QString>("listed"); // files.csv: the first entry's file and status
    QTest::addColumn<QString>("reason");
    const QString misnamed = "in/школа.zip/[файл № 1 в архиве]";
    const QString nameReason =
        "имя файла в архиве не читается: оно записано не в той кодировке, что указана в архиве";
    const QString damaged = "файл архива нельзя прочитать: архив повреждён или обрезан";
    for (const char *locale : {"C", "ru_RU.UTF-8"}) {
        QTest::addRow("UTF-8 mark over Windows-1251 bytes, %s", locale)
            << locale << "flagged" << misnamed << nameReason;
        QTest::addRow("a wrong checksum, %s", locale) << locale << "checksum"
                                                      << "in/школа.zip/ПК/1.dat" << damaged;
    }
}

void TestCollectRun::archiveEntriesNotRead()
{
    QFETCH(QString, locale);
    QFETCH(QString, entry);
    QFETCH(QString, listed);
    QFETCH(QString, reason);
    write("x.dat", windows1251(file28()));
    write("y.dat", windows1251(file10()));
    QVERIFY(QDir(path(".")).mkpath("in"));
    if (entry == "flagged") {
        zip("in/школа.zip", {"flagged:\\xcf\\xca/1.dat=x.dat", "utf8:2.dat=y.dat"});
    } else {
        // Its checksum, in the local header and in the central directory, made wrong.
        QProcess python;
        python.setWorkingDirectory(m_dir->path());
        python.start("/usr/bin/python3",
                     {"-c", "import zipfile; z = zipfile.ZipFile('in/школа.zip', 'w', "
                            "zipfile.ZIP_DEFLATED); z.write('x.dat', 'ПК/1.dat'); "
                            "z.write('y.dat', '2.dat'); z.close(); "
                            "b = bytearray(open('in/школа.zip', 'rb').read()); b[14] ^= 0xFF; "
                            "c = b.find(b'PK\\x01\\x02'); b[c + 16] ^= 0xFF; "
                            "open('in/школа.zip', 'wb').write(b)"});
        QVERIFY(python.waitForFinished(30000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    }
    const Run run = collect({"in", "-o", "out", "--csv-dialect", "rfc4180"}, locale);
    QCOMPARE(run.exitCode, 1);
    QStringList statuses;
    const QList<QStringList> files = csv("out/files.csv", "rfc4180");
    for (const QStringList &row : files.mid(1))
        statuses += row.at(1) + " " + row.at(5);
    QCOMPARE(statuses, QStringList({listed + " unreadable", "in/школа.zip/2.dat accepted"}));
    QCOMPARE(rowsStarting(csv("out/findings.csv", "rfc4180"), 0, "1"),
             QList<QStringList>({{"1", listed, "0", "input.unreadable", "error", reason}}));
    QCOMPARE(run.err, "anketa-collect: " + listed + ": " + reason + "\n");
    QVERIFY2(run.out.contains("  не прочитано: 1\n"), qPrintable(run.out));
}

// The exit status for scripts, and what the terminal tells the analyst to
// do next, by what the inputs held.
void TestCollectRun::exitStatus_data()
{
    QTest::addColumn<QStringList>("inputs"); // files written (NAME=KIND) or named (NAME)
    QTest::addColumn<bool>("strict");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("told"); // lines the terminal shows after the counts
    // The counts end with the period of the questionnaires read, and the
    // quality flags follow them.
    const QString period = "Период анкетирования: 14.03.2017 — 14.03.2017";
    const QString quality = "Качество данных:";
    const QString written = "Результаты записаны в папку out";
    const QString rejected = "Отклонено файлов: 1 (причины в out/findings.csv). Первые: in/2.dat";
    for (const bool strict : {false, true}) {
        const char *mode = strict ? ", --strict" : "";
        QTest::newRow(qPrintable(QString("all accepted%1").arg(mode)))
            << QStringList{"in/1.dat=good"} << strict << 0 << QStringList{period, quality, written};
        QTest::newRow(qPrintable(QString("one rejected%1").arg(mode)))
            << QStringList{"in/1.dat=good", "in/2.dat=bad"} << strict << (strict ? 2 : 0)
            << QStringList{period, quality, written, rejected};
        QTest::newRow(qPrintable(QString("an input unreadable%1").arg(mode)))
            << QStringList{"in/1.dat=good", "broken.zip=text"} << strict << 1
            << QStringList{period, quality, written};
        QTest::newRow(qPrintable(QString("rejected and unreadable%1").arg(mode)))
            << QStringList{"in/1.dat=good", "in/2.dat=bad", "broken.zip=text"} << strict << 1
            << QStringList{period, quality, written, rejected};
        QTest::newRow(qPrintable(QString("an input missing%1").arg(mode)))
            << QStringList{"in/1.dat=good", "missing"} << strict << 1 << QStringList{};
        QTest::newRow(qPrintable(QString("a folder without results%1").arg(mode)))
            << QStringList{"in/1.dat=good", "in/пусто/readme.txt=text"} << strict << 1
            << QStringList{period, quality, written, "Нет ни одного файла результатов в: in/пусто"};
        QTest::newRow(qPrintable(QString("nothing readable%1").arg(mode)))
            << QStringList{"broken.zip=text"} << strict << 1
            << QStringList{"Ни один файл не прочитан: результаты не записаны."};
    }
    QTest::newRow("an incomplete questionnaire")
        << QStringList{"in/1.dat=incomplete"} << false << 0
        << QStringList{period, quality, written,
                       "Неполных анкет (учтены, пропущены вопросы): 1 (какие вопросы, "
                       "в out/findings.csv)"};
}

void TestCollectRun::exitStatus()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, strict);
    QFETCH(int, status);
    QFETCH(QStringList, told);
    QStringList arguments;
    for (const QString &input : inputs) {
        const QString name = input.section('=', 0, 0);
        // For an input without "=" the kind is empty: no file is written, but the name still goes
        // on the command line as a missing input.
        const QString kind = input.section('=', 1);
        if (kind == "good")
            write(name, windows1251(file28()));
        else if (kind == "bad")
            write(name, windows1251(file28()).replace("\r\n28\r\n", "\r\n15\r\n"));
        else if (kind == "incomplete")
            write(name, windows1251(file28().mid(0, 10)));
        else if (kind == "text")
            write(name, "не результат");
        const QString top = name.section('/', 0, 0);
        // Only the first part of a path is passed, and once, so "in/1.dat" and "in/2.dat" together
        // give the single argument "in".
        if (!arguments.contains(top))
            arguments += top;
    }
    arguments += {"-o", "out"};
    if (strict)
        arguments += "--strict";
    const Run run = collect(arguments);
    QCOMPARE(run.exitCode, status);
    // Cuts off everything up to the line with the number of respondents, and then the rest of that
    // line.
    const QString after = run.out.section("\nРеспондентов: ", 1).section('\n', 1);
    QStringList lines = after.split('\n', Qt::SkipEmptyParts);
    // Indented lines are details below a heading, such as the counts per territory, and would tie
    // the rows to the contents of the files.
    lines.removeIf([](const QString &line) { return line.startsWith("  "); });
    QCOMPARE(lines, told);
    // Ties the message to the fact: the outputs exist exactly when the terminal says that they
    // were written.
    QCOMPARE(QFileInfo::exists(path("out/files.csv")),
             told.contains("Результаты записаны в папку out"));
}

// A period holds its first and its last day, and neither the day before
// nor the day after, whether --from and --to or --school-year give it.
void TestCollectRun::periodEdges_data()
{
    QTest::addColumn<QStringList>("period");
    QTest::newRow("--from and --to") << QStringList{"--from", "01.09.2016", "--to", "2017-08-31"};
    QTest::newRow("--school-year") << QStringList{"--school-year", "2016/2017"};
}

void TestCollectRun::periodEdges()
{
    QFETCH(QStringList, period);
    const QStringList dates{"31.08.2016", "01.09.2016", "31.08.2017", "01.09.2017"};
    for (int n = 0; n < dates.size(); ++n) {
        QStringList lines = file28();
        lines[0] = dates.at(n);
        write(QString("in/%1.dat").arg(n + 1), windows1251(lines));
    }
    const Run run = collect(QStringList{"in", "-o", "out", "--csv-dialect", "rfc4180"} + period);
    QCOMPARE(run.exitCode, 0);
    QStringList statuses;
    for (const QStringList &row : csv("out/files.csv", "rfc4180").mid(1))
        statuses += row.at(1) + " " + row.at(5);
    QCOMPARE(statuses, QStringList({"in/1.dat outside_period", "in/2.dat accepted",
                                    "in/3.dat accepted", "in/4.dat outside_period"}));
    QVERIFY2(run.out.contains("  вне периода --from/--to (не учтены): 2\n"), qPrintable(run.out));
    QVERIFY2(run.out.contains("\nПериод анкетирования: 01.09.2016 — 31.08.2017\n"),
             qPrintable(run.out));
}

void TestCollectRun::findingsWhereTheyAreWritten_data()
{
    QTest::addColumn<QString>("formats");
    QTest::addColumn<QString>("where"); // the findings, as the terminal points to them
    QTest::newRow("every format") << "sqlite,csv,xlsx,sav,html"
                                  << "в out/findings.csv";
    QTest::newRow("the database and the workbook") << "xlsx,sqlite"
                                                   << "в таблице findings базы out/results.sqlite";
    QTest::newRow("the workbook") << "xlsx"
                                  << "на листе «Замечания проверки» книги out/results.xlsx";
    QTest::newRow("the report alone") << "html"
                                      << "";
}

// The terminal points to the findings, of the rejected files and of the
// incomplete questionnaires, in an output that was written.
void TestCollectRun::findingsWhereTheyAreWritten()
{
    QFETCH(QString, formats);
    QFETCH(QString, where);
    write("in/1.dat", windows1251(file28()));
    write("in/2.dat", windows1251(file28()).replace("\r\n28\r\n", "\r\n15\r\n"));
    write("in/3.dat", windows1251(file28().mid(0, 10)));
    const Run run = collect({"in", "-o", "out", "--formats", formats});
    QCOMPARE(run.exitCode, 0);
    const QString rejected = where.isEmpty() ? where : " (причины " + where + ")";
    const QString incomplete = where.isEmpty() ? where : " (какие вопросы, " + where + ")";
    QVERIFY2(run.out.contains("\nОтклонено файлов: 1" + rejected + ". Первые: in/2.dat\n"),
             qPrintable(run.out));
    QVERIFY2(run.out.contains("\nНеполных анкет (учтены, пропущены вопросы): 1" + incomplete
                              + "\n"),
             qPrintable(run.out));
}

namespace {

// Respondents the screens would not have let pass, or not in full, by a
// name; and a file rejected.
QMap<QString, QStringList> leftShapes()
{
    const auto without = [](QStringList lines, const QString &gone) {
        lines.removeAll(gone);
        return lines;
    };
    const auto with = [](QStringList lines, const QString &after, const QString &line) {
        lines.insert(lines.indexOf(after) + 1, line);
        return lines;
    };
    const auto replaced = [](QStringList lines, const QString &line, const QString &by) {
        lines[lines.indexOf(line)] = by;
        return lines;
    };
    return {{"cut short", file28().mid(0, 10)},
            {"a statement left out", without(file28(), "7,1,1")},
            {"both parts of a pair empty", without(without(file10(), "9,1,1"), "10,2,1")},
            {"two choices on one item", with(file28(), "1,1,1", "1,2,1")},
            {"four of at most three", with(file10(), "3,4,1", "3,5,1")},
            {"the first option with another", with(file10(), "22,1,1", "22,2,1")},
            {"a matrix list left empty", without(file10(), "28,16,5")},
            {"a rank given twice", replaced(file10(), "1,2,7", "1,2,8")},
            {"cut short and rejected", replaced(file28().mid(0, 10), "28", "15")}};
}

} // namespace

void TestCollectRun::incompleteAsTheQualityFlagCountsIt_data()
{
    QTest::addColumn<QStringList>("files"); // NAME=SHAPE, of leftShapes()
    QTest::addColumn<int>("incomplete");
    const QStringList incomplete{"cut short", "a statement left out", "both parts of a pair empty"};
    for (const QString &shape : leftShapes().keys()) {
        if (shape != "cut short and rejected")
            QTest::newRow(qPrintable(shape))
                << QStringList{"in/1.dat=" + shape} << int(incomplete.contains(shape));
    }
    QTest::newRow("a rejected file cut short beside a respondent")
        << QStringList{"in/1.dat=cut short and rejected", "in/2.dat=two choices on one item"} << 0;
    QTest::newRow("an incomplete file and its copy")
        << QStringList{"in/1.dat=cut short", "in/1 - копия.dat=cut short"} << 1;
    QTest::newRow("two incomplete beside one with a warning")
        << QStringList{"in/1.dat=cut short", "in/2.dat=both parts of a pair empty",
                       "in/3.dat=two choices on one item"}
        << 2;
}

// The terminal's count of incomplete questionnaires is the quality flag's,
// as the summary and respondents.csv give it: items left unanswered that
// the screens ask for, not any answer the screens would have refused; each
// respondent once, a rejected file never.
void TestCollectRun::incompleteAsTheQualityFlagCountsIt()
{
    QFETCH(QStringList, files);
    QFETCH(int, incomplete);
    for (const QString &file : files)
        write(file.section('=', 0, 0), windows1251(leftShapes().value(file.section('=', 1))));
    const Run run = collect({"in", "-o", "out"});
    QCOMPARE(run.exitCode, 0);
    const QString told = "Неполных анкет (учтены, пропущены вопросы): ";
    const int at = run.out.indexOf(told);
    const int counted = at < 0 ? 0 : run.out.mid(at + told.size()).section(' ', 0, 0).toInt();
    QCOMPARE(counted, incomplete);
    QVERIFY2(run.out.contains(QString("  Анкета не заполнена до конца (quality.incomplete): %1\n")
                                  .arg(incomplete)),
             qPrintable(run.out));
    int flagged = 0;
    const QList<QStringList> respondents = csv("out/respondents.csv", "excel");
    for (const QStringList &row : respondents.mid(1))
        flagged += row.value(respondents.first().indexOf("quality_incomplete")).toInt();
    QCOMPARE(flagged, incomplete);
}

// A folder added to the inputs, sorted before the others, renumbers no
// respondent: each keeps the identifier that its file gives it.
void TestCollectRun::identifiersHoldWhenAFolderIsAdded()
{
    QStringList other = file28();
    // Index 4 is the first answer line, so this respondent differs from the usual one in item 1
    // alone.
    other[4] = "1,2,1";
    write("in/Белово/12345678.dat", windows1251(file28()));
    write("in/Белово/12345679.dat", windows1251(file10()));
    // The same file name as in the parent folder with other answers: two respondents, told apart
    // by the digest in the identifier.
    write("in/Белово/ПК 2/12345678.dat", windows1251(other));
    // Maps each file's path to its identifier. The path is the key because file_id may shift when
    // inputs are added, while the identifier must not.
    const auto identifiers = [this](const QString &out) {
        QMap<QString, QString> byFile;
        for (const QStringList &row : csv(out + "/respondents.csv", "rfc4180").mid(1))
            byFile.insert(row.at(2), row.at(0));
        return byFile;
    };
    QCOMPARE(collect({"in", "-o", "first", "--csv-dialect", "rfc4180"}).exitCode, 0);
    const QMap<QString, QString> first = identifiers("first");
    const QMap<QString, QString> expected{{"in/Белово/12345678.dat", "12345678-7D4E1A"},
                                          {"in/Белово/12345679.dat", "12345679-FA6475"},
                                          {"in/Белово/ПК 2/12345678.dat", "12345678-04DC2F"}};
    QCOMPARE(first, expected);

    // The new folder sorts before "Белово", so the files that were there move down by one number.
    // It holds the same answers as the one in "ПК 2" under another name.
    write("in/Анжеро-Судженск/12345670.dat", windows1251(other));
    QCOMPARE(collect({"in", "-o", "second", "--csv-dialect", "rfc4180"}).exitCode, 0);
    const QMap<QString, QString> second = identifiers("second");
    QCOMPARE(second.size(), 4);
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        QCOMPARE(second.value(it.key()), it.value());
    // Equal answers give the same digest part, 04DC2F, and the name in front keeps the two
    // respondents apart.
    QCOMPARE(second.value("in/Анжеро-Судженск/12345670.dat"), "12345670-04DC2F");
    // The answers in the database have to be found by the same identifiers as in the CSV file.
    QCOMPARE(sql("second/results.sqlite",
                 "SELECT COUNT(DISTINCT respondent) FROM answers WHERE respondent IN "
                 "('12345678-7D4E1A', '12345679-FA6475', '12345678-04DC2F')")
                 .value(0),
             QStringList({"3"}));
}

// Two respondents of one name whose lines' digests share their first six
// hex digits (the comments found by a search) stay two: the later one's
// identifier is suffixed, and the database, keyed by it, takes both.
void TestCollectRun::identifiersOfOneNameAndDigestPrefix()
{
    // The last line of this fixture is the comment, the only thing in which the two differ.
    // Changing any other line of file28() would change both digests, and new comments that collide
    // would have to be found.
    QStringList first = file28();
    QStringList second = file28();
    first.last() = "45,1,Ответ 971";
    second.last() = "45,1,Ответ 5135";
    write("in/ПК 1/12345678.dat", windows1251(first));
    write("in/ПК 2/12345678.dat", windows1251(second));
    const Run run = collect({"in", "-o", "out", "--csv-dialect", "rfc4180"});
    // A clash of identifiers must not break the writing of the database, so the message is printed
    // if the run fails.
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QMap<QString, QString> byFile;
    for (const QStringList &row : csv("out/respondents.csv", "rfc4180").mid(1))
        byFile.insert(row.at(2), row.at(0));
    // The first file in order keeps the plain identifier and the second gets "-2".
    const QMap<QString, QString> expected{{"in/ПК 1/12345678.dat", "12345678-C4F105"},
                                          {"in/ПК 2/12345678.dat", "12345678-C4F105-2"}};
    QCOMPARE(byFile, expected);
    // Counted in the answers and not in the respondents, to show that each one's answers went in
    // under its own key.
    QCOMPARE(sql("out/results.sqlite", "SELECT COUNT(DISTINCT respondent) FROM answers").value(0),
             QStringList({"2"}));
}

QTEST_GUILESS_MAIN(TestCollectRun)
#include "tst_collect_run.moc"
