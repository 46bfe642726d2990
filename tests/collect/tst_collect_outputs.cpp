/*
 * Runs the collect program on small survey trees written into a temporary folder and checks what
 * it leaves there, using the programs that open such files. Answer lines are built by respondent28
 * and respondent10, encoded by windows1251 and saved by write; collect then runs the program, and
 * read, readBack or pspp bring its outputs back as JSON or text, which cellsOf and rowsOf flatten
 * into strings to compare. initTestCase makes one run into "out" and parses its workbook, report
 * and long table into members, which the table-driven tests share without changing them. Most
 * later tests build input and output folders of their own beside it in m_dir, so folder names must
 * not clash. A reader script that fails shows up as an empty result.
 */
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// The workbook, the SPSS data, the report and the long table of a small
// survey, read back by the programs their users open them with: openpyxl,
// PSPP, Chromium and pandas.
class TestCollectOutputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here, initTestCase before the rest; if
    // it fails, the tests after it are not run. A slot whose name ends in _data fills the table
    // for the test of the same name, which then runs once per row.
    void initTestCase();
    void workbookSheets();
    void tablesWhole_data();
    void tablesWhole();
    void workbookCells_data();
    void workbookCells();
    void workbookFrequencies_data();
    void workbookFrequencies();
    void longTable_data();
    void longTable();
    void spss_data();
    void spss();
    void spssLongText();
    void longCommentCut();
    void textsThatNameOutputs_data();
    void textsThatNameOutputs();
    void excludedFromOutputsWritten_data();
    void excludedFromOutputsWritten();
    void reportTables_data();
    void reportTables();
    void reportComments();
    void reportInBrowser();
    void crossTables();
    void waves();
    void regionalSurvey();
    void folderLevels();
    void hostileFolderName();
    void markupInFolderNames();
    void badLayoutOptions_data();
    void badLayoutOptions();
    void outputThatCannotBeWritten();

private:
    // What one run of the program left behind. collect fills it by position, so the order exit
    // code, error output, standard output has to stay in step with the return statement there.
    struct Run
    {
        // Stays -1 when the program did not finish in time, so that a hang cannot pass a check for
        // exit code 0 or 1.
        int exitCode = -1;
        QString err;
        QString out;
    };
    // Relative paths in the arguments are taken from m_dir, and the outputs repeat them in that
    // form, as in "in/копия/10000001.dat". The locale is put into LC_ALL; crossTables,
    // regionalSurvey and badLayoutOptions pass ru_RU.UTF-8, the others run under the default.
    Run collect(const QStringList &arguments, const QString &locale = QStringLiteral("C.UTF-8"));
    // The kind is "workbook", "report" or "printed". The first two need just the output's path;
    // "printed" also takes the PDF made from the page. An empty object means that the reader
    // failed.
    QJsonObject read(const QString &kind, const QString &path, const QString &pdf = {});
    // The first argument is the reader's mode, the second the file. The modes differ in what
    // surrounds the data: "csv" and "query" give the column names as the first row, "sql" gives
    // bare rows, and "excel" adds the column types as a last row. A caller has to skip or remove
    // these itself.
    QJsonArray readBack(const QStringList &arguments);
    QString printToPdf(const QString &page);
    // The folder is relative to m_dir and becomes PSPP's working directory, so a syntax can say
    // GET FILE='q28.sav' without a path. The default is the output of initTestCase's run.
    QString pspp(const QString &syntax, const QString &folder = QStringLiteral("out"));
    // A path in the shared run's output; an empty name gives the folder itself with a trailing
    // slash. Some tests have a local variable called out for a folder of their own, which hides
    // this method there.
    QString out(const QString &name) const { return m_dir.filePath(QStringLiteral("out/") + name); }

    // Holds the inputs, outputs and scratch files of the whole test class and is removed with the
    // object. Names in use at its top level include check.sps, check.csv, texts.csv, long.sps,
    // long.csv, report.png and x.dat besides the tests' folders; a new test needs names of its
    // own, or it meets what an earlier one left.
    QTemporaryDir m_dir;
    // "names" lists the sheets in workbook order and "sheets" maps a name to its "rows", "charts"
    // and "print" settings. A cell in "rows" is a pair: the value, then openpyxl's type letter.
    QJsonObject m_workbook;
    // "tables" and "classes" are parallel arrays: the class at position n belongs to the table at
    // position n. "paragraphs" maps a class to the texts of its paragraphs; title, comments,
    // elements, links and meta are kept apart.
    QJsonObject m_report;
    QJsonArray m_longTable; // answers.csv joined to respondents.csv and its codebook
};

namespace {

// A free text of several hundred Cyrillic letters, commas and a "?" that
// stands for a character the code page lacks.
QString longText()
{
    // The opening has 15 characters and the repeated phrase 30, ending in a comma and a blank. The
    // loop stops after 20 rounds at 15 + 20 × 30 = 615 characters. reportComments counts on both
    // lengths for the place of its cut, and spssLongText trims the blank at the end, so a change
    // of wording has to be carried there.
    QString text = QStringLiteral("Длинный отзыв, ");
    while (text.size() < 600)
        text += QStringLiteral("учитель объясняет хорошо? да, ");
    return text;
}

// Starts with "=", which a spreadsheet would run as a formula. The workbook is expected to hold it
// unchanged with the type "s", the CSV in Excel's dialect with an apostrophe in front.
const QString Formula = QStringLiteral("=СУММ(A1:A9)");
// Markup, and a percent sign before a digit that no text formatting may take for its own.
const QString Markup =
    QStringLiteral("<script>alert(1)</script> & <b>жирный</b>, довольны на 100%1");

QStringList header(const char *date, int code, int ageGroup, int territory)
{
    return {QString::fromLatin1(date), QString::number(code), QString::number(ageGroup),
            QString::number(territory)};
}

// Questionnaire 28: 44 single-choice items and the closing comment.
QStringList respondent28(int firstOption, int otherOptions, int territory, const QString &comment)
{
    // The file comes to 49 lines: 4 of the header, 44 choices and the comment. The date and age
    // group are fixed here, so a test that needs another date replaces the first line afterwards,
    // as dated28 does.
    QStringList lines = header("14.03.2017", 28, 15, territory);
    // An answer line is "item,option,value". The first item has an option of its own, so that its
    // tables tell respondents apart while the other 43 stay alike. With options 3 and 2 the
    // largest share of one answer is 43 of 44, the 98 percent expected in the quality columns.
    lines += QStringLiteral("1,%1,1").arg(firstOption);
    for (int n = 2; n <= 44; ++n)
        lines += QStringLiteral("%1,%2,1").arg(n).arg(otherOptions);
    // The text is joined with + and not passed through arg, so the "%1" in Markup is never taken
    // for a placeholder. The comment is the rest of the line after the second comma and is written
    // without quoting.
    lines += QStringLiteral("45,1,") + comment;
    return lines;
}

// Questionnaire 10: a ranking with a free-text option, at most three, а/б
// pairs, the first option excluding the others, a matrix of 16 lists.
QStringList respondent10(bool reversedRanks, int scale, const QString &place)
{
    // Age group 1 and territory 40 are fixed for this questionnaire, so its two respondents meet
    // in one territory. They differ in the ranks, the ticks of item 3, item 9, the matrix, the
    // reason at item 33 and the closing text.
    QStringList lines = header("01.04.2015", 10, 1, 40);
    // Reversed ranks run 8, 7 … 1 over the eight options, plain ones 1, 2 … 8. Taken together the
    // two respondents give any option the mean (9 - k + k) / 2 = 4.5, which is the mean rank
    // expected in the report.
    for (int k = 1; k <= 8; ++k)
        lines += QStringLiteral("1,%1,%2").arg(k).arg(reversedRanks ? 9 - k : k);
    // The flag also chooses who writes the free texts: this respondent adds an answer of his own
    // to the ranking and to item 3, and later a reason at item 33. The text "лего" occurs in his
    // file alone and serves workbookCells as the key for finding his row.
    if (reversedRanks) {
        lines += QStringLiteral("1,9,лего");
        lines += {QStringLiteral("2,1,1"), QStringLiteral("3,1,1"), QStringLiteral("3,4,1"),
                  QStringLiteral("3,9,шахматы")};
    } else {
        // Item 3 has option 2 here and options 1, 4 and 9 in the other file. Since the other
        // respondent did answer the item, his unticked option 2 is expected as 0, not as an empty
        // cell.
        lines += {QStringLiteral("2,1,1"), QStringLiteral("3,2,1")};
    }
    // The а part of a pair may be left out when the б part is answered.
    if (!reversedRanks)
        lines += QStringLiteral("9,1,1");
    for (const char *line :
         {"4,2,1",  "5,1,1",  "6,1,1",  "7,1,1",  "8,1,1",  "10,2,1", "11,1,1", "12,1,1",
          "13,1,1", "14,1,1", "15,1,1", "16,1,1", "17,1,1", "18,1,1", "19,1,1", "20,1,1",
          "21,1,1", "22,1,1", "23,1,1", "24,1,1", "25,1,1", "26,1,1", "27,1,1"})
        lines += QString::fromLatin1(line);
    // Rating k is k % scale + 1. Scale 6 gives row 5 the rating 6 and scale 5 gives it 1, while
    // rows 1 to 4 get 2, 3, 4 and 5 under both. Over 16 rows the commonest rating occurs 3 times
    // with scale 6 and 4 times with scale 5: the 19 and 25 percent expected in the quality
    // columns.
    for (int k = 1; k <= 16; ++k)
        lines += QStringLiteral("28,%1,%2").arg(k).arg(k % scale + 1);
    for (const char *line : {"29,1,1", "30,1,1", "31,1,1", "32,1,1", "33,1,1"})
        lines += QString::fromLatin1(line);
    // A reason beside the single choice: a comment on it, not a category.
    if (reversedRanks)
        lines += QStringLiteral("33,7,дорого");
    // The closing text, like the comment of questionnaire 28, is all that follows the second
    // comma; longText holds many commas and is expected back whole.
    lines += {QStringLiteral("34,1,1"), QStringLiteral("35,1,") + place};
    return lines;
}

QByteArray windows1251(const QStringList &lines)
{
    // A code page beyond the Unicode ones and Latin-1 is served to QStringEncoder by ICU or the
    // system, so the Qt in use has to support this name.
    QStringEncoder encoder("windows-1251");
    // The lines end in CR LF, the last one too; regionalSurvey counts these pairs to cut a file at
    // a line end. encode returns a lazy object that refers to the encoder and the joined string,
    // and it becomes a byte array in this statement, while both still exist.
    return encoder.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Creates the folders above the file and replaces a file that is there. QVERIFY returns from the
// function it stands in, so a failure here marks the running test as failed but the caller goes on
// to its next statement.
void write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    // The file is closed, and its buffer written out, when the object goes out of scope at the
    // end; the program under test can read it as soon as write has returned.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Empty when no such program is on PATH. reportInBrowser turns that into a failure with a hint at
// the install script.
QString chromium()
{
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

// The cells of a sheet as text: numbers without a needless ".0", dates as dd.mm.yyyy.
QList<QStringList> cellsOf(const QJsonObject &sheet)
{
    // Takes one sheet as read returns it. A sheet that is not in the workbook arrives as an empty
    // object and gives an empty list, so a misspelt name shows as a missing row or a wrong size in
    // the caller.
    QList<QStringList> rows;
    for (const QJsonValue row : sheet.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue cell : row.toArray()) {
            // The pair's second element, the type, is dropped here; workbookCells goes back to the
            // raw rows when it has to compare it.
            const QJsonValue value = cell.toArray().at(0);
            // Twelve significant digits turn 2.0 into "2" and a third into "0.333333333333", the
            // form in which the expected shares are written. An empty cell is not a string, so
            // toString gives an empty text for it.
            if (value.isDouble())
                cells += QString::number(value.toDouble(), 'g', 12);
            else
                cells += value.toString();
        }
        rows += cells;
    }
    return rows;
}

// Questionnaire 28 of a date and territory: the first item's option, and
// another for the 43 statements after it.
QByteArray dated28(const char *date, int territory, int first, int others)
{
    // The parameters are in another order than those of respondent28: here the territory comes
    // before the two options, there after them. Both are plain integers, so the compiler does not
    // notice an exchange.
    QStringList lines = respondent28(first, others, territory, QStringLiteral("нет"));
    // Just the date line changes, and a date keeps its ten characters, so files with different
    // dates still have the same size.
    lines[0] = QString::fromLatin1(date);
    return windows1251(lines);
}

// Unlike cellsOf this takes rows of plain values, as read_back.py and the report's tables give
// them, without a type beside each value. A null becomes an empty text.
QList<QStringList> rowsOf(const QJsonArray &rows)
{
    QList<QStringList> texts;
    for (const QJsonValue row : rows) {
        QStringList cells;
        // Numbers get the same twelve digits as in cellsOf, so that a table read from the workbook
        // and from another output can be compared with one expected list.
        for (const QJsonValue cell : row.toArray())
            cells += cell.isDouble() ? QString::number(cell.toDouble(), 'g', 12) : cell.toString();
        texts += cells;
    }
    return texts;
}

// Joins the rows of the report's tables in page order into one list. Callers find a heading row
// with indexOf, which gives its first occurrence, and read the rows below it by position; where
// several items share a heading row, that is the first item's table.
QList<QStringList> tableRows(const QJsonObject &report)
{
    QList<QStringList> rows;
    for (const QJsonValue table : report.value(QStringLiteral("tables")).toArray())
        rows += rowsOf(table.toArray());
    return rows;
}

} // namespace

// Starts the program and waits up to a minute for its end. A program that cannot be started or
// does not end in time yields a default Run, whose exit code -1 fails the caller's check; the exit
// code itself is not judged here, as some tests expect 1.
TestCollectOutputs::Run TestCollectOutputs::collect(const QStringList &arguments,
                                                    const QString &locale)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the single LC_ variables, so the locale given is in force whatever
    // the machine has set. The rest of the environment, PATH included, is kept.
    environment.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(environment);
    // Makes the relative inputs and output folders of the tests land in m_dir, and fixes the paths
    // that files.csv and the findings are expected to show.
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(COLLECT_PROGRAM), arguments);
    if (!process.waitForFinished(60000))
        return {};
    // The order of the fields in Run: the exit code, then standard error, then standard output.
    // Both streams are decoded as UTF-8, which the locales passed by the tests use.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError()),
            QString::fromUtf8(process.readAllStandardOutput())};
}

// What a reader script of the tests printed as JSON; empty if it failed,
// its complaint shown.
static QJsonDocument pythonJson(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), arguments);
    // A script that could not be started gets here too, since waitForFinished is false for it. The
    // empty document turns into an empty object or array in read and readBack.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning().noquote() << process.readAllStandardError();
        return {};
    }
    // Output that is not JSON gives a null document, which the callers see in the same way as a
    // failure of the script.
    return QJsonDocument::fromJson(process.readAllStandardOutput());
}

// Builds the call as script, kind, path and, where there is one, the PDF. Since a missing key of a
// JSON object also reads as empty, a test should first check something that must be present before
// it compares with an empty value.
QJsonObject TestCollectOutputs::read(const QString &kind, const QString &path, const QString &pdf)
{
    QStringList arguments{QStringLiteral(COLLECT_TESTS "/read_outputs.py"), kind, path};
    if (!pdf.isEmpty())
        arguments += pdf;
    return pythonJson(arguments).object();
}

// The reader's results are arrays of rows. The CSV mode needs the dialect as its third argument,
// and it has to be the one the program wrote with: "excel" for a run without --csv-dialect,
// "rfc4180" for the runs that ask for it.
QJsonArray TestCollectOutputs::readBack(const QStringList &arguments)
{
    return pythonJson(QStringList{QStringLiteral(COLLECT_TESTS "/read_back.py")} + arguments)
        .array();
}

// The page printed to PDF by headless Chromium as a user's "Печать" does,
// without the browser's own header and footer; the PDF's path, empty if none.
QString TestCollectOutputs::printToPdf(const QString &page)
{
    // A profile of its own keeps the run apart from a browser that is already open for the user.
    // It is declared before the process, so the process object is destroyed first and the folder
    // after it.
    QTemporaryDir profile;
    // The PDF is put beside the page, as "report.html.pdf" for "report.html".
    QString pdf = page + QStringLiteral(".pdf");
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--user-data-dir=") + profile.path(),
                          QStringLiteral("--no-pdf-header-footer"),
                          QStringLiteral("--print-to-pdf=") + pdf,
                          QUrl::fromLocalFile(page).toString()};
    // Chromium refuses to start as root with its sandbox on, which is the usual case in a
    // container; for other users the sandbox stays on.
    if (geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    QProcess process;
    process.start(chromium(), arguments);
    // The existence of the PDF decides, not the exit code of the browser. The caller gets an empty
    // path on a timeout as well as on a failed print.
    if (!process.waitForFinished(90000) || !QFileInfo::exists(pdf))
        return {};
    return pdf;
}

QString TestCollectOutputs::pspp(const QString &syntax, const QString &folder)
{
    // One script and one result file serve all calls, each call replacing what the one before it
    // left.
    const QString script = m_dir.filePath(QStringLiteral("check.sps"));
    const QString output = m_dir.filePath(QStringLiteral("check.csv"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // Written as UTF-8, which matches the C.UTF-8 locale set for PSPP below. The file has to be
    // closed before PSPP starts, or part of the syntax might still sit in the buffer.
    file.write(syntax.toUtf8());
    file.close();
    // Without this a PSPP that stops before it writes anything would leave the result of the
    // previous call in place, and the test would read that.
    QFile::remove(output);
    QProcess process;
    // PSPP's tables in its English wording and number format, whatever the
    // locale the tests run in: the expected lines are written in them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    // The syntax names data files without a folder, so this choice decides which run's q28.sav or
    // q10.sav is opened.
    process.setWorkingDirectory(m_dir.filePath(folder));
    process.start(QStringLiteral("pspp"), {QStringLiteral("-O"), QStringLiteral("format=csv"),
                                           QStringLiteral("-o"), output, script});
    if (!process.waitForFinished(60000))
        return {};
    QFile result(output);
    if (!result.open(QIODevice::ReadOnly))
        return {};
    // Standard error is appended, so that a caller can look for PSPP's complaints and its tables
    // in one text. If no result file was written the function returns empty, and the search for an
    // expected line then fails.
    return QString::fromUtf8(result.readAll()) + QString::fromUtf8(process.readAllStandardError());
}

void TestCollectOutputs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString in = m_dir.filePath(QStringLiteral("in/"));
    // Kept in a variable because the same bytes are written twice, once in a school's folder and
    // once under "копия" with the same file name. Same name and same bytes are what makes the
    // second one a copy that is not counted.
    const QByteArray first = windows1251(respondent28(1, 1, 1, Formula));
    write(in + QStringLiteral("01 Анжеро-Судженск г./Школа 1/10000001.dat"), first);
    write(in + QStringLiteral("02 Белово г./Школа 2/10000002.dat"),
          windows1251(respondent28(3, 2, 2, Markup)));
    write(in + QStringLiteral("40 ККРМОРФ/ПК 1/10000003.dat"),
          windows1251(respondent10(true, 6, longText())));
    write(in + QStringLiteral("40 ККРМОРФ/ПК 2/10000004.dat"),
          windows1251(respondent10(false, 5, QStringLiteral("Кемерово"))));
    // The same file collected twice, and a file with an impossible date.
    write(in + QStringLiteral("копия/10000001.dat"), first);
    // A date of the right form that the calendar does not have. The file is otherwise complete, so
    // the header.date error is its one finding and the reason for its rejection.
    QStringList bad = respondent28(1, 1, 1, QStringLiteral("нет"));
    bad[0] = QStringLiteral("31.02.2017");
    write(in + QStringLiteral("плохие/10000005.dat"), windows1251(bad));

    // No --formats, --by or --csv-dialect: the shared run shows the defaults, among them the
    // workbook, the report, the CSVs in Excel's dialect, the .sav files and the database that the
    // tests below read.
    const Run run = collect({QStringLiteral("in"), QStringLiteral("-o"), QStringLiteral("out")});
    // A rejected file, a copy and a file with warnings do not make the run fail; the exit code
    // stays 0 and the findings tell about them.
    QCOMPARE(run.exitCode, 0);
    m_workbook = read(QStringLiteral("workbook"), out(QStringLiteral("results.xlsx")));
    m_report = read(QStringLiteral("report"), out(QStringLiteral("report.html")));
    // read gives an empty object on failure. Stopping here keeps that from turning into dozens of
    // failures in the tests that use the two members.
    QVERIFY(!m_workbook.isEmpty());
    QVERIFY(!m_report.isEmpty());
    // The "joined" mode takes the output folder, not one file, and joins several CSVs of it. The
    // process is run here and not through readBack so that the script's error text becomes the
    // message of the failed check.
    QProcess pandas;
    pandas.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(COLLECT_TESTS "/read_back.py"), QStringLiteral("joined"),
                  out(QString()), QStringLiteral("excel")});
    QVERIFY(pandas.waitForFinished(60000));
    QVERIFY2(pandas.exitCode() == 0, pandas.readAllStandardError().constData());
    // The first row holds the column names, the others one answer each; longTable looks its
    // columns up by these names.
    m_longTable = QJsonDocument::fromJson(pandas.readAllStandardOutput()).array();
    QVERIFY(!m_longTable.isEmpty());
}

void TestCollectOutputs::workbookSheets()
{
    // The names come in the order of the sheets in the workbook, and comparing lists checks that
    // order as well: the summary first, then the questionnaires by code with data before
    // frequencies, then the common sheets.
    QStringList names;
    for (const QJsonValue name : m_workbook.value(QStringLiteral("names")).toArray())
        names += name.toString();
    // Only the questionnaires with respondents have sheets, none hidden.
    const QStringList expected{"Свод",        "q10 данные",  "q10 частоты",   "q28 данные",
                               "q28 частоты", "Комментарии", "Кодовая книга", "Замечания проверки"};
    QCOMPARE(names, expected);
    const QJsonObject sheets = m_workbook.value(QStringLiteral("sheets")).toObject();
    // The object is keyed by sheet name; the same number of keys as names shows that each listed
    // sheet was read once and no other sheet came with it.
    QCOMPARE(sheets.keys().size(), expected.size());
    // A chart for every item but the closing comment: 35 of questionnaire 10, 44 of 28.
    QCOMPARE(sheets.value(QStringLiteral("q10 частоты")).toObject().value("charts").toInt(), 35);
    QCOMPARE(sheets.value(QStringLiteral("q28 частоты")).toObject().value("charts").toInt(), 44);
    // Every sheet prints landscape on A4; a sheet of tables fitted to the
    // page's width, a sheet of rows with its heading row on every page.
    for (const QString &name : expected) {
        // Missing settings read as an empty text or 0, so a sheet without print settings fails the
        // checks below.
        const QJsonObject print = sheets.value(name).toObject().value("print").toObject();
        // The sheet's name is put before both sides so that a failure shows which sheet it was;
        // the loop would otherwise report a bare "portrait".
        QCOMPARE(name + ": " + print.value("orientation").toString(), name + ": landscape");
        // 9 is the code for A4 in the workbook format.
        QCOMPARE(print.value("paper").toInt(), 9);
        // The sheets made of one long list. Their first row, "$1:$1", is repeated on the printed
        // pages; the summary and the frequency sheets hold several tables, so no single row could
        // head them and the setting is expected empty.
        const bool rows = name.endsWith(QStringLiteral("данные")) || name == "Комментарии"
                          || name == "Кодовая книга" || name == "Замечания проверки";
        QCOMPARE(name + ": " + print.value("repeated_rows").toString(),
                 name + ": " + (rows ? "$1:$1" : ""));
        // The data sheets have a column per variable and are not expected to be fitted to one
        // page's width, so the check leaves them out.
        if (!name.endsWith(QStringLiteral("данные")))
            QCOMPARE(name + ": " + QString::number(print.value("fit_width").toInt()), name + ": 1");
    }
    // The codebook covers those questionnaires only.
    QSet<QString> codebook;
    // The first column of the codebook is the questionnaire, and row 0 is the heading, so the loop
    // starts at 1. An empty row would add an empty string to the set and fail the comparison.
    const QList<QStringList> rows =
        cellsOf(sheets.value(QStringLiteral("Кодовая книга")).toObject());
    for (int r = 1; r < rows.size(); ++r)
        codebook.insert(rows.at(r).value(0));
    QCOMPARE(codebook, QSet<QString>({"q10", "q28"}));
}

// Every table of the survey whole, every column of it, as its readers take
// it: the CSVs with pandas, the database with sqlite3, the workbook's sheets
// with openpyxl, the report's tables parsed. A table's source is
// "csv:FILE[:COLUMNS]", "sql:QUERY", "sheet:NAME[:COLUMNS]" or "report:CLASS",
// COLUMNS a comma list of the heading row's names.
void TestCollectOutputs::tablesWhole_data()
{
    // The text before the first colon picks the reader, as tablesWhole takes it apart. The rows
    // share the expected lists where two outputs must agree, so one changed value has to be
    // changed in one place.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<QStringList>>("expected"); // the heading row first

    // Sizes are computed from the same builders that wrote the files, so a change in a text or a
    // line does not leave a stale number in the expected tables.
    const auto size = [](const QStringList &lines) {
        return QString::number(windows1251(lines).size());
    };
    const QString first = size(respondent28(1, 1, 1, Formula));
    const QString path1 = QStringLiteral("in/01 Анжеро-Судженск г./Школа 1/10000001.dat");
    const QString path2 = QStringLiteral("in/02 Белово г./Школа 2/10000002.dat");
    const QString path3 = QStringLiteral("in/40 ККРМОРФ/ПК 1/10000003.dat");
    const QString path4 = QStringLiteral("in/40 ККРМОРФ/ПК 2/10000004.dat");
    // Built again exactly as in initTestCase, since the size of the rejected file is expected as
    // well; the two places have to stay alike.
    QStringList bad = respondent28(1, 1, 1, QStringLiteral("нет"));
    bad[0] = QStringLiteral("31.02.2017");
    // file_id, path, provenance, name, size, status, copy of, identical to, respondent
    const QList<QStringList> files{{"1", path1, "01 Анжеро-Судженск г./Школа 1", "10000001.dat",
                                    first, "accepted", "", "", "10000001-C7B340"},
                                   {"2", path2, "02 Белово г./Школа 2", "10000002.dat",
                                    size(respondent28(3, 2, 2, Markup)), "accepted", "", "",
                                    "10000002-577B69"},
                                   {"3", path3, "40 ККРМОРФ/ПК 1", "10000003.dat",
                                    size(respondent10(true, 6, longText())), "accepted", "", "",
                                    "10000003-78C97A"},
                                   {"4", path4, "40 ККРМОРФ/ПК 2", "10000004.dat",
                                    size(respondent10(false, 5, QStringLiteral("Кемерово"))),
                                    "warnings", "", "", "10000004-D2956B"},
                                   {"5", "in/копия/10000001.dat", "копия", "10000001.dat", first,
                                    "copy", "1", "", ""},
                                   {"6", "in/плохие/10000005.dat", "плохие", "10000005.dat",
                                    size(bad), "rejected", "", "", ""}};
    // The CSV has the database's columns under partly other names plus the number of findings, so
    // its rows are made from the same list with one cell added.
    QList<QStringList> filesCsv{{"file_id", "file", "provenance", "name", "size", "status",
                                 "copy_of_file", "identical_to_file", "respondent", "findings"}};
    // One count per file in the order of the list above: the fourth has its lines out of order,
    // the fifth is the copy, the sixth has the impossible date. The loop pairs the two lists by
    // position, so they must have the same length.
    const QStringList findingCounts{"0", "0", "0", "1", "1", "1"};
    for (qsizetype n = 0; n < files.size(); ++n)
        filesCsv += files.at(n) + QStringList(findingCounts.at(n));
    QTest::newRow("files.csv") << "csv:files.csv" << filesCsv;
    QTest::newRow("the database's files")
        << "sql:SELECT * FROM files ORDER BY file_id"
        << QList<QStringList>{{"file_id", "path", "provenance", "name", "size", "status", "copy_of",
                               "identical_to", "respondent"}}
               + files;

    const QString order =
        QStringLiteral("строки не по порядку вопросов и вариантов, в каком их пишет программа");
    const QString copy =
        QStringLiteral("копия файла № 1 (то же имя и те же байты): учтён один раз");
    const QString date = QStringLiteral("дата «31.02.2017»: не дд.мм.гггг или такой даты нет");
    QTest::newRow("findings.csv")
        << "csv:findings.csv"
        << QList<QStringList>{{"file_id", "file", "line", "rule", "severity", "text"},
                              {"4", path4, "16", "lines.order", "warning", order},
                              {"5", "in/копия/10000001.dat", "0", "file.copy", "note", copy},
                              {"6", "in/плохие/10000005.dat", "1", "header.date", "error", date}};
    QTest::newRow("the database's findings")
        << "sql:SELECT * FROM findings ORDER BY file_id, line"
        << QList<QStringList>{{"file_id", "line", "rule", "severity", "text"},
                              {"4", "16", "lines.order", "warning", order},
                              {"5", "0", "file.copy", "note", copy},
                              {"6", "1", "header.date", "error", date}};
    // The same three findings as in the CSV, with the codes for outcome, severity and rule
    // replaced by Russian words and the code of the rule kept in a column of its own. The workbook
    // leaves out the file's number and shows its outcome.
    QTest::newRow("the workbook's findings")
        << "sheet:Замечания проверки"
        << QList<QStringList>{{"Файл", "Итог", "Строка", "Важность", "Правило", "Код правила",
                               "Замечание"},
                              {path4, "принят с предупреждениями", "16", "предупреждение",
                               "Строки не по порядку", "lines.order", order},
                              {"in/копия/10000001.dat", "копия", "0", "примечание", "Копия файла",
                               "file.copy", copy},
                              {"in/плохие/10000005.dat", "отклонён", "1", "ошибка", "Неверная дата",
                               "header.date", date}};

    // The respondent's own columns, then the flags' figures: the closest
    // respondent is the other of its questionnaire, with the items alike of
    // those both answered (questionnaire 10: all but the ranking, the several
    // choices, the matrix and the reason), the largest share of one answer
    // in the matrix of 16 rows or the 44 statements, the items answered.
    const QString caption10 =
        QStringLiteral("Удовлетворенность качеством дополнительного образования Родитель");
    const QString caption28 = QStringLiteral("Социальный опыт 6кл Родитель");
    const QStringList own{"respondent", "file_id", "file", "folder_1",    "folder_2",  "folder_3",
                          "folder_4",   "school",  "date", "school_year", "age_group", "territory"};
    // The eleven columns of the quality figures, in the order of the cells in flags below. They
    // close the respondent's columns in respondents.csv and are picked by name in the wide tables.
    const QStringList figures{"quality_flags",
                              "quality_near_duplicate",
                              "quality_near_respondent",
                              "quality_near_matches",
                              "quality_near_common",
                              "quality_straightline",
                              "quality_straight_percent",
                              "quality_incomplete",
                              "quality_items_present",
                              "quality_territory",
                              "quality_pace"};
    // One row per respondent in file order. The straight-line shares are 44 of 44 = 100, 43 of 44
    // = 98, 3 of 16 = 19 and 4 of 16 = 25 percent. The third respondent left item 9 out, so he has
    // 34 items present against 35 and the pair has 34 items in common.
    const QList<QStringList>
        flags{{"", "0", "10000002-577B69", "0", "44", "0", "100", "0", "45", "0", "0"},
              {"", "0", "10000001-C7B340", "0", "44", "0", "98", "0", "45", "0", "0"},
              {"", "0", "10000004-D2956B", "30", "34", "0", "19", "0", "34", "0", "0"},
              {"", "0", "10000003-78C97A", "30", "34", "0", "25", "0", "35", "0", "0"}};
    // The first twenty columns of respondents.csv. The code below takes cells by index: 0
    // respondent, 1 file_id, 2 file, 4 to 7 the folders, 8 the school, 11 the date, 12 the school
    // year, 13 the questionnaire, 15 and 16 the age group as code and text, 17 and 18 the
    // territory as code and name. A column added in the middle shifts them.
    const QList<QStringList> respondents{{"10000001-C7B340",
                                          "1",
                                          path1,
                                          "01 Анжеро-Судженск г./Школа 1",
                                          "01 Анжеро-Судженск г.",
                                          "Школа 1",
                                          "",
                                          "",
                                          "01 Анжеро-Судженск г.",
                                          "10000001.dat",
                                          "accepted",
                                          "2017-03-14",
                                          "2016/2017",
                                          "28",
                                          caption28,
                                          "15",
                                          "12 лет",
                                          "1",
                                          "Анжеро-Судженск г.",
                                          ""},
                                         {"10000002-577B69",
                                          "2",
                                          path2,
                                          "02 Белово г./Школа 2",
                                          "02 Белово г.",
                                          "Школа 2",
                                          "",
                                          "",
                                          "02 Белово г.",
                                          "10000002.dat",
                                          "accepted",
                                          "2017-03-14",
                                          "2016/2017",
                                          "28",
                                          caption28,
                                          "15",
                                          "12 лет",
                                          "2",
                                          "Белово г.",
                                          ""},
                                         {"10000003-78C97A",
                                          "3",
                                          path3,
                                          "40 ККРМОРФ/ПК 1",
                                          "40 ККРМОРФ",
                                          "ПК 1",
                                          "",
                                          "",
                                          "40 ККРМОРФ",
                                          "10000003.dat",
                                          "accepted",
                                          "2015-04-01",
                                          "2014/2015",
                                          "10",
                                          caption10,
                                          "1",
                                          "возраст не указывается",
                                          "40",
                                          "ККРМОРФ",
                                          ""},
                                         {"10000004-D2956B",
                                          "4",
                                          path4,
                                          "40 ККРМОРФ/ПК 2",
                                          "40 ККРМОРФ",
                                          "ПК 2",
                                          "",
                                          "",
                                          "40 ККРМОРФ",
                                          "10000004.dat",
                                          "warnings",
                                          "2015-04-01",
                                          "2014/2015",
                                          "10",
                                          caption10,
                                          "1",
                                          "возраст не указывается",
                                          "40",
                                          "ККРМОРФ",
                                          ""}};
    QList<QStringList> respondentsCsv{
        QStringList{"respondent",     "file_id",          "file",
                    "provenance",     "folder_1",         "folder_2",
                    "folder_3",       "folder_4",         "school",
                    "name",           "status",           "date",
                    "school_year",    "questionnaire",    "questionnaire_caption",
                    "age_group",      "age_group_text",   "territory",
                    "territory_name", "identical_to_file"}
        + figures};
    // Respondent n and his flags are joined by position, so the two lists have to keep the same
    // order.
    for (qsizetype n = 0; n < respondents.size(); ++n)
        respondentsCsv += respondents.at(n) + flags.at(n);
    QTest::newRow("respondents.csv") << "csv:respondents.csv" << respondentsCsv;
    // The database holds the questionnaire as "code" and leaves out what other tables give:
    // captions, the names of age groups and territories, and the file's path and status.
    QList<QStringList> database{{"respondent", "file_id", "code", "date", "school_year",
                                 "age_group", "territory", "folder_1", "folder_2", "folder_3",
                                 "folder_4", "school"}};
    QList<QStringList> quality{QStringList{"respondent"} + figures};
    for (qsizetype n = 0; n < respondents.size(); ++n) {
        const QStringList &r = respondents.at(n);
        // Reorders the cells of the CSV row for the database's columns: respondent, file, code,
        // date, school year, age group, territory, the four folders and the school.
        database += QStringList{r[0],  r[1], r[13], r[11], r[12], r[15],
                                r[17], r[4], r[5],  r[6],  r[7],  r[8]};
        quality += QStringList{r[0]} + flags.at(n);
    }
    QTest::newRow("the database's respondents")
        << "sql:SELECT * FROM respondents ORDER BY file_id" << database;
    // Ordering by respondent gives the same order as by file here, because an identifier starts
    // with the file's name and these names rise with the file numbers.
    QTest::newRow("the database's quality flags")
        << "sql:SELECT * FROM quality ORDER BY respondent" << quality;
    // The wide tables and the data sheets: the codes in the CSV, the texts
    // and a date in the workbook.
    for (const bool sheet : {false, true}) {
        // The order of the codes fits the respondents list, where the first two rows belong to
        // questionnaire 28 and the last two to questionnaire 10.
        for (const int code : {28, 10}) {
            QList<QStringList> wide{own + figures};
            // Takes rows 0 and 1 for questionnaire 28, rows 2 and 3 for questionnaire 10.
            for (qsizetype n = code == 28 ? 0 : 2; n < (code == 28 ? 2 : 4); ++n) {
                const QStringList &r = respondents.at(n);
                // The data sheet shows "14.03.2017", "12 лет" and "Белово г." where the CSV has
                // "2017-03-14", "15" and "2"; the school year is the same in both.
                const QStringList shown =
                    sheet ? QStringList{QDate::fromString(r[11], Qt::ISODate)
                                            .toString(QStringLiteral("dd.MM.yyyy")),
                                        r[12], r[16], r[18]}
                          : QStringList{r[11], r[12], r[15], r[17]};
                wide += QStringList{r[0], r[1], r[2], r[4], r[5], r[6], r[7], r[8]} + shown
                        + flags.at(n);
            }
            // The source ends in the list of the respondent's columns and figures, so tablesWhole
            // reads just these by name. The answers of the same tables are covered by rows of
            // their own below, or cell by cell in workbookCells.
            QTest::newRow(qPrintable(QStringLiteral("q%1 %2, its respondents and flags")
                                         .arg(code)
                                         .arg(sheet ? "данные" : ".csv")))
                << (sheet ? QStringLiteral("sheet:q%1 данные:") : QStringLiteral("csv:q%1.csv:"))
                           .arg(code)
                       + (own + figures).join(',')
                << wide;
        }
    }

    // Every statement's column and the comment's, as codes and as texts.
    QStringList statements;
    // A single-choice item is one column, "i1" to "i44"; the free text of option 1 of item 45 is
    // "i45_1_text". That makes 45 names.
    for (int n = 1; n <= 44; ++n)
        statements += QStringLiteral("i%1").arg(n);
    statements += QStringLiteral("i45_1_text");
    // One cell for the first item, 43 for the items after it and one for the comment: 45, as many
    // as there are statement columns.
    const auto answered = [](const QString &first, const QString &others, const QString &comment) {
        return QStringList(first) + QList<QString>(43, others) + QStringList(comment);
    };
    // Formula is expected with the apostrophe that Excel's dialect puts before a text starting
    // with "="; Markup starts with "<" and is expected as it is.
    QTest::newRow("q28.csv, its answers")
        << "csv:q28.csv:" + statements.join(',')
        << QList<QStringList>{statements, answered("1", "1", "'" + Formula),
                              answered("3", "2", Markup)};
    // In the workbook the choices are the options' texts, and the formula stands without an
    // apostrophe, since the cell's type already makes it text.
    QTest::newRow("q28 данные, its answers")
        << "sheet:q28 данные:" + statements.join(',')
        << QList<QStringList>{statements, answered("Да", "Да", Formula),
                              answered("В зависимости от ситуации", "Скорее да, чем нет", Markup)};

    // An answer with its line, and the view that labels it.
    QTest::newRow("the database's answers")
        << "sql:SELECT * FROM answers WHERE file_id = 3 AND ((item = 1 AND option IN (1, 9)) OR "
           "(item = 33 AND option IN (1, 7))) ORDER BY item, option"
        << QList<QStringList>{{"respondent", "file_id", "item", "option", "value", "entry", "line"},
                              {"10000003-78C97A", "3", "1", "1", "8", "8", "5"},
                              {"10000003-78C97A", "3", "1", "9", "лего", "", "13"},
                              {"10000003-78C97A", "3", "33", "1", "1", "", "61"},
                              {"10000003-78C97A", "3", "33", "7", "дорого", "", "62"}};
    const QString wording30 =
        QStringLiteral("Рекомендовали бы Вы данную ОДО  знакомым для получения "
                       "там качественного дополнительного образования:");
    const QString matrix10 =
        QStringLiteral("Оцените, пожалуйста, важность каждой из предложенных характеристик "
                       "качественного дополнительного образования:");
    const QString ranking10 =
        QStringLiteral("В Вашем представлении качественное дополнительное образование для  "
                       "ребенка - это образование, которое:");
    const QString rankingComment10 =
        QStringLiteral("(расставьте все положения по степени значимости от 1(наиболее значимое) "
                       "до  8 (наименее значимое)");
    // The carriage return inside the wording belongs to the expected text; the database is
    // expected to keep it as it is.
    const QString comment28 =
        QStringLiteral("Если Вы хотите сообщить нам свои замечания и предложения о данном "
                       "исследовании,\rпожалуйста, выскажите Ваши мысли ниже.");
    QTest::newRow("the database's labelled answers")
        << "sql:SELECT * FROM answer_texts WHERE respondent = '10000003-78C97A' AND ((item = 28 AND "
           "option = 5) OR (item = 33 AND option = 7)) ORDER BY item"
        << QList<QStringList>{
               {"respondent", "code", "territory", "item", "item_label", "wording", "option",
                "option_text", "value", "entry_text"},
               {"10000003-78C97A", "10", "40", "28", "Вопрос 25.", matrix10, "5",
                "возможность подготовки к успешному взаимодействию с социальной средой", "6",
                "затрудняюсь ответить"},
               {"10000003-78C97A", "10", "40", "33", "Вопрос 30.", wording30, "7", "Почему?",
                "дорого", ""}};

    // The database's codebook: its territories, questionnaires, age groups,
    // items, options and entries.
    QTest::newRow("the database's territories")
        << "sql:SELECT *, (SELECT COUNT(*) FROM territories) FROM territories WHERE territory IN "
           "(1, 40)"
        << QList<QStringList>{{"territory", "name", "(SELECT COUNT(*) FROM territories)"},
                              {"1", "Анжеро-Судженск г.", "40"},
                              {"40", "ККРМОРФ", "40"}};
    QTest::newRow("the database's questionnaires")
        << "sql:SELECT * FROM questionnaires WHERE code IN (10, 28)"
        << QList<QStringList>{{"code", "caption", "survey", "category", "items"},
                              {"10", caption10, "Удовлетворенность дополнительным образованием",
                               "Родитель", "35"},
                              {"28", caption28, "Социальный опыт 6 класс", "Родитель", "45"}};
    QTest::newRow("the database's age groups")
        << "sql:SELECT * FROM age_groups WHERE code IN (10, 28)"
        << QList<QStringList>{{"code", "age_group", "label"}, {"10", "1", "возраст не указывается"},
                              {"28", "14", "11 лет"},         {"28", "15", "12 лет"},
                              {"28", "16", "13 лет"},         {"28", "17", "другой возраст"}};
    QTest::newRow("the database's items")
        << "sql:SELECT * FROM items WHERE (code = 10 AND item IN (1, 33)) OR (code = 28 AND item = "
           "45)"
        << QList<QStringList>{{"code", "item", "kind", "label", "wording", "comment"},
                              {"10", "1", "4", "Вопрос 1.", ranking10, rankingComment10},
                              {"10", "33", "1", "Вопрос 30.", wording30, ""},
                              {"28", "45", "7", "", "Замечания и предложения", comment28}};
    // The variable shows where an answer is stored: a ticked option of the ranking has its own
    // column i1_9, a matrix row has i28_1, a choice of a single-choice item shares the item's i33,
    // and the reason beside it goes into i33_7_text.
    QTest::newRow("the database's options")
        << "sql:SELECT * FROM options WHERE code = 10 AND ((item = 1 AND option = 9) OR (item = 28 "
           "AND option = 1) OR (item = 33 AND option IN (1, 7)))"
        << QList<QStringList>{{"code", "item", "option", "text", "label", "control", "free_text",
                               "variable"},
                              {"10", "1", "9", "Текст|другое(указать)", "другое(указать)",
                               "checkbox", "1", "i1_9"},
                              {"10", "28", "1", "профессионализм  педагогов",
                               "профессионализм  педагогов", "list", "0", "i28_1"},
                              {"10", "33", "1", "да", "да", "checkbox", "0", "i33"},
                              {"10", "33", "7", "Текст|Почему?", "Почему?", "checkbox", "1",
                               "i33_7_text"}};
    QTest::newRow("the database's entries")
        << "sql:SELECT * FROM entries WHERE code = 10 AND item = 28"
        << QList<QStringList>{{"code", "item", "entry", "text"},
                              {"10", "28", "1", "очень важно"},
                              {"10", "28", "2", "важно"},
                              {"10", "28", "3", "в зависимости от ситуации"},
                              {"10", "28", "4", "не важно"},
                              {"10", "28", "5", "совершенно не важно"},
                              {"10", "28", "6", "затрудняюсь ответить"}};

    // Every free text with its questionnaire, item, option, territory and respondent.
    const QString item32 =
        QStringLiteral("Вопрос 32. В заключение просим Вас сообщить некоторые данные о себе.");
    // The rows run by questionnaire, then by item, then by respondent. Both closing texts of
    // questionnaire 10 stand under one item and option, and the territory is shown with its number
    // in front.
    QTest::newRow("the workbook's comments")
        << "sheet:Комментарии"
        << QList<QStringList>{
               {"Анкета", "Вопрос", "Вариант ответа", "Территория", "Респондент", "Текст"},
               {"q10", "Вопрос 1.", "другое(указать)", "40. ККРМОРФ", "10000003-78C97A", "лего"},
               {"q10", "Вопрос 3.", "другое", "40. ККРМОРФ", "10000003-78C97A", "шахматы"},
               {"q10", "Вопрос 30.", "Почему?", "40. ККРМОРФ", "10000003-78C97A", "дорого"},
               {"q10", item32, "в городе (каком?)", "40. ККРМОРФ", "10000003-78C97A", longText()},
               {"q10", item32, "в городе (каком?)", "40. ККРМОРФ", "10000004-D2956B", "Кемерово"},
               {"q28", "Замечания и предложения", "Комментарий:", "1. Анжеро-Судженск г.",
                "10000001-C7B340", Formula},
               {"q28", "Замечания и предложения", "Комментарий:", "2. Белово г.", "10000002-577B69",
                Markup}};

    // The summary: the title, the period, the day of the run, the
    // respondents by territory and by school with their totals, the files.
    const QStringList columns{"q10 " + caption10, "q28 " + caption28, "Всего"};
    // The territory and school tables are used twice, for the workbook's summary and for the
    // report, which have to agree. Files lie in "territory/school/", two folders deep, and the
    // school is taken as folder 1, the one above the folder with the files.
    const QList<QStringList> byTerritory{QStringList{"Территория"} + columns,
                                         {"1. Анжеро-Судженск г.", "0", "1", "1"},
                                         {"2. Белово г.", "0", "1", "1"},
                                         {"40. ККРМОРФ", "2", "0", "2"},
                                         {"Всего", "2", "2", "4"}};
    const QList<QStringList> bySchool{QStringList{"Школа"} + columns,
                                      {"01 Анжеро-Судженск г.", "0", "1", "1"},
                                      {"02 Белово г.", "0", "1", "1"},
                                      {"40 ККРМОРФ", "2", "0", "2"},
                                      {"Всего", "2", "2", "4"}};
    // The outcomes add up to the files found: 3 accepted, 1 with warnings, 1 rejected and 1 copy
    // make 6.
    const QList<QStringList> counts{{"Файлы", "Число"},
                                    {"Найдено", "6"},
                                    {"Принято", "3"},
                                    {"Принято с замечаниями", "1"},
                                    {"Отклонено", "1"},
                                    {"Копии", "1"},
                                    {"Не прочитано", "0"},
                                    {"Вне периода --from/--to", "0"},
                                    {"Папки и архивы без результатов", "0"},
                                    {"Совпадающие ответы", "0"}};
    // From the earliest to the latest date of the counted respondents. Two dates in two school
    // years: 01.04.2015 belongs to 2014/2015 and 14.03.2017 to 2016/2017. The rejected file has no
    // part in it.
    const QString period =
        QStringLiteral("01.04.2015 — 14.03.2017, анкеты 2 учебных лет: 2014/2015, 2016/2017");
    // An empty list stands for a blank row between the tables; tablesWhole strips empty cells from
    // the end of a row, so the sheet's blank rows come out the same way. The date is that of the
    // day the test runs, and the workbook was made in initTestCase, so both have to fall on one
    // day.
    QList<QStringList> summary{{"Результаты анкетирования: in"},
                               {"Период анкетирования", period},
                               {"Дата сводки", QDate::currentDate().toString("dd.MM.yyyy")},
                               {},
                               {"Респонденты по территориям и анкетам"}};
    summary += byTerritory;
    summary += QList<QStringList>{{}, {"Респонденты по школам (папка 1)"}};
    summary += bySchool;
    summary += QList<QStringList>{{}, {"Файлы"}};
    summary += counts;
    QTest::newRow("the workbook's summary") << "sheet:Свод" << summary;
    QTest::newRow("the report's respondents by territory") << "report:summary" << byTerritory;
    QTest::newRow("the report's respondents by school") << "report:schools" << bySchool;
    QTest::newRow("the report's files") << "report:files" << counts;
    QTest::newRow("the report's flags")
        << "report:quality-flags"
        << QList<QStringList>{{"Отметка", "Респондентов"},
                              {"Почти копия другой анкеты", "0"},
                              {"Один ответ на весь блок утверждений, вместе с другими отметками",
                               "0"},
                              {"Анкета не заполнена до конца", "0"},
                              {"Территория не та, что у школы", "0"},
                              {"Сохранена чаще, чем успевает одно рабочее место", "0"}};
    // Two respondents per questionnaire are far below the 500 named in the text, so the tests for
    // near copies are not made and the tables show 0 strata and 0 flagged.
    const QString untested = QStringLiteral("почти копии не проверялись: респондентов 2, а слоям "
                                            "по общей черте ответов нужно не меньше 500");
    // The column above 85 percent still counts respondents: for questionnaire 10 the two agree in
    // 30 of 34 items, 88 percent, so both are counted; for questionnaire 28 they agree in 0 of 44.
    // The blank before "%" is a no-break space.
    QTest::newRow("the report's near-duplicate tests")
        << "report:quality-near"
        << QList<QStringList>{{"Анкета", "Респондентов", "Вопросов сравнивается", "Слоёв",
                               "Отмечено", "Выше 85\u00A0%", "Замечание"},
                              {"10 " + caption10, "2", "35", "0", "0", "2", untested},
                              {"28 " + caption28, "2", "44", "0", "0", "0", untested}};
}

void TestCollectOutputs::tablesWhole()
{
    // Splits the source into reader, name and wanted columns, reads the table, narrows it to those
    // columns and compares it row by row with the heading row first.
    QFETCH(QString, source);
    QFETCH(QList<QStringList>, expected);
    const QString kind = source.section(QLatin1Char(':'), 0, 0);
    // A query is taken whole after the first colon, since it could hold colons itself; for the
    // other readers the name ends at the second colon.
    const QString what = kind == QLatin1String("sql") ? source.section(QLatin1Char(':'), 1)
                                                      : source.section(QLatin1Char(':'), 1, 1);
    // What follows the second colon, empty when the table is wanted with all its columns. A query
    // chooses its columns itself.
    const QString picked = kind == QLatin1String("sql") ? QString() : source.section(':', 2);
    QList<QStringList> rows;
    if (kind == QLatin1String("csv")) {
        // The shared run was made without --csv-dialect, and its files are read in Excel's
        // dialect.
        rows = rowsOf(readBack({QStringLiteral("csv"), out(what), QStringLiteral("excel")}));
    } else if (kind == QLatin1String("sql")) {
        // The "query" mode is used and not "sql", because the expected tables start with the
        // column names.
        rows = rowsOf(
            readBack({QStringLiteral("query"), out(QStringLiteral("results.sqlite")), what}));
    } else if (kind == QLatin1String("sheet")) {
        rows =
            cellsOf(m_workbook.value(QStringLiteral("sheets")).toObject().value(what).toObject());
        // A row as long as its last cell.
        for (QStringList &row : rows) {
            // Without this the short rows of a sheet with wide tables would carry empty cells at
            // the end, and the expected rows would have to be padded to the same width.
            while (!row.isEmpty() && row.last().isEmpty())
                row.removeLast();
        }
    } else {
        // Each table with the wanted class adds its rows; where several tables share a class, they
        // are joined in page order. An unknown class leaves the list empty and fails on the size.
        const QJsonArray classes = m_report.value(QStringLiteral("classes")).toArray();
        const QJsonArray tables = m_report.value(QStringLiteral("tables")).toArray();
        for (qsizetype n = 0; n < classes.size(); ++n) {
            if (classes.at(n).toString() == what)
                rows += rowsOf(tables.at(n).toArray());
        }
    }
    // The columns are looked up in the first row, which is itself narrowed with the others, so the
    // result still starts with the wanted names in the wanted order.
    if (!picked.isEmpty() && !rows.isEmpty()) {
        const QStringList names = picked.split(QLatin1Char(','));
        QList<QStringList> columns;
        for (const QStringList &row : std::as_const(rows)) {
            // For a name missing from the heading row indexOf gives -1, and value answers with the
            // marker text, which then shows in the failure. A sheet's row that was stripped
            // shorter than a wanted column reads as the marker too.
            QStringList cells;
            for (const QString &name : names)
                cells += row.value(rows.first().indexOf(name), QStringLiteral("(no column)"));
            columns += cells;
        }
        rows = columns;
    }
    // The sizes are compared first: QCOMPARE leaves the function when they differ, so the loop
    // below cannot read past the end of the expected list. Comparing row by row makes the failure
    // name the cells of one row.
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype n = 0; n < rows.size(); ++n)
        QCOMPARE(rows.at(n), expected.at(n));
}

void TestCollectOutputs::workbookCells_data()
{
    // An empty rowKey picks the row by its first cell and goes with a column given as a number,
    // which suits the summary with its many tables. On the other sheets row and column are found
    // by the names in the heading row.
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("rowKey");   // the first cell of the row, or a column's header
    QTest::addColumn<QString>("rowValue"); // the value in that column that picks the row
    QTest::addColumn<QString>("column");   // header of the column read, or its index
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("type"); // openpyxl's: n number, s text, d date

    // clang-format off
    // Columns: questionnaire 10, questionnaire 28, the total.
    QTest::newRow("summary territory 1, q10") << "Свод" << "" << "1. Анжеро-Судженск г." << "1" << "0" << "n";
    QTest::newRow("summary territory 1, q28") << "Свод" << "" << "1. Анжеро-Судженск г." << "2" << "1" << "n";
    QTest::newRow("summary territory 2, q28") << "Свод" << "" << "2. Белово г." << "2" << "1" << "n";
    QTest::newRow("summary territory 40, q10") << "Свод" << "" << "40. ККРМОРФ" << "1" << "2" << "n";
    QTest::newRow("summary territory 40, q28") << "Свод" << "" << "40. ККРМОРФ" << "2" << "0" << "n";
    // "Всего" heads a total row in the territory table and again in the school table; the first
    // one is taken. Column 3 is the sum over both questionnaires, 2 + 2 = 4.
    QTest::newRow("summary total") << "Свод" << "" << "Всего" << "3" << "4" << "n";
    QTest::newRow("files found") << "Свод" << "" << "Найдено" << "1" << "6" << "n";
    QTest::newRow("files rejected") << "Свод" << "" << "Отклонено" << "1" << "1" << "n";
    QTest::newRow("copies") << "Свод" << "" << "Копии" << "1" << "1" << "n";

    // One heading row, the variables' names; a choice and a territory as their texts.
    QTest::newRow("data date") << "q28 данные" << "territory" << "Анжеро-Судженск г." << "date" << "14.03.2017" << "d";
    QTest::newRow("data school year") << "q28 данные" << "territory" << "Анжеро-Судженск г." << "school_year" << "2016/2017" << "s";
    QTest::newRow("data folders") << "q28 данные" << "territory" << "Анжеро-Судженск г." << "folder_2" << "Школа 1" << "s";
    QTest::newRow("data school") << "q28 данные" << "territory" << "Анжеро-Судженск г." << "school" << "01 Анжеро-Судженск г." << "s";
    // The tree is two folders deep, so the third level stays empty. For an empty expected text
    // workbookCells does not compare the type.
    QTest::newRow("data folder below the tree") << "q28 данные" << "territory" << "Анжеро-Судженск г." << "folder_3" << "" << "s";
    // The respondent from territory 2 chose option 3 in the first item; the sheet shows that
    // option's text and no number.
    QTest::newRow("data single choice as its text") << "q28 данные" << "territory" << "Белово г." << "i1" << "В зависимости от ситуации" << "s";
    QTest::newRow("data formula stays text") << "q28 данные" << "territory" << "Анжеро-Судженск г." << "i45_1_text" << Formula << "s";
    QTest::newRow("data markup stays text") << "q28 данные" << "territory" << "Белово г." << "i45_1_text" << Markup << "s";
    QTest::newRow("codebook: label of a comment") << "Кодовая книга" << "Переменная" << "i45_1_text" << "Метка" << "Замечания и предложения Комментарий: (текст)" << "s";
    QTest::newRow("codebook: label of the а part") << "Кодовая книга" << "Переменная" << "i9_5" << "Метка" << "Вопрос 9а. другое — - такое взаимодействие необходимо, так как: Выскажите Ваше мнение о необходимости взаимодействия общего и дополнительного образования в реализации профильного обучения" << "s";
    QTest::newRow("codebook: label of the б part") << "Кодовая книга" << "Переменная" << "i10_5" << "Метка" << "Вопрос 9б. другое — - такое взаимодействие не нужно, так как: Выскажите Ваше мнение о необходимости взаимодействия общего и дополнительного образования в реализации профильного обучения" << "s";
    // The text "лего" picks the respondent with reversed ranks, for whom option 1 has the rank 9 -
    // 1 = 8.
    QTest::newRow("data rank") << "q10 данные" << "i1_9_text" << "лего" << "i1_1" << "8" << "n";
    // The file has the text in place of a number at this option. The workbook splits it: a tick 1
    // in i1_9 and the words in i1_9_text.
    QTest::newRow("data free-text tick") << "q10 данные" << "i1_9_text" << "лего" << "i1_9" << "1" << "n";
    // Row 5 of the matrix with scale 6 is 5 % 6 + 1 = 6, the last entry of the list.
    QTest::newRow("data matrix rating as its text") << "q10 данные" << "i1_9_text" << "лего" << "i28_5" << "затрудняюсь ответить" << "s";
    // Compare with the next row: item 3 was answered, so its unticked option is 0, while item 9
    // was left out of the file, so its column is empty. Turning the one into the other would
    // change the base of the percentages.
    QTest::newRow("data item answered, box not ticked") << "q10 данные" << "i1_9_text" << "лего" << "i3_2" << "0" << "n";
    QTest::newRow("data item left out") << "q10 данные" << "i1_9_text" << "лего" << "i9_1" << "" << "n";
    QTest::newRow("data choice beside its reason") << "q10 данные" << "i1_9_text" << "лего" << "i33" << "да" << "s";
    QTest::newRow("data reason") << "q10 данные" << "i1_9_text" << "лего" << "i33_7_text" << "дорого" << "s";
    QTest::newRow("data long text whole") << "q10 данные" << "i1_9_text" << "лего" << "i35_1_text" << longText() << "s";

    QTest::newRow("comment with its item") << "Комментарии" << "Текст" << Formula << "Вопрос" << "Замечания и предложения" << "s";
    QTest::newRow("comment with its territory") << "Комментарии" << "Текст" << "шахматы" << "Территория" << "40. ККРМОРФ" << "s";
    QTest::newRow("finding of the bad date") << "Замечания проверки" << "Итог" << "отклонён" << "Строка" << "1" << "n";
    QTest::newRow("finding's severity in Russian") << "Замечания проверки" << "Итог" << "отклонён" << "Важность" << "ошибка" << "s";
    QTest::newRow("finding's rule in Russian") << "Замечания проверки" << "Итог" << "отклонён" << "Правило" << "Неверная дата" << "s";
    QTest::newRow("finding's rule by its code") << "Замечания проверки" << "Итог" << "отклонён" << "Код правила" << "header.date" << "s";
    QTest::newRow("codebook: values of a single choice") << "Кодовая книга" << "Переменная" << "i1" << "Значения" << "1 = Да; 2 = Скорее да, чем нет; 3 = В зависимости от ситуации; 4 = Скорее нет, чем да; 5 = Нет" << "s";
    QTest::newRow("codebook: kind in Russian") << "Кодовая книга" << "Переменная" << "i9_1" << "Вид" << "несколько ответов" << "s";
    QTest::newRow("codebook: item of a matrix row") << "Кодовая книга" << "Переменная" << "i28_10" << "Вопрос" << "Вопрос 25." << "s";
    QTest::newRow("codebook: option of a matrix row") << "Кодовая книга" << "Переменная" << "i28_10" << "Вариант" << "10" << "n";
    QTest::newRow("codebook: wording of a matrix") << "Кодовая книга" << "Переменная" << "i28_10" << "Формулировка" << "Оцените, пожалуйста, важность каждой из предложенных характеристик качественного дополнительного образования:" << "s";
    QTest::newRow("codebook: values of a text") << "Кодовая книга" << "Переменная" << "i1_9_text" << "Значения" << "текст ответа" << "s";
    QTest::newRow("codebook: label of a flag's figure") << "Кодовая книга" << "Переменная" << "quality_near_matches" << "Метка" << "Вопросов с теми же ответами, что у ближайшего" << "s";
    // clang-format on
}

void TestCollectOutputs::workbookCells()
{
    QFETCH(QString, sheet);
    QFETCH(QString, rowKey);
    QFETCH(QString, rowValue);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    QFETCH(QString, type);

    // The sheet is kept both as text, for finding and comparing cells, and in its raw form, which
    // still has the type letters. The two lists have the same rows and columns, so one pair of
    // indices serves both.
    const QJsonObject sheetObject =
        m_workbook.value(QStringLiteral("sheets")).toObject().value(sheet).toObject();
    const QList<QStringList> rows = cellsOf(sheetObject);
    const QJsonArray raw = sheetObject.value(QStringLiteral("rows")).toArray();
    QVERIFY(!rows.isEmpty());
    // Rows picked by their first cell, or by the value in a named column.
    int keyColumn = 0, valueColumn = column.toInt();
    // toInt sets the flag to false for a column given by its name; then the index 0 that
    // valueColumn got from the same text is replaced by the place of the name in the heading row.
    bool byNumber = false;
    column.toInt(&byNumber);
    if (!rowKey.isEmpty())
        keyColumn = rows.at(0).indexOf(rowKey);
    if (!byNumber)
        valueColumn = rows.at(0).indexOf(column);
    // indexOf gives -1 for a name that is not in the first row. Without this check value(-1) would
    // read as an empty text and could pass where an empty cell is expected.
    QVERIFY2(keyColumn >= 0 && valueColumn >= 0, qPrintable(rowKey + " / " + column));
    // Starts below the first row, which holds the headings, or the title on the summary sheet.
    for (int r = 1; r < rows.size(); ++r) {
        if (rows.at(r).value(keyColumn) != rowValue)
            continue;
        // The first row that matches decides the test; rows after it with the same key are not
        // looked at.
        QCOMPARE(rows.at(r).value(valueColumn), expected);
        // The raw cell is the pair of value and type, and index 1 is the type: it tells a number
        // from a text that looks like one, and a formula kept as text from one that would run.
        if (!expected.isEmpty())
            QCOMPARE(raw.at(r).toArray().at(valueColumn).toArray().at(1).toString(), type);
        return;
    }
    QFAIL(qPrintable("no row " + rowValue));
}

void TestCollectOutputs::workbookFrequencies_data()
{
    // The expected rows are those directly below the item's heading. Rows and cells beyond the
    // expected ones are not compared, so a long table can be given by its beginning.
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<QStringList>>("expected"); // the rows after the item's heading

    // The respondents chose options 1 and 3 in the first item: a count of 1 and a share of 0.5
    // each. The workbook holds shares as fractions of the respondents who answered, not as
    // percent.
    QTest::newRow("single choice")
        << "q28 частоты"
        << "Вопрос 1. Имеет хорошие и прочные знания по всем предметам"
        << QList<QStringList>{{"Ответили на вопрос", "2"},
                              {"Вариант ответа", "Число", "% от ответивших на вопрос"},
                              {"Да", "1", "0.5"},
                              {"Скорее да, чем нет", "0", "0"},
                              {"В зависимости от ситуации", "1", "0.5"},
                              {"Скорее нет, чем да", "0", "0"},
                              {"Нет", "0", "0"}};
    // Free text has no categories, so the item shows just how many wrote something.
    QTest::newRow("closing comment")
        << "q28 частоты"
        << "Замечания и предложения" << QList<QStringList>{{"Ответили на вопрос", "2"}};
    // "Почему?" is counted apart, never a category of the percentages.
    QTest::newRow("single choice with its reason")
        << "q10 частоты"
        << "Вопрос 30. Рекомендовали бы Вы данную ОДО  знакомым для получения там качественного "
           "дополнительного образования:"
        << QList<QStringList>{{"Ответили на вопрос", "2"},
                              {"Вариант ответа", "Число", "% от ответивших на вопрос"},
                              {"да", "2", "1"},
                              {"скорее да, чем  нет", "0", "0"},
                              {"и да, и нет", "0", "0"},
                              {"скорее нет, чем да", "0", "0"},
                              {"нет", "0", "0"},
                              {"затрудняюсь ответить", "0", "0"},
                              {"Почему? (комментариев к выбору)", "1"}};
    // A matrix: the entries' counts, their shares and the mean, «затрудняюсь
    // ответить» in the base but out of the mean (row 5: 1 and 6 give 1, not 3.5).
    const QString base =
        QStringLiteral("хорошая мат.-тех. база (оборуд.помещения, оснащенность материалами, "
                       "инструментами, комп.техникой, обеспеч. качеств.интернет-связью и др.)");
    // The first five of the matrix's sixteen rows. In rows 1 to 4 both respondents gave the same
    // rating, 2, 3, 4 and 5, so the count is 2, the share 1 and the mean that rating; row 5 is the
    // first where they part. After the names come six counts, six shares and the mean.
    QTest::newRow("matrix")
        << "q10 частоты"
        << "Вопрос 25. Оцените, пожалуйста, важность каждой из предложенных характеристик "
           "качественного дополнительного образования:"
        << QList<QStringList>{
               {"Ответили на вопрос", "2"},
               {"Вариант ответа", "очень важно", "важно", "в зависимости от ситуации", "не важно",
                "совершенно не важно", "затрудняюсь ответить", "очень важно, %", "важно, %",
                "в зависимости от ситуации, %", "не важно, %", "совершенно не важно, %",
                "затрудняюсь ответить, %", "Среднее"},
               {"профессионализм  педагогов", "0", "2", "0", "0", "0", "0", "0", "1", "0", "0", "0",
                "0", "2"},
               {base, "0", "0", "2", "0", "0", "0", "0", "0", "1", "0", "0", "0", "3"},
               {"соблюдение санитарно-гигиенических условий", "0", "0", "0", "2", "0", "0", "0",
                "0", "0", "1", "0", "0", "4"},
               {"возможность развития талантов и способностей", "0", "0", "0", "0", "2", "0", "0",
                "0", "0", "0", "1", "0", "5"},
               {"возможность подготовки к успешному взаимодействию с социальной средой", "1", "0",
                "0", "0", "0", "1", "0.5", "0", "0", "0", "0", "0.5", "1"}};
    // The а part answered by one of the two respondents: its base is that one.
    QTest::newRow("а part answered by some")
        << "q10 частоты"
        << "Вопрос 9а. - такое взаимодействие необходимо, так как: Выскажите Ваше мнение о "
           "необходимости взаимодействия общего и дополнительного образования в реализации "
           "профильного обучения"
        << QList<QStringList>{{"Ответили на вопрос", "1"},
                              {"Вариант ответа", "Число", "% от ответивших на вопрос"},
                              {"ДО обеспечивает  углубленное  изучение  отдельных предметов "
                               "программы школьного образования",
                               "1", "1"},
                              {"ДО дает возможность учащимся реализовать себя в  соответствии с  "
                               "индивидуальными способностями, склонностями, потребностями",
                               "0", "0"}};
}

void TestCollectOutputs::workbookFrequencies()
{
    QFETCH(QString, sheet);
    QFETCH(QString, item);
    QFETCH(QList<QStringList>, expected);
    // An unknown sheet gives no rows, and the test then ends in the failure below.
    const QList<QStringList> rows =
        cellsOf(m_workbook.value(QStringLiteral("sheets")).toObject().value(sheet).toObject());
    for (int r = 0; r < rows.size(); ++r) {
        // The item's heading is matched as a whole with its label and wording, including the
        // double blanks the wording has.
        if (rows.at(r).value(0) != item)
            continue;
        for (int n = 0; n < expected.size(); ++n) {
            // value gives an empty row when the sheet ends early, and mid cuts the row to the
            // number of expected cells, so a missing row fails while extra cells to the right are
            // ignored.
            QStringList row = rows.value(r + 1 + n).mid(0, expected.at(n).size());
            QCOMPARE(row, expected.at(n));
        }
        return;
    }
    QFAIL(qPrintable("no item " + item));
}

void TestCollectOutputs::longTable_data()
{
    // File, item and option together pick one row of the long table. The file is given by its bare
    // name.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("option");
    // item_label, option_text, value, entry_text, text
    QTest::addColumn<QStringList>("expected");

    // With reversed ranks option 2 has the rank 9 - 2 = 7, which stands both as the value and as
    // the entry's text.
    QTest::newRow("rank") << "10000003.dat" << 1 << 2
                          << QStringList{"Вопрос 1.", "помогает найти друзей по интересам", "7",
                                         "7", ""};
    // The long table keeps the value a number: a free-text option has 1 there and its words in the
    // text column. The answers table of the database holds the words themselves as the value.
    QTest::newRow("free-text row of a ranking: a tick and its text")
        << "10000003.dat" << 1 << 9 << QStringList{"Вопрос 1.", "другое(указать)", "1", "", "лего"};
    QTest::newRow("several choices")
        << "10000003.dat" << 3 << 4
        << QStringList{"Вопрос 3.",
                       QString("умение взаимодействовать с детьми, поддерживать в коллективе "
                               "деловую, доброжелательную атмосферу"),
                       "1", "", ""};
    QTest::newRow("several choices, free text")
        << "10000003.dat" << 3 << 9 << QStringList{"Вопрос 3.", "другое", "1", "", "шахматы"};
    // The value is the number of the entry chosen, 6 for this respondent, with the entry's wording
    // beside it; the other respondent has 1 in the same row.
    QTest::newRow("matrix, last entry")
        << "10000003.dat" << 28 << 5
        << QStringList{"Вопрос 25.",
                       "возможность подготовки к успешному взаимодействию с социальной средой", "6",
                       "затрудняюсь ответить", ""};
    QTest::newRow("matrix, first entry")
        << "10000004.dat" << 28 << 5
        << QStringList{"Вопрос 25.",
                       "возможность подготовки к успешному взаимодействию с социальной средой", "1",
                       "очень важно", ""};
    QTest::newRow("single choice")
        << "10000003.dat" << 33 << 1 << QStringList{"Вопрос 30.", "да", "1", "", ""};
    // The reason is a row of its own under the same item with option 7, next to the row of the
    // choice, option 1.
    QTest::newRow("reason beside a single choice")
        << "10000003.dat" << 33 << 7 << QStringList{"Вопрос 30.", "Почему?", "1", "", "дорого"};
    QTest::newRow("long text whole")
        << "10000003.dat" << 35 << 1
        << QStringList{"Вопрос 32. В заключение просим Вас сообщить некоторые данные о себе.",
                       "в городе (каком?)", "1", "", longText()};
    QTest::newRow("statement") << "10000002.dat" << 1 << 3
                               << QStringList{"Вопрос 1.", "В зависимости от ситуации", "1", "",
                                              ""};
    // Excel's dialect guards a text that Excel would run; pandas reads the guard.
    QTest::newRow("closing comment, a formula kept as text")
        << "10000001.dat" << 45 << 1 << QStringList{"", "Комментарий:", "1", "", "'" + Formula};
    QTest::newRow("closing comment, markup")
        << "10000002.dat" << 45 << 1 << QStringList{"", "Комментарий:", "1", "", Markup};
}

void TestCollectOutputs::longTable()
{
    QFETCH(QString, file);
    QFETCH(int, item);
    QFETCH(int, option);
    QFETCH(QStringList, expected);
    // The first row of the joined table holds the column names.
    const QJsonArray columns = m_longTable.at(0).toArray();
    // Gives the index of a column, or -1 if the table has none of that name.
    const auto column = [&columns](const char *name) {
        return int(columns.toVariantList().indexOf(QString::fromLatin1(name)));
    };
    const QList<int> read{column("item_label"), column("option_text"), column("value"),
                          column("entry_text"), column("text")};
    // Catches a renamed column among the five that are compared; a missing one would otherwise
    // read as an empty cell.
    QVERIFY(!read.contains(-1));
    for (qsizetype r = 1; r < m_longTable.size(); ++r) {
        const QJsonArray row = m_longTable.at(r).toArray();
        // The path has to end in a slash and the name, so a longer name with the same ending does
        // not match. The duplicate of 10000001.dat gives no second set of rows, since a copy has
        // no respondent.
        if (!row.at(column("file")).toString().endsWith(QLatin1Char('/') + file)
            || row.at(column("item")).toInt() != item || row.at(column("option")).toInt() != option)
            continue;
        QStringList cells;
        for (int at : read) {
            const QJsonValue cell = row.at(at);
            // pandas may hand a whole number over as a double; toInteger writes 7 and not 7.0. A
            // missing value is neither number nor string and becomes an empty text.
            cells += cell.isDouble() ? QString::number(cell.toInteger()) : cell.toString();
        }
        QCOMPARE(cells, expected);
        return;
    }
    QFAIL("no such answer");
}

void TestCollectOutputs::spss_data()
{
    // The expected lines are pieces searched for anywhere in PSPP's output, in no fixed order. A
    // piece can therefore be the beginning of a line or run over several of them.
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QStringList>("expected"); // lines of PSPP's CSV output

    // The number after a variable's name is its place in the file: the twelve columns of the
    // respondent come first, so i1 is 13, i44 is 56 and i45_1_text is 57. A variable added to the
    // front shifts them.
    QTest::newRow("labels of questionnaire 28")
        << "GET FILE='q28.sav'.\nDISPLAY DICTIONARY /VARIABLES=i1 i45_1_text territory "
           "folder_2.\n"
        << QStringList{"folder_2,5,Папка 2,Nominal,Input,8,Left,A",
                       QString("i1,13,Вопрос 1. Имеет хорошие и прочные знания по всем ")
                           + "предметам,Nominal,Input,8,Right,F8.0,F8.0",
                       "i45_1_text,57,Замечания и предложения Комментарий: (текст),Nominal",
                       ",40,ККРМОРФ",
                       "Вопрос 1. Имеет хорошие и прочные знания по всем предметам,1,Да",
                       ",2,\"Скорее да, чем нет\"",
                       ",3,В зависимости от ситуации",
                       ",4,\"Скорее нет, чем да\"",
                       ",5,Нет"};
    // One respondent each for options 1 and 3, so 50 percent each; the last column adds up to 100.
    QTest::newRow("frequencies of questionnaire 28, as in the workbook")
        << "GET FILE='q28.sav'.\nFREQUENCIES i1.\n"
        << QStringList{"Valid,Да,1,50.0%,50.0%,50.0%",
                       ",В зависимости от ситуации,1,50.0%,50.0%,100.0%", "Total,,2,100.0%,,"};
    // «затрудняюсь ответить» is user-missing: out of the valid percents and
    // the mean, which is that of the other answer alone, as in the workbook.
    QTest::newRow("scale of questionnaire 10")
        << "GET FILE='q10.sav'.\nDISPLAY DICTIONARY /VARIABLES=i28_5.\nFREQUENCIES i28_5.\n"
           "DESCRIPTIVES i28_5.\n"
        << QStringList{",6[a],затрудняюсь ответить", "Footnote: a. User-missing value",
                       ",1,очень важно", ",4,не важно", "Ordinal,Input,8,Right,F8.0,F8.0,6",
                       "Valid,очень важно,1,50.0%,100.0%,100.0%",
                       "Missing,затрудняюсь ответить,1,50.0%,,",
                       // DESCRIPTIVES: N 1 and the mean 1.00, not 3.50 with it
                       "предложенных ха\",1,1.00,"};
    // Two bases in one output: both respondents chose an option at item 33, but just one answered
    // item 9, so i9_1 has 1 valid and 1 missing case and its valid percent is 100.
    QTest::newRow("single choice beside its reason, and the а part answered by some")
        << "GET FILE='q10.sav'.\nFREQUENCIES i33 i9_1.\nLIST VARIABLES=i33_7_text.\n"
        << QStringList{"Valid,да,2,100.0%,100.0%,100.0%", "Valid,отмечен,1,50.0%,100.0%,100.0%",
                       "Missing,.,1,50.0%,,", "дорого"};
    // Reversed ranks give 8 for option 1 and 1 for option 8, plain ranks 1 and 8, so the two lines
    // mirror each other. The date is read as a real date, which PSPP prints in its own format.
    QTest::newRow("ranking, date and age group of questionnaire 10")
        << "GET FILE='q10.sav'.\nLIST VARIABLES=i1_1 i1_8 date.\nDISPLAY DICTIONARY "
           "/VARIABLES=age_group.\n"
        << QStringList{"8,1,01-APR-2015", "1,8,01-APR-2015",
                       "Возрастная группа,1,возраст не указывается"};
    // The respondent's own variables and the flags' figures, as respondents.csv has them.
    QTest::newRow("respondents and their flags' figures")
        << "GET FILE='q28.sav'.\nLIST VARIABLES=respondent file_id file age_group territory "
           "quality_flags quality_near_duplicate TO quality_pace.\nGET FILE='q10.sav'.\nLIST "
           "VARIABLES=respondent file_id file age_group territory quality_flags "
           "quality_near_duplicate TO quality_pace.\n"
        << QStringList{"10000001-C7B340,1,in/01 Анжеро-Судженск г./Школа 1/10000001.dat,15,1,,0,"
                       "10000002-577B69,0,44,0,100,0,45,0,0",
                       "10000002-577B69,2,in/02 Белово г./Школа 2/10000002.dat,15,2,,0,"
                       "10000001-C7B340,0,44,0,98,0,45,0,0",
                       "10000003-78C97A,3,in/40 ККРМОРФ/ПК 1/10000003.dat,1,40,,0,"
                       "10000004-D2956B,30,34,0,19,0,34,0,0",
                       "10000004-D2956B,4,in/40 ККРМОРФ/ПК 2/10000004.dat,1,40,,0,"
                       "10000003-78C97A,30,34,0,25,0,35,0,0"};
    // The sets are defined in q10.sps, which has to be included after the data file is open,
    // because it refers to that file's variables. The labels are cut to a limit, so both expected
    // texts end inside a word.
    QTest::newRow("multiple-response sets of the а and б parts")
        << "GET FILE='q10.sav'.\nINCLUDE FILE='q10.sps'.\nMRSETS /DISPLAY NAME=[$i9 $i10].\n"
        << QStringList{"$i9,\"Вопрос 9а. - такое взаимодействие необходимо, так как: Выскажите "
                       "Ваше мнение о необходимости взаимодействия общего и дополнительного "
                       "образ\",Dichotomies,1,\"i9_1\ni9_2\ni9_3\ni9_4\ni9_5\"",
                       "$i10,\"Вопрос 9б. - такое взаимодействие не нужно, так как: Выскажите "
                       "Ваше мнение о необходимости взаимодействия общего и дополнительного "
                       "образова\",Dichotomies,1,"};
}

void TestCollectOutputs::spss()
{
    QFETCH(QString, syntax);
    QFETCH(QStringList, expected);
    // A missing PSPP fails the test with a hint and does not skip it, so the .sav files cannot go
    // unchecked without notice.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pspp")).isEmpty(),
             "pspp is not installed (scripts/install-deps.sh installs it)");
    const QString output = pspp(syntax);
    // pspp appends standard error to the tables, so a complaint in either place is found.
    QVERIFY2(!output.contains(QStringLiteral("error:")), qPrintable(output));
    for (const QString &line : expected)
        QVERIFY2(output.contains(line), qPrintable(line + "\n---\n" + output));
}

void TestCollectOutputs::spssLongText()
{
    // PSPP writes this file itself, by its absolute path, because its working directory is the
    // folder of the .sav.
    const QString csv = m_dir.filePath(QStringLiteral("texts.csv"));
    const QString output = pspp(QStringLiteral("GET FILE='q10.sav'.\nSAVE TRANSLATE "
                                               "/OUTFILE='%1' /TYPE=CSV "
                                               "/KEEP=i35_1_text /REPLACE.\n")
                                    .arg(csv));
    QFile file(csv);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(output));
    // Just the one variable is kept, so the first line is the text of the first respondent of
    // questionnaire 10, the one with longText. Trimming also takes away a carriage return at the
    // line's end.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n"));
    // Quoted for its commas and kept whole; SPSS strings drop trailing blanks.
    QCOMPARE(lines.value(0).trimmed(),
             QStringLiteral("\"") + longText().trimmed() + QStringLiteral("\""));
}

// A comment of 2 million characters: PSPP opens the data without a warning,
// the workbook and the .sav hold what they can, a finding says so and names
// the outputs written that keep it whole (the CSV, not the database, which
// this run does not write), and the CSV keeps the text whole.
void TestCollectOutputs::longCommentCut()
{
    // The phrase has 21 characters; 100000 of them make 2100000, cut to the 2000000 that the
    // finding names.
    const QString comment = QStringLiteral("Очень длинный отзыв. ").repeated(100000).left(2000000);
    write(m_dir.filePath(QStringLiteral("long-in/01/10000001.dat")),
          windows1251(respondent28(1, 1, 1, comment)));
    const Run run =
        collect({QStringLiteral("long-in"), QStringLiteral("-o"), QStringLiteral("long"),
                 QStringLiteral("--formats"), QStringLiteral("csv,xlsx,sav")});
    QCOMPARE(run.exitCode, 0);
    const QString csv = m_dir.filePath(QStringLiteral("long.csv"));
    // PSPP is started directly and not through pspp, which would send the tables to a file: here
    // the whole log, standard output and error, is to be searched for a warning.
    QProcess process;
    process.setWorkingDirectory(m_dir.filePath(QStringLiteral("long")));
    QFile syntax(m_dir.filePath(QStringLiteral("long.sps")));
    QVERIFY(syntax.open(QIODevice::WriteOnly));
    syntax.write(QStringLiteral("GET FILE='q28.sav'.\nSAVE TRANSLATE /OUTFILE='%1' /TYPE=CSV "
                                "/KEEP=i45_1_text /REPLACE.\n")
                     .arg(csv)
                     .toUtf8());
    // PSPP reads the script in the next step, so it has to be on disk by then.
    syntax.close();
    process.start(QStringLiteral("pspp"), {syntax.fileName()});
    QVERIFY(process.waitForFinished(60000));
    // Both words are searched for, since data that PSPP opens with a mere warning would still
    // convert and pass the comparison below.
    const QString log =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QVERIFY2(!log.contains(QStringLiteral("warning")) && !log.contains(QStringLiteral("error")),
             qPrintable(log.left(2000)));
    // 241 phrases of 38 bytes are 9158 bytes, and the 21 after them make 9179. One byte of the
    // 9180 stays unused, because the next Cyrillic letter takes two in UTF-8 and must not be
    // split.
    QFile saved(csv);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // 36 segments of 255 bytes, 9 180: the phrase of 38 bytes 241 times, then 21 bytes of it.
    QCOMPARE(QString::fromUtf8(saved.readAll()).trimmed(),
             QStringLiteral("Очень длинный отзыв. ").repeated(241) + QStringLiteral("Очень длинн"));

    QFile findings(m_dir.filePath(QStringLiteral("long/findings.csv")));
    QVERIFY(findings.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(findings.readAll())
                .contains(QStringLiteral(
                    "1;long-in/01/10000001.dat;49;output.cut;note;\"текст ответа на вопрос 45 "
                    "(вариант 1, 2000000 знаков) обрезан в results.xlsx (до 32767 знаков) и "
                    "q28.sav (до 9180 байт); целиком он в answers.csv и q28.csv\"\r\n")));
    // The CSV is searched for the full text as one piece. The comment holds neither quotes nor
    // separators that would change it on the way.
    QFile wide(m_dir.filePath(QStringLiteral("long/q28.csv")));
    QVERIFY(wide.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(wide.readAll()).contains(comment));
    const QJsonObject workbook =
        read(QStringLiteral("workbook"), m_dir.filePath(QStringLiteral("long/results.xlsx")));
    const QList<QStringList> rows = cellsOf(workbook.value(QStringLiteral("sheets"))
                                                .toObject()
                                                .value(QStringLiteral("q28 данные"))
                                                .toObject());
    // The workbook keeps the first 32767 characters, the most that a cell can hold.
    QCOMPARE(rows.value(1).value(rows.value(0).indexOf(QStringLiteral("i45_1_text"))),
             comment.left(32767));
}

// The texts that say where a free text stays whole name only the outputs
// that --formats wrote: the note above the report's comments, and the
// output.cut finding read where the findings were written.
void TestCollectOutputs::textsThatNameOutputs_data()
{
    QTest::addColumn<QString>("formats");
    QTest::addColumn<QString>("comments");   // where the report says the comments are whole
    QTest::addColumn<QString>("findingsIn"); // where the findings are written, empty for none
    QTest::addColumn<QString>("cut");        // the output.cut finding's text, empty for none
    // Without the workbook, the CSV or the database the findings are written nowhere, and the
    // report can point just to the answer files themselves.
    QTest::newRow("the report alone") << "html"
                                      << "только в файлах анкет"
                                      << ""
                                      << "";
    // The workbook is named as the place where the comments are whole, although this very long one
    // is cut there too; the finding says that and points to the answer file.
    QTest::newRow("the report and the workbook")
        << "html,xlsx"
        << "в листе «Комментарии» results.xlsx"
        << "results.xlsx"
        << "обрезан в results.xlsx (до 32767 знаков); целиком он только в самом файле анкеты";
    QTest::newRow("the report, the CSV and the .sav")
        << "csv,html,sav"
        << "в answers.csv"
        << "findings.csv"
        << "обрезан в q28.sav (до 9180 байт); целиком он в answers.csv и q28.csv";
    // Without the CSV the findings are read from the database, and the database is also the one
    // output that keeps the text whole.
    QTest::newRow("the report, the database and the .sav")
        << "sqlite,html,sav"
        << "в results.sqlite"
        << "results.sqlite"
        << "обрезан в q28.sav (до 9180 байт); целиком он в results.sqlite";
    QTest::newRow("every format")
        << "sqlite,csv,xlsx,sav,html"
        << "в листе «Комментарии» results.xlsx, в answers.csv и в results.sqlite"
        << "findings.csv"
        << "обрезан в results.xlsx (до 32767 знаков) и q28.sav (до 9180 байт); целиком он в "
           "answers.csv, q28.csv и results.sqlite";
}

void TestCollectOutputs::textsThatNameOutputs()
{
    QFETCH(QString, formats);
    QFETCH(QString, comments);
    QFETCH(QString, findingsIn);
    QFETCH(QString, cut);
    // 6 × 6000 = 36000 characters, more than the 32767 of a workbook cell, and 66000 bytes in
    // UTF-8, more than the 9180 of the .sav. One text thus passes both limits, whichever formats a
    // row asks for.
    const QString comment = QStringLiteral("Отзыв ").repeated(6000);
    const QString in = m_dir.filePath(QStringLiteral("named-in/"));
    write(in + QStringLiteral("01/10000001.dat"), windows1251(respondent28(1, 1, 1, comment)));
    // Hides the method out within this test: the paths below lead to this test's own output
    // folder.
    const QString out = m_dir.filePath(QStringLiteral("named/"));
    // The rows of the table all write to this folder. Without removing it a results.xlsx or
    // findings.csv of an earlier row would still be there and be taken for an output of this one.
    // The call also succeeds when the folder does not exist yet.
    QVERIFY(QDir(out).removeRecursively());
    QCOMPARE(collect({QStringLiteral("named-in"), QStringLiteral("-o"), QStringLiteral("named"),
                      QStringLiteral("--formats"), formats})
                 .exitCode,
             0);
    QStringList notes;
    for (const QJsonValue base : read(QStringLiteral("report"), out + QStringLiteral("report.html"))
                                     .value(QStringLiteral("paragraphs"))
                                     .toObject()
                                     .value(QStringLiteral("base"))
                                     .toArray()) {
        // Paragraphs of the class "base" occur elsewhere in the report, so the one above the
        // comments is picked by its beginning.
        if (base.toString().startsWith(QStringLiteral("Комментарии (")))
            notes += base.toString();
    }
    QCOMPARE(notes, QStringList("Комментарии (1; одинаковые объединены, длинные сокращены — "
                                "целиком они "
                                + comments + "):"));

    // The opening of the finding is the same for the rows that expect one; the table gives just
    // the ending, which depends on the formats.
    const QString finding =
        QStringLiteral("текст ответа на вопрос 45 (вариант 1, 36000 знаков) ") + cut;
    // Each reader puts a finding into the same form, the rule's code, a blank and the text. The
    // cells differ: 3 and 5 in the CSV, 5 and 6 on the workbook's sheet, the two selected columns
    // in the database.
    QStringList texts;
    if (findingsIn == QLatin1String("findings.csv")) {
        for (const QStringList &row :
             rowsOf(readBack({QStringLiteral("csv"), out + findingsIn, QStringLiteral("excel")})))
            texts += row.value(3) + ' ' + row.value(5);
    } else if (findingsIn == QLatin1String("results.sqlite")) {
        for (const QStringList &row :
             rowsOf(readBack({QStringLiteral("sql"), out + findingsIn,
                              QStringLiteral("SELECT rule, text FROM findings")})))
            texts += row.join(' ');
    } else if (findingsIn == QLatin1String("results.xlsx")) {
        const QList<QStringList> sheet = cellsOf(read(QStringLiteral("workbook"), out + findingsIn)
                                                     .value(QStringLiteral("sheets"))
                                                     .toObject()
                                                     .value(QStringLiteral("Замечания проверки"))
                                                     .toObject());
        for (const QStringList &row : sheet)
            texts += row.value(5) + ' ' + row.value(6);
    }
    // Other findings are filtered out. The blank after the rule keeps a longer code with the same
    // beginning from matching. Where no findings are written both sides are empty lists.
    QCOMPARE(texts.filter(QStringLiteral("output.cut ")),
             cut.isEmpty() ? QStringList() : QStringList("output.cut " + finding));
}

// --exclude leaves respondents out of the frequencies of the report and the
// workbook: the terminal and the report name those of the two written, and
// the terminal says so where neither is.
void TestCollectOutputs::excludedFromOutputsWritten_data()
{
    QTest::addColumn<QString>("formats");
    QTest::addColumn<QString>("told");   // the terminal's line
    QTest::addColumn<QString>("report"); // the report's, empty without a report
    // Both outputs are named, and the report adds the flag in words and the identifier of the
    // respondent left out.
    QTest::newRow("the report and the workbook")
        << "html,xlsx"
        << "  не учтены в частотах отчёта и книги (--exclude), респондентов: 1\n"
        << "Не учтены в частотах отчёта и книги (--exclude «Анкета не заполнена до конца»), "
           "респондентов: 1 (10000002-2C78B9)";
    QTest::newRow("the report alone")
        << "html,csv"
        << "  не учтены в частотах отчёта (--exclude), респондентов: 1\n"
        << "Не учтены в частотах отчёта (--exclude «Анкета не заполнена до конца»), "
           "респондентов: 1 (10000002-2C78B9)";
    QTest::newRow("the workbook alone")
        << "xlsx,sav"
        << "  не учтены в частотах книги (--exclude), респондентов: 1\n"
        << "";
    // Neither the report nor the workbook is written, so there are no frequencies to leave anyone
    // out of; the count of flagged respondents is still told.
    QTest::newRow("neither")
        << "sqlite,csv"
        << "  --exclude ни на что не повлиял: отчёт и книга не записаны (респондентов с этими "
           "отметками: 1)\n"
        << "";
}

void TestCollectOutputs::excludedFromOutputsWritten()
{
    QFETCH(QString, formats);
    QFETCH(QString, told);
    QFETCH(QString, report);
    const QString in = m_dir.filePath(QStringLiteral("excluded-in/"));
    write(in + QStringLiteral("01/10000001.dat"), windows1251(respondent28(1, 1, 1, "нет")));
    // Takes out the line of item 2, so one of the 45 items is missing. indexOf compares whole
    // lines, so "12,1,1" or "22,1,1" is not hit; the line exists because the other items have
    // option 1.
    QStringList incomplete = respondent28(1, 1, 1, "нет");
    incomplete.removeAt(incomplete.indexOf(QStringLiteral("2,1,1")));
    write(in + QStringLiteral("01/10000002.dat"), windows1251(incomplete));
    const QString out = m_dir.filePath(QStringLiteral("excluded/"));
    // Removes what the previous row wrote, so that a report found below comes from this run.
    QVERIFY(QDir(out).removeRecursively());
    const Run run = collect({QStringLiteral("excluded-in"), QStringLiteral("-o"),
                             QStringLiteral("excluded"), QStringLiteral("--formats"), formats,
                             QStringLiteral("--exclude"), QStringLiteral("incomplete")});
    QCOMPARE(run.exitCode, 0);
    // The line is searched for in the standard output with its line end, so nothing may follow the
    // count on it.
    QVERIFY2(run.out.contains(told), qPrintable(run.out));
    // Compared as a whole array: the report must have exactly one such paragraph. A row without a
    // report has nothing to read.
    if (!report.isEmpty())
        QCOMPARE(read(QStringLiteral("report"), out + QStringLiteral("report.html"))
                     .value(QStringLiteral("paragraphs"))
                     .toObject()
                     .value(QStringLiteral("quality-excluded"))
                     .toArray(),
                 QJsonArray({report}));
}

void TestCollectOutputs::reportTables_data()
{
    QTest::addColumn<QStringList>("row");
    // The report puts a no-break space between a number and "%", and an ordinary blank here would
    // not match. The decimal sign is a comma.
    const QChar nbsp(0x00A0);
    QTest::newRow("summary, territory 40") << QStringList{"40. ККРМОРФ", "2", "0", "2"};
    QTest::newRow("summary, total") << QStringList{"Всего", "2", "2", "4"};
    QTest::newRow("files rejected") << QStringList{"Отклонено", "1"};
    QTest::newRow("copies") << QStringList{"Копии", "1"};
    QTest::newRow("single choice")
        << QStringList{"В зависимости от ситуации", "", "1", QString("50,0") + nbsp + "%"};
    // The two ranks of an option add up to 9, so the mean is 4,50; one of the two respondents put
    // this option first.
    QTest::newRow("ranking: mean rank and first")
        << QStringList{"позволяет занять  свободное время", "4,50", "",
                       QString("1 (50,0") + nbsp + "%)"};
    // The а part of a pair, answered by one of the two: its base is that one.
    QTest::newRow("several choices answered by some")
        << QStringList{"ДО обеспечивает  углубленное  изучение  отдельных предметов программы "
                       "школьного образования",
                       "", "1", QString("100,0") + nbsp + "%"};
    QTest::newRow("the base stated")
        << QStringList{"Вариант ответа", "", "Число", "% от ответивших на вопрос"};
    QTest::newRow("reason beside a single choice, not a category")
        << QStringList{"Почему?", "комментариев к выбору: 1"};
    QTest::newRow("the single choice beside it")
        << QStringList{"да", "", "2", QString("100,0") + nbsp + "%"};
    // A free-text option of a ranking has no rank; the report says how often it was ticked.
    QTest::newRow("ranking's free-text option") << QStringList{"другое(указать)", "отмечено: 1"};
    const QString matrixRow =
        QStringLiteral("возможность подготовки к успешному взаимодействию с социальной средой");
    // The ratings 1 and 6 of row 5: one respondent each in the first and the last column, and a
    // mean from the rating 1 alone.
    QTest::newRow("matrix row") << QStringList{matrixRow, QString("1 (50,0") + nbsp + "%)",
                                               QString("0 (0,0") + nbsp + "%)",
                                               QString("0 (0,0") + nbsp + "%)",
                                               QString("0 (0,0") + nbsp + "%)",
                                               QString("0 (0,0") + nbsp + "%)",
                                               QString("1 (50,0") + nbsp + "%)",
                                               // «затрудняюсь ответить» in the base, not the mean
                                               "1,00"};
}

void TestCollectOutputs::reportTables()
{
    // A row counts as found in whichever table of the report it stands; a match needs the same
    // number of cells with the same texts, the empty cells of the drawn bars included.
    QFETCH(QStringList, row);
    for (const QJsonValue table : m_report.value(QStringLiteral("tables")).toArray()) {
        for (const QJsonValue cells : table.toArray()) {
            QStringList found;
            for (const QJsonValue cell : cells.toArray())
                found += cell.toString();
            if (found == row)
                return;
        }
    }
    QFAIL(qPrintable("no row " + row.join(" | ")));
}

void TestCollectOutputs::reportComments()
{
    // A comment in this list is its text followed by the source in brackets: the territory and the
    // respondent.
    QStringList comments;
    for (const QJsonValue comment : m_report.value(QStringLiteral("comments")).toArray())
        comments += comment.toString();
    // A comment is cited by its respondent's identifier: the file's name and
    // a digest of its answers.
    QVERIFY(comments.contains(Markup + QStringLiteral(" (Белово г., респондент 10000002-577B69)")));
    QVERIFY(comments.contains(
        Formula + QStringLiteral(" (Анжеро-Судженск г., респондент 10000001-C7B340)")));
    // A long comment cut at the last blank before 400 characters; whole in the workbook.
    const QString cut =
        QStringLiteral("Длинный отзыв, ")
        + QStringLiteral("учитель объясняет хорошо? да, ").repeated(12)
        + QStringLiteral("учитель объясняет хорошо?… (ККРМОРФ, респондент 10000003-78C97A)");
    // The cut worked out: 15 characters of opening and 12 phrases of 30 make 375, and "учитель
    // объясняет хорошо?" adds 25, so 400 are kept. The blank that follows is dropped and "…" put
    // in its place.
    QVERIFY2(comments.contains(cut), qPrintable(comments.join('\n')));
    // The names of the elements the page consists of. Markup contains a script tag as text; were
    // it not escaped, the parser would list a script element here.
    QStringList elements;
    for (const QJsonValue element : m_report.value(QStringLiteral("elements")).toArray())
        elements += element.toString();
    QVERIFY(!elements.contains(QStringLiteral("script")));
    // Nothing to fetch: links only within the page, and a policy that forbids the rest.
    for (const QJsonValue link : m_report.value(QStringLiteral("links")).toArray())
        QVERIFY2(link.toString().startsWith(QLatin1Char('#')), qPrintable(link.toString()));
    // Stays false if the page has no such meta element, so a missing policy fails like one that
    // starts otherwise.
    bool policy = false;
    for (const QJsonValue meta : m_report.value(QStringLiteral("meta")).toArray()) {
        if (meta.toObject().value(QStringLiteral("http-equiv")).toString()
            == QStringLiteral("Content-Security-Policy"))
            policy = meta.toObject()
                         .value(QStringLiteral("content"))
                         .toString()
                         .startsWith(QStringLiteral("default-src 'none'"));
    }
    QVERIFY(policy);
}

void TestCollectOutputs::reportInBrowser()
{
    const QString browser = chromium();
    QVERIFY2(!browser.isEmpty(), "chromium is not installed (scripts/install-deps.sh installs it)");
    // Declared before the process, so that it is removed after the process object is gone.
    QTemporaryDir profile;
    const QString screenshot = m_dir.filePath(QStringLiteral("report.png"));
    // Logging to stderr is what brings the console messages into the text checked below. The tall
    // window gets a large part of the page into the screenshot.
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--disable-quic"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--user-data-dir=") + profile.path(),
                          QStringLiteral("--enable-logging=stderr"),
                          QStringLiteral("--v=0"),
                          QStringLiteral("--window-size=1200,3000"),
                          QStringLiteral("--screenshot=") + screenshot,
                          QUrl::fromLocalFile(out(QStringLiteral("report.html"))).toString()};
    if (geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    QProcess process;
    process.start(browser, arguments);
    // The exit code is not checked; whether the page was drawn is seen from the screenshot.
    QVERIFY(process.waitForFinished(90000));
    const QString log = QString::fromUtf8(process.readAllStandardError());
    // Every console message, a refused fetch among them, is logged as CONSOLE.
    QVERIFY2(!log.contains(QStringLiteral("CONSOLE")), qPrintable(log));
    // The page drawn, its bars among it.
    const QImage shot(screenshot);
    // An image that was not written or cannot be read is null; the browser's log then explains
    // why.
    QVERIFY2(!shot.isNull(), qPrintable(log));
    bool bar = false;
    // Looks at every second pixel of every second row, which still meets any filled area of at
    // least 2 by 2 pixels. Both loops end as soon as the bars' colour is found; the comparison is
    // exact, so a new colour in the report's style has to be entered here.
    for (int y = 0; y < shot.height() && !bar; y += 2) {
        for (int x = 0; x < shot.width() && !bar; x += 2)
            bar = shot.pixel(x, y) == qRgb(0x2f, 0x6d, 0xb5);
    }
    QVERIFY(bar);
}

// Three respondents of questionnaire 28 in two territories and three schools.
void TestCollectOutputs::crossTables()
{
    // The files lie three folders deep, so the school is the second level, "01 Анжеро-Судженск
    // г./Школа 1", and the workstation the third. The first item gets options 1, 2 and 3, one
    // respondent each.
    const QString in = m_dir.filePath(QStringLiteral("split-in/"));
    write(in + QStringLiteral("01 Анжеро-Судженск г./Школа 1/ПК 1/20000001.dat"),
          windows1251(respondent28(1, 1, 1, QStringLiteral("Спасибо!"))));
    // The same comment as in the first file but for blanks and capitals. The report is expected to
    // show it once, in the first file's spelling, with ×2 and the first respondent.
    write(in + QStringLiteral("01 Анжеро-Судженск г./Школа 2/ПК 1/20000002.dat"),
          windows1251(respondent28(2, 1, 1, QStringLiteral("  СПАСИБО! "))));
    write(in + QStringLiteral("02 Белово г./Школа 3/ПК 2/20000003.dat"),
          windows1251(respondent28(3, 1, 2, QStringLiteral("Всё хорошо"))));
    // Runs under a Russian locale, whose decimal comma must not reach the numbers of the workbook.
    const Run run =
        collect({QStringLiteral("split-in"), QStringLiteral("-o"), QStringLiteral("split"),
                 QStringLiteral("--formats"), QStringLiteral("xlsx,html"), QStringLiteral("--by"),
                 QStringLiteral("territory"), QStringLiteral("--region"),
                 QStringLiteral("Кемеровская область")},
                QStringLiteral("ru_RU.UTF-8"));
    QCOMPARE(run.exitCode, 0);
    const QJsonObject report =
        read(QStringLiteral("report"), m_dir.filePath(QStringLiteral("split/report.html")));
    const QJsonObject workbook =
        read(QStringLiteral("workbook"), m_dir.filePath(QStringLiteral("split/results.xlsx")));
    // The rows of the report's tables in page order, without regard to where one table ends and
    // the next begins.
    QList<QStringList> reportRows;
    for (const QJsonValue table : report.value(QStringLiteral("tables")).toArray()) {
        for (const QJsonValue cells : table.toArray()) {
            QStringList texts;
            for (const QJsonValue cell : cells.toArray())
                texts += cell.toString();
            reportRows += texts;
        }
    }
    // Puts the no-break space before "%", as the report does.
    const auto percent = [](const char *number) {
        return QString::fromUtf8(number) + QChar(0x00A0) + QLatin1Char('%');
    };
    // Item 1: counts and row percentages per territory, the region's total last.
    const QList<QStringList> item1{{"Территория", "Ответили на вопрос", "Да", "Скорее да, чем нет",
                                    "В зависимости от ситуации", "Скорее нет, чем да", "Нет"},
                                   {"1. Анжеро-Судженск г.", "2", "1 (" + percent("50,0") + ")",
                                    "1 (" + percent("50,0") + ")", "0 (" + percent("0,0") + ")",
                                    "0 (" + percent("0,0") + ")", "0 (" + percent("0,0") + ")"},
                                   {"2. Белово г.", "1", "0 (" + percent("0,0") + ")",
                                    "0 (" + percent("0,0") + ")", "1 (" + percent("100,0") + ")",
                                    "0 (" + percent("0,0") + ")", "0 (" + percent("0,0") + ")"},
                                   {"Всего", "3", "1 (" + percent("33,3") + ")",
                                    "1 (" + percent("33,3") + ")", "1 (" + percent("33,3") + ")",
                                    "0 (" + percent("0,0") + ")", "0 (" + percent("0,0") + ")"}};
    // The statements share one heading row of options, and indexOf finds the first, which belongs
    // to item 1, where the three respondents differ.
    const int at = int(reportRows.indexOf(item1.first()));
    QVERIFY2(at >= 0, "no cross-table in the report");
    // The heading, two territories and the total: four rows in a row.
    QCOMPARE(reportRows.mid(at, 4), item1);
    // Respondents by school: the folder above the one that holds the files.
    QVERIFY(reportRows.contains(QStringList({"01 Анжеро-Судженск г./Школа 2", "1", "1"})));
    QVERIFY(reportRows.contains(QStringList({"02 Белово г./Школа 3", "1", "1"})));
    // The title names the region; equal comments are one line with their count.
    QStringList comments;
    for (const QJsonValue comment : report.value(QStringLiteral("comments")).toArray())
        comments += comment.toString();
    QVERIFY2(comments.contains(QStringLiteral(
                 "Спасибо! (×2; первый — Анжеро-Судженск г., респондент 20000001-ECBA26)")),
             qPrintable(comments.join('\n')));
    QVERIFY(
        comments.contains(QStringLiteral("Всё хорошо (Белово г., респондент 20000003-7D9C8A)")));
    QCOMPARE(report.value(QStringLiteral("title")).toString(),
             QStringLiteral("Результаты анкетирования: Кемеровская область"));

    const QList<QStringList> sheet = cellsOf(workbook.value(QStringLiteral("sheets"))
                                                 .toObject()
                                                 .value(QStringLiteral("q28 по территориям"))
                                                 .toObject());
    // The first eight cells are enough to recognise the heading: the counts of the five options
    // and the first of the share columns.
    const QStringList heading{"Территория",
                              "Ответили на вопрос",
                              "Да",
                              "Скорее да, чем нет",
                              "В зависимости от ситуации",
                              "Скорее нет, чем да",
                              "Нет",
                              "Да, % строки"};
    // Stops at the heading or at the sheet's end; the check after the loop tells the two apart.
    int row = 0;
    while (row < sheet.size() && sheet.at(row).mid(0, heading.size()) != heading)
        ++row;
    QVERIFY2(row < sheet.size(),
             qPrintable("no cross-table in the workbook: " + sheet.value(3).join(" | ")));
    // Twelve cells: the territory, its base, five counts and five shares of the row. Here 1 of 2
    // and 1 of 2 give 0.5 and 0.5.
    QCOMPARE(sheet.value(row + 1).mid(0, 12),
             QStringList({"1. Анжеро-Судженск г.", "2", "1", "1", "0", "0", "0", "0.5", "0.5", "0",
                          "0", "0"}));
    QCOMPARE(sheet.value(row + 2).mid(0, 12),
             QStringList({"2. Белово г.", "1", "0", "0", "1", "0", "0", "0", "0", "1", "0", "0"}));
    // Just the counts of the total are compared; its shares are thirds, which the table by folder
    // below covers.
    QCOMPARE(sheet.value(row + 3).mid(0, 7), QStringList({"Всего", "3", "1", "1", "1", "0", "0"}));
    const QList<QStringList> summary = cellsOf(workbook.value(QStringLiteral("sheets"))
                                                   .toObject()
                                                   .value(QStringLiteral("Свод"))
                                                   .toObject());
    QCOMPARE(summary.value(0).value(0),
             QStringLiteral("Результаты анкетирования: Кемеровская область"));
    // All three files have the same date, so the period begins and ends with it, and no list of
    // school years follows.
    QCOMPARE(summary.value(1).mid(0, 2),
             QStringList({"Период анкетирования", "14.03.2017 — 14.03.2017"}));
    QVERIFY(summary.contains(QStringList({"01 Анжеро-Судженск г./Школа 1", "1", "1"})));

    // By the schools' folders instead, in the report and on the workbook's
    // sheet named for the level.
    QCOMPARE(collect({QStringLiteral("split-in"), QStringLiteral("-o"), QStringLiteral("split-2"),
                      QStringLiteral("--formats"), QStringLiteral("html,xlsx"),
                      QStringLiteral("--by"), QStringLiteral("folder_2")})
                 .exitCode,
             0);
    const QJsonObject bySchool =
        read(QStringLiteral("report"), m_dir.filePath(QStringLiteral("split-2/report.html")));
    QList<QStringList> schoolRows;
    for (const QJsonValue table : bySchool.value(QStringLiteral("tables")).toArray()) {
        for (const QJsonValue cells : table.toArray()) {
            QStringList texts;
            for (const QJsonValue cell : cells.toArray())
                texts += cell.toString();
            schoolRows += texts;
        }
    }
    QVERIFY(schoolRows.contains(
        QStringList({"Папка 2", "Ответили на вопрос", "Да", "Скорее да, чем нет",
                     "В зависимости от ситуации", "Скорее нет, чем да", "Нет"})));
    QVERIFY(schoolRows.contains(
        QStringList({"Школа 2", "1", "0 (" + percent("0,0") + ")", "1 (" + percent("100,0") + ")",
                     "0 (" + percent("0,0") + ")", "0 (" + percent("0,0") + ")",
                     "0 (" + percent("0,0") + ")"})));
    // The sheet is named for the folder level, "по папке 2", where the run by territory had "по
    // территориям".
    const QList<QStringList> folderSheet = cellsOf(
        read(QStringLiteral("workbook"), m_dir.filePath(QStringLiteral("split-2/results.xlsx")))
            .value(QStringLiteral("sheets"))
            .toObject()
            .value(QStringLiteral("q28 по папке 2"))
            .toObject());
    int folderRow = 0;
    while (folderRow < folderSheet.size() && folderSheet.at(folderRow).value(0) != "Папка 2")
        ++folderRow;
    QVERIFY2(folderRow < folderSheet.size(), "no cross-table by folder in the workbook");
    // Three schools with one respondent each and the total, 1 of 3 everywhere: 0.333333333333 at
    // the twelve digits of cellsOf.
    QCOMPARE(folderSheet.mid(folderRow + 1, 4),
             QList<QStringList>({{"Школа 1", "1", "1", "0", "0", "0", "0", "1", "0", "0", "0", "0"},
                                 {"Школа 2", "1", "0", "1", "0", "0", "0", "0", "1", "0", "0", "0"},
                                 {"Школа 3", "1", "0", "0", "1", "0", "0", "0", "0", "1", "0", "0"},
                                 {"Всего", "3", "1", "1", "1", "0", "0", "0.333333333333",
                                  "0.333333333333", "0.333333333333", "0", "0"}}));
}

// Files of two school years, one dated where no school year holds it,
// copies of a file in the period and of one outside it, and another name of
// a file's bytes: the summary says so, and --from/--to take one year, whose
// counts and totals the report and the workbook give with the copies and
// the files outside it apart.
void TestCollectOutputs::waves()
{
    const QString in = m_dir.filePath(QStringLiteral("waves-in/"));
    // Files that differ just in their date; two calls with the same date give the same bytes,
    // which makes the copies below.
    const auto dated = [](const char *date) {
        QStringList lines = respondent28(1, 1, 1, QStringLiteral("нет"));
        lines[0] = QString::fromLatin1(date);
        return windows1251(lines);
    };
    write(in + QStringLiteral("30000001.dat"), dated("14.03.2016"));
    write(in + QStringLiteral("30000002.dat"), dated("05.09.2016"));
    write(in + QStringLiteral("30000003.dat"), dated("14.03.2017"));
    write(in + QStringLiteral("30000004.dat"), dated("05.05.1999"));
    // A copy of a file that the second run leaves out by its date. It is counted as a copy and not
    // once more as outside the period.
    write(in + QStringLiteral("копия/30000001.dat"), dated("14.03.2016"));
    write(in + QStringLiteral("копия/30000003.dat"), dated("14.03.2017"));
    // The bytes of 30000003.dat under another name. That is not a copy: it counts as a respondent
    // of its own and is reported as having the same answers.
    write(in + QStringLiteral("30000005.dat"), dated("14.03.2017"));
    const Run all =
        collect({QStringLiteral("waves-in"), QStringLiteral("-o"), QStringLiteral("waves-all"),
                 QStringLiteral("--formats"), QStringLiteral("csv")});
    QCOMPARE(all.exitCode, 0);
    // Seven files less two copies leave five respondents. The file of 1999 is among them but has
    // no part in the period, which runs over the dates of a school year, and is counted at the end
    // of that line.
    QVERIFY2(all.out.contains(QStringLiteral(
                 "Респондентов: 5, из них с теми же ответами, что у другого файла: 1\nПериод "
                 "анкетирования: 14.03.2016 — 14.03.2017, анкеты 2 учебных "
                 "лет: 2015/2016, 2016/2017; анкет с датой вне учебных лет: 1\nВнимание: анкеты "
                 "разных учебных лет (2015/2016, 2016/2017); чтобы взять один год, укажите "
                 "--school-year (или --from и --to)\n")),
             qPrintable(all.out));
    // A single file can be the input. Its one date lies in no school year, so there is no period
    // to state.
    const Run noYear =
        collect({QStringLiteral("waves-in/30000004.dat"), QStringLiteral("-o"),
                 QStringLiteral("waves-none"), QStringLiteral("--formats"), QStringLiteral("csv")});
    QCOMPARE(noYear.exitCode, 0);
    QVERIFY2(noYear.out.contains(QStringLiteral(
                 "Респондентов: 1\nПериод анкетирования: не определён (анкет с датой вне учебных "
                 "лет: 1)\n")),
             qPrintable(noYear.out));

    // The two ends are given in two notations, dd.mm.yyyy and yyyy-mm-dd, both of which are
    // accepted.
    const Run one = collect(
        {QStringLiteral("waves-in"), QStringLiteral("-o"), QStringLiteral("waves-one"),
         QStringLiteral("--formats"), QStringLiteral("csv,html,xlsx"), QStringLiteral("--from"),
         QStringLiteral("01.09.2016"), QStringLiteral("--to"), QStringLiteral("2017-08-31")});
    QCOMPARE(one.exitCode, 0);
    // Of seven files two are copies and two lie outside, those of March 2016 and of 1999, which
    // leaves three. One school year remains, so neither the list of years nor the warning follows.
    QVERIFY2(one.out.contains(QStringLiteral("  копий (учтены один раз): 2\n"
                                             "  вне периода --from/--to (не учтены): 2\n"
                                             "Респондентов: 3, из них с теми же ответами, что у "
                                             "другого файла: 1\n"
                                             "Период анкетирования: 05.09.2016 — 14.03.2017\n")),
             qPrintable(one.out));
    QVERIFY(!one.out.contains(QStringLiteral("Внимание")));
    // The same for all seven files, since they differ in the date alone and a date has a fixed
    // length.
    const QString size = QString::number(dated("14.03.2016").size());
    QList<QStringList> files = rowsOf(readBack(
        {QStringLiteral("csv"), m_dir.filePath(QStringLiteral("waves-one/files.csv")), "excel"}));
    // The heading row is left out. Files outside the period and copies have no respondent. The
    // digests show what goes into an identifier: 30000003 and 30000005 share C4160E, having the
    // same content, while 30000002, alike but for the date, has another.
    QCOMPARE(files.mid(1), QList<QStringList>({{"1", "waves-in/30000001.dat", "", "30000001.dat",
                                                size, "outside_period", "", "", "", "0"},
                                               {"2", "waves-in/30000002.dat", "", "30000002.dat",
                                                size, "accepted", "", "", "30000002-77B67A", "0"},
                                               {"3", "waves-in/30000003.dat", "", "30000003.dat",
                                                size, "accepted", "", "", "30000003-C4160E", "0"},
                                               {"4", "waves-in/30000004.dat", "", "30000004.dat",
                                                size, "outside_period", "", "", "", "0"},
                                               {"5", "waves-in/30000005.dat", "", "30000005.dat",
                                                size, "accepted", "", "3", "30000005-C4160E", "1"},
                                               {"6", "waves-in/копия/30000001.dat", "копия",
                                                "30000001.dat", size, "copy", "1", "", "", "1"},
                                               {"7", "waves-in/копия/30000003.dat", "копия",
                                                "30000003.dat", size, "copy", "3", "", "", "1"}}));

    // The respondents of the period alone in the totals; every file counted once.
    const QList<QStringList> counts{{"Найдено", "7"},
                                    {"Принято", "3"},
                                    {"Принято с замечаниями", "0"},
                                    {"Отклонено", "0"},
                                    {"Копии", "2"},
                                    {"Не прочитано", "0"},
                                    {"Вне периода --from/--to", "2"},
                                    {"Папки и архивы без результатов", "0"},
                                    {"Совпадающие ответы", "1"}};
    const QStringList questionnaire{"q28 Социальный опыт 6кл Родитель"};
    const QList<QStringList> territories{{"Территория", questionnaire.first(), "Всего"},
                                         {"1. Анжеро-Судженск г.", "3", "3"},
                                         {"Всего", "3", "3"}};
    const QJsonObject report =
        read(QStringLiteral("report"), m_dir.filePath(QStringLiteral("waves-one/report.html")));
    QCOMPARE(report.value(QStringLiteral("title")).toString(),
             QStringLiteral("Результаты анкетирования: waves-in"));
    const QJsonArray tables = report.value(QStringLiteral("tables")).toArray();
    // The territories are the first table and the files the second.
    QCOMPARE(rowsOf(tables.at(0).toArray()), territories);
    QCOMPARE(rowsOf(tables.at(1).toArray()), QList<QStringList>({{"Файлы", "Число"}}) + counts);
    QCOMPARE(report.value(QStringLiteral("listed")).toArray().first().toString(),
             questionnaire.first() + ": 3");
    const QList<QStringList> summary =
        cellsOf(read(QStringLiteral("workbook"), m_dir.filePath("waves-one/results.xlsx"))
                    .value(QStringLiteral("sheets"))
                    .toObject()
                    .value(QStringLiteral("Свод"))
                    .toObject());
    // Gives the rows from the first one whose first cell is the heading, that row included, cut to
    // the number of columns. Past the end of the sheet it adds empty rows, so a short table fails
    // the comparison.
    const auto after = [&summary](const QString &heading, qsizetype rows, qsizetype columns) {
        QList<QStringList> table;
        for (qsizetype r = 0; r < summary.size(); ++r) {
            if (summary.at(r).value(0) != heading)
                continue;
            for (qsizetype n = r; n < r + rows; ++n)
                table += summary.value(n).mid(0, columns);
            break;
        }
        return table;
    };
    QCOMPARE(after("Территория", 3, 3), territories);
    QCOMPARE(after("Найдено", counts.size(), 2), counts);
}

// A region's survey of two school years, given by its absolute path: two
// schools of one name in two territories, a school with workstation folders
// and one without, a copy cut short beside its original, a date no school
// year holds. Read back by pandas, the database, PSPP and the printed report.
void TestCollectOutputs::regionalSurvey()
{
    // An absolute path with a slash at its end, handed to the program as it is. The CSV shows the
    // files under this path, while the report must not show it.
    const QString in = m_dir.filePath(QStringLiteral("region/"));
    // Kept in a variable, as the shortened copy is cut from the same bytes.
    const QByteArray whole = dated28("01.10.2014", 18, 1, 4);
    write(in + QStringLiteral("Белово/Школа 1/ПК 1/61000001.dat"), dated28("14.03.2015", 2, 1, 1));
    write(in + QStringLiteral("Белово/Школа 1/ПК 2/61000002.dat"), dated28("14.03.2016", 2, 2, 2));
    write(in + QStringLiteral("Белово/Школа 2/61000003.dat"), dated28("01.04.2016", 2, 1, 3));
    write(in + QStringLiteral("Новокузнецк/Школа 1/ПК 1/61000004.dat"), whole);
    // Its first 20 lines, as a copy broken off at a line end leaves them.
    int at = 0;
    // After each round at stands behind one more CR LF, so after twenty it is the length of the
    // first 20 lines: the header and 16 answers out of 49 lines.
    for (int line = 0; line < 20; ++line)
        at = int(whole.indexOf("\r\n", at)) + 2;
    write(in + QStringLiteral("Новокузнецк/Школа 1/ПК 1/61000004 - копия.dat"), whole.left(at));
    write(in + QStringLiteral("Новокузнецк/Школа 1/ПК 1/61000005.dat"),
          dated28("05.10.2015", 18, 2, 5));
    // The files 61000006 to 61000009 are of 1999 and have no school year: the four that the
    // period's line counts apart. They all have option 3 in the first item, which makes them easy
    // to see in the table by year.
    write(in + QStringLiteral("Новокузнецк/Школа 1/ПК 1/61000006.dat"),
          dated28("05.05.1999", 18, 3, 1));
    // A workstation of the same school that set one respondent's territory wrong.
    write(in + QStringLiteral("Новокузнецк/Школа 1/ПК 2/61000007.dat"),
          dated28("05.05.1999", 18, 3, 2));
    write(in + QStringLiteral("Новокузнецк/Школа 1/ПК 2/61000008.dat"),
          dated28("05.05.1999", 18, 3, 4));
    // Territory 2 in a school whose other files say 18.
    write(in + QStringLiteral("Новокузнецк/Школа 1/ПК 2/61000009.dat"),
          dated28("05.05.1999", 2, 3, 3));
    // The input's absolute path, both ways of splitting at once, and CSVs in the RFC 4180 dialect,
    // which readBack has to be told below.
    const Run run = collect({in, QStringLiteral("-o"), QStringLiteral("region-out"),
                             QStringLiteral("--by"), QStringLiteral("territory,school_year"),
                             QStringLiteral("--csv-dialect"), QStringLiteral("rfc4180")},
                            QStringLiteral("ru_RU.UTF-8"));
    QCOMPARE(run.exitCode, 0);
    // Nine respondents, the cut copy counted once; the period over the
    // dates that a school year holds; the level of the schools said.
    const QString period =
        QStringLiteral("01.10.2014 — 01.04.2016, анкеты 2 учебных лет: 2014/2015, 2015/2016; анкет "
                       "с датой вне учебных лет: 4");
    QVERIFY2(run.out.contains("\nПериод анкетирования: " + period + "\n"), qPrintable(run.out));
    // Ten files less the cut copy are nine respondents. The files lie two or three folders deep,
    // so the program takes one level for the schools, the one above the deepest files' folders,
    // and says so.
    for (const char *line :
         {"Найдено файлов: 10\n", "  копий (учтены один раз): 1\n", "Респондентов: 9\n",
          "Внимание: файлы лежат на разной глубине папок (2, 3): школой считается папка уровня 2 "
          "(folder_2), над папками с файлами в самых глубоких; если школа на другом уровне, "
          "укажите --school-level\n"})
        QVERIFY2(run.out.contains(QString::fromUtf8(line)), qPrintable(run.out));
    // Hides the method out within this test and ends in a slash, so file names can be added
    // directly.
    const QString out = m_dir.filePath(QStringLiteral("region-out/"));

    const QList<QStringList> findings =
        rowsOf(readBack({QStringLiteral("csv"), out + QStringLiteral("findings.csv"), "rfc4180"}));
    // The placeholder takes the absolute input path, since the finding names the whole file as the
    // program was given it.
    const QString cutCopy =
        QStringLiteral("копия файла № 4, оборванная при копировании (то же имя, его первые строки: "
                       "20 из 49): цела в %1Новокузнецк/Школа 1/ПК 1/61000004.dat, учтён один раз")
            .arg(in);
    QVERIFY(
        findings.contains(QStringList({"5", in + "Новокузнецк/Школа 1/ПК 1/61000004 - копия.dat",
                                       "0", "file.copy", "note", cutCopy})));
    const QString noYear =
        QStringLiteral("дата анкеты 05.05.1999 не попадает ни в один учебный год анкетирования "
                       "(раньше 2000 года или позже сегодняшнего дня): учебный год не указан");
    QVERIFY(findings.contains(QStringList({"7", in + "Новокузнецк/Школа 1/ПК 1/61000006.dat", "1",
                                           "header.school_year", "note", noYear})));

    // The same school year, school and folders in the CSV, the workbook,
    // the database and the .sav.
    const QList<QStringList> expected{{"Белово", "Школа 1", "ПК 1", "Белово/Школа 1", "2014/2015"},
                                      {"Белово", "Школа 1", "ПК 2", "Белово/Школа 1", "2015/2016"},
                                      {"Белово", "Школа 2", "", "Белово/Школа 2", "2015/2016"},
                                      {"Новокузнецк", "Школа 1", "ПК 1", "Новокузнецк/Школа 1",
                                       "2014/2015"},
                                      {"Новокузнецк", "Школа 1", "ПК 1", "Новокузнецк/Школа 1",
                                       "2015/2016"},
                                      {"Новокузнецк", "Школа 1", "ПК 1", "Новокузнецк/Школа 1", ""},
                                      {"Новокузнецк", "Школа 1", "ПК 2", "Новокузнецк/Школа 1", ""},
                                      {"Новокузнецк", "Школа 1", "ПК 2", "Новокузнецк/Школа 1", ""},
                                      {"Новокузнецк", "Школа 1", "ПК 2", "Новокузнецк/Школа 1",
                                       ""}};
    // Picks columns by name from a table with a heading row and leaves that row out. A name that
    // is not there gives "no column" in each row, which cannot match the expected values.
    const auto columns = [](const QList<QStringList> &rows, const QStringList &names) {
        QList<QStringList> picked;
        for (int r = 1; r < rows.size(); ++r) {
            QStringList cells;
            for (const QString &name : names)
                cells += rows.at(r).value(rows.at(0).indexOf(name), QStringLiteral("no column"));
            picked += cells;
        }
        return picked;
    };
    const QStringList names{"folder_1", "folder_2", "folder_3", "school", "school_year"};
    // One expected list serves all the readers: a school with workstations and one without must
    // come out alike, the missing level as an empty cell and the columns after it in their places.
    QCOMPARE(columns(rowsOf(readBack(
                         {QStringLiteral("csv"), out + QStringLiteral("q28.csv"), "rfc4180"})),
                     names),
             expected);
    QCOMPARE(columns(rowsOf(readBack({QStringLiteral("csv"),
                                      out + QStringLiteral("respondents.csv"), "rfc4180"})),
                     names),
             expected);
    // pandas.read_excel with its defaults: one row per respondent, a date a
    // date, a choice its text.
    QList<QStringList> sheet = rowsOf(
        readBack({QStringLiteral("excel"), out + QStringLiteral("results.xlsx"), "q28 данные"}));
    // The "excel" mode adds the column types as a last row. It has to be taken off before the rows
    // are counted and compared.
    const QStringList types = sheet.takeLast();
    QCOMPARE(sheet.size(), 1 + 9);
    QCOMPARE(columns(sheet, names), expected);
    // The type pandas gives a column in which each cell is a real date; a single date stored as
    // text would make it a column of objects.
    QCOMPARE(types.value(sheet.at(0).indexOf("date")), QStringLiteral("datetime64[ns]"));
    QCOMPARE(columns(sheet, {"date", "territory", "i1"}).mid(0, 2),
             QList<QStringList>({{"2015-03-14 00:00:00", "Белово г.", "Да"},
                                 {"2016-03-14 00:00:00", "Белово г.", "Скорее да, чем нет"}}));
    // coalesce turns NULL into the empty text that the other readers give, and the "sql" mode
    // returns no heading row, so the rows compare directly with the expected list.
    const QList<QStringList> database = rowsOf(readBack(
        {QStringLiteral("sql"), out + QStringLiteral("results.sqlite"),
         "SELECT folder_1, folder_2, coalesce(folder_3, ''), school, coalesce(school_year, '') "
         "FROM respondents ORDER BY file_id"}));
    QCOMPARE(database, expected);
    // Run in this test's output folder, not in that of the shared run.
    const QString listed =
        pspp(QStringLiteral("GET FILE='q28.sav'.\nDISPLAY DICTIONARY /VARIABLES=school "
                            "school_year.\nLIST VARIABLES=school school_year.\n"),
             QStringLiteral("region-out"));
    for (const char *line :
         {"school,8,Школа (папки до её уровня),Nominal", "school_year,10,Учебный год,Nominal",
          "Белово/Школа 2,2015/2016", "Новокузнецк/Школа 1,2014/2015"})
        QVERIFY2(listed.contains(QString::fromUtf8(line)), qPrintable(listed));

    // The report: schools by the level, and each territory's years side by
    // side with the change; its paths from the input folder's name down.
    const QJsonObject report = read(QStringLiteral("report"), out + QStringLiteral("report.html"));
    QCOMPARE(report.value(QStringLiteral("paragraphs"))
                 .toObject()
                 .value(QStringLiteral("period"))
                 .toArray()
                 .at(0)
                 .toString(),
             "Период анкетирования: " + period + ". Дата сводки: "
                 + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + ".");
    const QList<QStringList> rows = tableRows(report);
    // The third school has six respondents, 61000004 to 61000009; the cut copy is not among them.
    for (const QStringList &row : QList<QStringList>{{"Белово/Школа 1", "2", "2"},
                                                     {"Белово/Школа 2", "1", "1"},
                                                     {"Новокузнецк/Школа 1", "6", "6"}})
        QVERIFY2(rows.contains(row), qPrintable(row.join(" | ")));
    const QChar nbsp(0x00A0);
    // A change between two years in percentage points, with its sign and the no-break spaces of
    // the report.
    const auto pp = [nbsp](const char *change) {
        return QString::fromUtf8(change) + nbsp + "п." + nbsp + "п.";
    };
    // A count with its share in brackets.
    const auto n = [nbsp](int count, const char *percent) {
        return QString::number(count) + " (" + QString::fromUtf8(percent) + nbsp + "%)";
    };
    // Worked out for Белово: in 2014/2015 one respondent with option 1, so 100 percent; in
    // 2015/2016 two, with options 2 and 1, so 50 each and a change of -50 and +50. The files
    // without a school year appear in neither column.
    const QList<QStringList> years{{"Территория", "2014/2015", "2015/2016", "Изменение"},
                                   {"2. Белово г."},
                                   {"Да", n(1, "100,0"), n(1, "50,0"), pp("-50,0")},
                                   {"Скорее да, чем нет", n(0, "0,0"), n(1, "50,0"), pp("+50,0")},
                                   {"В зависимости от ситуации", n(0, "0,0"), n(0, "0,0"),
                                    pp("0,0")},
                                   {"Скорее нет, чем да", n(0, "0,0"), n(0, "0,0"), pp("0,0")},
                                   {"Нет", n(0, "0,0"), n(0, "0,0"), pp("0,0")},
                                   {"18. Новокузнецк г."},
                                   {"Да", n(1, "100,0"), n(0, "0,0"), pp("-100,0")},
                                   {"Скорее да, чем нет", n(0, "0,0"), n(1, "100,0"),
                                    pp("+100,0")}};
    const int first = int(rows.indexOf(years.first()));
    QVERIFY2(first >= 0, "no table of the years side by side");
    QCOMPARE(rows.mid(first, years.size()), years);
    const QStringList total{"Да", n(2, "100,0"), n(1, "33,3"), pp("-66,7")};
    // Steps over the heading row, two territories of six rows each (the name and five options) and
    // the name of the total block, to its first option. Both respondents of the first year chose
    // it and one of three in the second: 100 to 33,3 is -66,7.
    QCOMPARE(rows.value(first + 1 + 2 * 6 + 1), total);
    // The workbook's: counts, shares and the change as numbers.
    const QJsonObject book = read(QStringLiteral("workbook"), out + QStringLiteral("results.xlsx"))
                                 .value(QStringLiteral("sheets"))
                                 .toObject();
    const QList<QStringList> crossSheet = cellsOf(book.value("q28 по территориям").toObject());
    const QStringList yearsHeading{"Территория",   "2014/2015",    "2015/2016",
                                   "2014/2015, %", "2015/2016, %", "Изменение"};
    int heading = 0;
    while (heading < crossSheet.size() && crossSheet.at(heading).mid(0, 6) != yearsHeading)
        ++heading;
    QVERIFY2(heading < crossSheet.size(), "no table of the years side by side in the workbook");
    QCOMPARE(crossSheet.value(heading + 1).value(0), QStringLiteral("2. Белово г."));
    QCOMPARE(cellsOf(book.value("Свод").toObject()).value(1).mid(0, 2),
             QStringList({"Период анкетирования", period}));
    // As numbers: the two counts, the shares 1 and 0.5, and the change -0.5 as a difference of
    // shares.
    QCOMPARE(crossSheet.value(heading + 2).mid(0, 6),
             QStringList({"Да", "1", "1", "1", "0.5", "-0.5"}));

    // By school year: a row per year, those without one apart, in the report
    // and on the workbook's sheet named for the years.
    QCOMPARE(collect({in, QStringLiteral("-o"), QStringLiteral("region-years"),
                      QStringLiteral("--formats"), QStringLiteral("html,xlsx"),
                      QStringLiteral("--by"), QStringLiteral("school_year")})
                 .exitCode,
             0);
    const QList<QStringList> byYear = tableRows(
        read(QStringLiteral("report"), m_dir.filePath(QStringLiteral("region-years/report.html"))));
    // The years have 2, 3 and 4 respondents, 9 in all. Option 1 was chosen by 2, 1 and 0 of them,
    // 3 of 9 = 33,3 percent; option 2 by 2 of 9 = 22,2 and option 3 by the four without a year,
    // 44,4.
    const QList<QStringList> item1{{"Учебный год", "Ответили на вопрос", "Да", "Скорее да, чем нет",
                                    "В зависимости от ситуации", "Скорее нет, чем да", "Нет"},
                                   {"2014/2015", "2", n(2, "100,0"), n(0, "0,0"), n(0, "0,0"),
                                    n(0, "0,0"), n(0, "0,0")},
                                   {"2015/2016", "3", n(1, "33,3"), n(2, "66,7"), n(0, "0,0"),
                                    n(0, "0,0"), n(0, "0,0")},
                                   {"(учебный год не указан)", "4", n(0, "0,0"), n(0, "0,0"),
                                    n(4, "100,0"), n(0, "0,0"), n(0, "0,0")},
                                   {"Всего", "9", n(3, "33,3"), n(2, "22,2"), n(4, "44,4"),
                                    n(0, "0,0"), n(0, "0,0")}};
    const int byYearAt = int(byYear.indexOf(item1.first()));
    QVERIFY2(byYearAt >= 0, "no cross-table by school year");
    QCOMPARE(byYear.mid(byYearAt, item1.size()), item1);
    const QJsonObject yearsBook = read(QStringLiteral("workbook"),
                                       m_dir.filePath(QStringLiteral("region-years/results.xlsx")));
    const QList<QStringList> yearsSheet = cellsOf(yearsBook.value(QStringLiteral("sheets"))
                                                      .toObject()
                                                      .value("q28 по учебным годам")
                                                      .toObject());
    const QList<QStringList> item1Sheet{
        {"Учебный год", "Ответили на вопрос", "Да", "Скорее да, чем нет",
         "В зависимости от ситуации", "Скорее нет, чем да", "Нет", "Да, % строки",
         "Скорее да, чем нет, % строки", "В зависимости от ситуации, % строки",
         "Скорее нет, чем да, % строки", "Нет, % строки"},
        {"2014/2015", "2", "2", "0", "0", "0", "0", "1", "0", "0", "0", "0"},
        {"2015/2016", "3", "1", "2", "0", "0", "0", "0.333333333333", "0.666666666667", "0", "0",
         "0"},
        {"(учебный год не указан)", "4", "0", "0", "4", "0", "0", "0", "0", "1", "0", "0"},
        {"Всего", "9", "3", "2", "4", "0", "0", "0.333333333333", "0.222222222222",
         "0.444444444444", "0", "0"}};
    // The whole heading row is searched for, with counts and shares, and then compared again with
    // the rows below it.
    const int sheetAt = int(yearsSheet.indexOf(item1Sheet.first()));
    QVERIFY2(sheetAt >= 0, "no sheet of the school years in the workbook");
    QCOMPARE(yearsSheet.mid(sheetAt, item1Sheet.size()), item1Sheet);

    QFile page(out + QStringLiteral("report.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // The report may be passed on, so the folders above the input must not appear in it. The
    // message shows some of the page around the place where the path was found.
    QVERIFY2(!html.contains(m_dir.path()),
             qPrintable(html.mid(html.indexOf(m_dir.path()) - 200, 400)));
    QVERIFY(html.contains(QStringLiteral("<td>region/Новокузнецк/Школа 1/ПК 2/61000009.dat</td>")));
    QVERIFY(!html.contains(QStringLiteral("quality.")));

    // Printed: the title beside the summary, every table whole within the
    // page and its words at their size, no heading at the foot of a page.
    const QString pdf = printToPdf(out + QStringLiteral("report.html"));
    QVERIFY2(!pdf.isEmpty(), "chromium printed no PDF");
    const QJsonObject printed = read(QStringLiteral("printed"), out + "report.html", pdf);
    // Checked first for a reason: if the reader fails, the object is empty, and the comparisons
    // with an empty object and an empty array below would hold for it.
    QVERIFY2(printed.value("first_page")
                 .toString()
                 .contains(QStringLiteral("Сводка Респонденты по территориям и анкетам")),
             qPrintable(printed.value("first_page").toString().left(300)));
    QCOMPARE(printed.value("missing").toObject(), QJsonObject());
    // Widest and page width come from the reader in the same unit, so no table may run over the
    // page's edge.
    QVERIFY(printed.value("widest").toDouble() <= printed.value("page_width").toDouble());
    // 11 px, the report's print size, is some 9.2 points of a word's box.
    QVERIFY2(printed.value("smallest").toDouble() >= 9.0,
             qPrintable(QString::number(printed.value("smallest").toDouble())));
    QCOMPARE(printed.value("at_foot").toArray(), QJsonArray());
}

void TestCollectOutputs::badLayoutOptions_data()
{
    // The messages are compared whole, with the program's name and the line end, so a change of
    // wording has to be made here too.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("a date that does not exist")
        << QStringList{"--from", "31.02.2016"}
        << "anketa-collect: --from: дата дд.мм.гггг или гггг-мм-дд, а не «31.02.2016»\n";
    // The second date is in the other notation, and the message repeats both as they were typed.
    QTest::newRow("a period that ends before it begins")
        << QStringList{"--from", "01.09.2017", "--to", "2017-08-31"}
        << "anketa-collect: --from 01.09.2017 позже --to 2017-08-31: в такой период не попадёт "
           "ни одна анкета\n";
    // "school" is a column of the outputs, but not one of the ways to split the tables.
    QTest::newRow("a split by something else")
        << QStringList{"--by", "school"}
        << "anketa-collect: --by знает territory, school_year и folder_1 … folder_4, а также "
           "territory,school_year или folder_N,school_year, а не «school»\n";
    QTest::newRow("a folder level beyond the last")
        << QStringList{"--by", "folder_5"}
        << "anketa-collect: --by знает territory, school_year и folder_1 … folder_4, а также "
           "territory,school_year или folder_N,school_year, а не «folder_5»\n";
    QTest::newRow("a school level that is not a number")
        << QStringList{"--school-level", "два"}
        << "anketa-collect: --school-level: число от 1 до 4, а не «два»\n";
}

void TestCollectOutputs::badLayoutOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    // The input is the valid tree of initTestCase, so the option is the one thing wrong with the
    // command.
    const Run run =
        collect(QStringList{QStringLiteral("in"), QStringLiteral("-o"), QStringLiteral("never")}
                    + options,
                QStringLiteral("ru_RU.UTF-8"));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, message);
    // The options are checked before anything is written: not even the output folder may exist
    // afterwards.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("never"))));
}

// A nested tree, a shallower one, a deeper one and a zip inside a folder:
// their folders as levels in the CSVs, the database and the .sav, never a
// shifted column.
void TestCollectOutputs::folderLevels()
{
    const QString in = m_dir.filePath(QStringLiteral("levels-in/"));
    // The same bytes under three names in three folders; as the names differ, none is taken for a
    // copy of another.
    const QByteArray file = windows1251(respondent28(1, 1, 1, QStringLiteral("нет")));
    write(in + QStringLiteral("01 Анжеро-Судженск г./Школа 1/ПК 1/40000001.dat"), file);
    write(in + QStringLiteral("02 Белово г./40000002.dat"), file);
    write(in + QStringLiteral("04/a/b/c/d/40000004.dat"), file);
    // Lies outside the input folder, so it is met just inside the archive. Its first option is 2,
    // which marks its line in PSPP's list.
    write(m_dir.filePath(QStringLiteral("x.dat")), windows1251(respondent28(2, 1, 1, "zip")));
    // The folder for the archive has to exist before the script writes into it.
    QVERIFY(QDir().mkpath(in + QStringLiteral("03 Гурьевский р-н")));
    QProcess zip;
    zip.setWorkingDirectory(m_dir.path());
    zip.start(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral(COLLECT_TESTS "/make_zip.py"),
               QStringLiteral("levels-in/03 Гурьевский р-н/школа-5.zip"),
               QStringLiteral("utf8:школа-5/ПК 2/40000003.dat=x.dat")});
    QVERIFY(zip.waitForFinished(30000));
    QCOMPARE(zip.exitCode(), 0);
    const Run run =
        collect({QStringLiteral("levels-in"), QStringLiteral("-o"), QStringLiteral("levels"),
                 QStringLiteral("--formats"), QStringLiteral("csv,sav,sqlite"),
                 QStringLiteral("--csv-dialect"), QStringLiteral("rfc4180")});
    QCOMPARE(run.exitCode, 0);
    // Expected levels, one row per file. The archive школа-5.zip holds a folder of the same name,
    // and the level appears once, not twice. The file five folders deep has its last two, "c/d",
    // joined in the fourth level.
    const QList<QStringList> levels{{"01 Анжеро-Судженск г.", "Школа 1", "ПК 1", ""},
                                    {"02 Белово г.", "", "", ""},
                                    {"03 Гурьевский р-н", "школа-5", "ПК 2", ""},
                                    {"04", "a", "b", "c/d"}};
    QList<QStringList> respondents;
    // Leaves out the heading row and takes cells 4 to 7, folder_1 to folder_4 in the order of
    // respondents.csv.
    for (const QStringList &row :
         rowsOf(readBack({QStringLiteral("csv"), m_dir.filePath("levels/respondents.csv"),
                          QStringLiteral("rfc4180")}))
             .mid(1))
        respondents += row.mid(4, 4);
    QCOMPARE(respondents, levels);
    QCOMPARE(rowsOf(readBack({QStringLiteral("sql"), m_dir.filePath("levels/results.sqlite"),
                              "SELECT coalesce(folder_1, ''), coalesce(folder_2, ''), "
                              "coalesce(folder_3, ''), coalesce(folder_4, '') FROM respondents "
                              "ORDER BY file_id"})),
             levels);
    QFile wide(m_dir.filePath(QStringLiteral("levels/q28.csv")));
    QVERIFY(wide.open(QIODevice::ReadOnly));
    QStringList rows;
    // The file is split by hand, line by line and at commas, to see the raw columns and the empty
    // ones among them. That works because none of the first seven fields here holds a comma, a
    // quote or a line break.
    for (const QByteArray &line : wide.readAll().split('\n'))
        rows += QString::fromUtf8(line).section(QLatin1Char(','), 3, 6);
    // The heading and four respondents; the rest of the split is what follows the last line end.
    QCOMPARE(rows.mid(0, 5), QStringList({"folder_1,folder_2,folder_3,folder_4",
                                          "01 Анжеро-Судженск г.,Школа 1,ПК 1,", "02 Белово г.,,,",
                                          "03 Гурьевский р-н,школа-5,ПК 2,", "04,a,b,c/d"}));
    const QString listed =
        pspp(QStringLiteral("GET FILE='q28.sav'.\nLIST VARIABLES=folder_1 TO folder_4 i1.\n"),
             QStringLiteral("levels"));
    for (const char *line : {"01 Анжеро-Судженск г.,Школа 1,ПК 1,,1", "02 Белово г.,,,,1",
                             "03 Гурьевский р-н,школа-5,ПК 2,,2", "04,a,b,c/d,1"})
        QVERIFY2(listed.contains(QString::fromUtf8(line)), qPrintable(listed));
}

// A folder whose name holds a formula, ";", quotes and a line break stays
// whole and inert as a level in every output.
void TestCollectOutputs::hostileFolderName()
{
    // Legal as a folder name on Linux, where just "/" and the null character are excluded; the
    // test needs such a file system.
    const QString name = QStringLiteral("=СУММ(1;2) \"школа\"\nновая");
    write(m_dir.filePath(QStringLiteral("hostile-in/") + name + QStringLiteral("/50000001.dat")),
          windows1251(respondent28(1, 1, 1, QStringLiteral("нет"))));
    const Run run =
        collect({QStringLiteral("hostile-in"), QStringLiteral("-o"), QStringLiteral("hostile"),
                 QStringLiteral("--formats"), QStringLiteral("csv,xlsx,sav,html")});
    QCOMPARE(run.exitCode, 0);
    // Excel's dialect: quoted, the quotes doubled, the formula guarded by "'".
    QFile wide(m_dir.filePath(QStringLiteral("hostile/q28.csv")));
    QVERIFY(wide.open(QIODevice::ReadOnly));
    // The path column starts with "hostile-in/" and gets quotes but no apostrophe. The level and
    // the school start with "=" and are guarded. Between them stand three empty levels, and the
    // date after them shows that no column was shifted.
    QVERIFY(
        QString::fromUtf8(wide.readAll())
            .contains(QStringLiteral(
                "hostile-in/=СУММ(1;2) \"\"школа\"\"\nновая/50000001.dat\";"
                "\"'=СУММ(1;2) \"\"школа\"\"\nновая\";;;;\"'=СУММ(1;2) \"\"школа\"\"\nновая\";2017-03-14;")));
    const QJsonObject workbook =
        read(QStringLiteral("workbook"), m_dir.filePath(QStringLiteral("hostile/results.xlsx")));
    // Read from the raw rows, since the type is wanted: cell 3 of the first respondent is
    // folder_1, and "s" means that the workbook holds a text and no formula.
    const QJsonArray row = workbook.value(QStringLiteral("sheets"))
                               .toObject()
                               .value(QStringLiteral("q28 данные"))
                               .toObject()
                               .value(QStringLiteral("rows"))
                               .toArray()
                               .at(1)
                               .toArray();
    QCOMPARE(row.at(3).toArray().at(0).toString(), name);
    QCOMPARE(row.at(3).toArray().at(1).toString(), QStringLiteral("s"));
    const QString listed =
        pspp(QStringLiteral("GET FILE='q28.sav'.\nLIST VARIABLES=folder_1 folder_2.\n"),
             QStringLiteral("hostile"));
    QVERIFY2(listed.contains(QStringLiteral("\"=СУММ(1;2) \"\"школа\"\"\nновая\",")),
             qPrintable(listed));
    const QJsonObject report =
        read(QStringLiteral("report"), m_dir.filePath(QStringLiteral("hostile/report.html")));
    // The name is looked for as the first cell of a row in the tables of the report; the line
    // break and the quotes have to survive the way through HTML.
    bool school = false;
    for (const QJsonValue table : report.value(QStringLiteral("tables")).toArray()) {
        for (const QJsonValue cells : table.toArray())
            school = school || cells.toArray().at(0).toString() == name;
    }
    QVERIFY(school);
}

// Folders whose names hold markup and character references: every table
// of the report that names a folder, a school, a group or a file, and the
// title, show the names as the characters they are.
void TestCollectOutputs::markupInFolderNames()
{
    // "&lt;" in a name has to be shown as these four characters and "<u>" as three. If the report
    // wrote names without escaping them, the parser would give "<" for the first and an element
    // for the second.
    const QString input = QStringLiteral("разметка &lt;в&gt; & <u>имени");
    const QString school = QStringLiteral("Школа &amp; <b>1");
    const QString workstation = QStringLiteral("ПК &copy; <s>2");
    // The school is the first level below the input and the workstation the second, so the tables
    // by school and by folder_2 each show one of the two names.
    const QString folder = input + '/' + school + '/' + workstation;
    write(m_dir.filePath(folder + QStringLiteral("/50000001.dat")),
          windows1251(respondent28(1, 1, 1, QStringLiteral("нет"))));
    // Incomplete: a flagged respondent, in the tables of the flags.
    write(m_dir.filePath(folder + QStringLiteral("/50000002.dat")),
          windows1251(respondent28(2, 1, 1, QStringLiteral("нет")).mid(0, 20)));
    // Above the schools' level: named in the note below the table by school.
    write(m_dir.filePath(input + QStringLiteral("/50000003.dat")),
          windows1251(respondent28(3, 1, 1, QStringLiteral("нет"))));
    QCOMPARE(collect({input, QStringLiteral("-o"), QStringLiteral("markup"),
                      QStringLiteral("--formats"), QStringLiteral("html"), QStringLiteral("--by"),
                      QStringLiteral("folder_2")})
                 .exitCode,
             0);
    const QJsonObject report =
        read(QStringLiteral("report"), m_dir.filePath(QStringLiteral("markup/report.html")));
    QCOMPARE(report.value(QStringLiteral("title")).toString(),
             "Результаты анкетирования: " + input);
    // The class of a table and a cell it must have. The map is walked below, and the tables of
    // each class are searched for the name in any column.
    const QMap<QString, QString> named{{"schools", school},
                                       {"cross", workstation},
                                       {"quality-folders", folder},
                                       {"quality-respondents", folder + "/50000002.dat"}};
    const QJsonArray classes = report.value(QStringLiteral("classes")).toArray();
    const QJsonArray tables = report.value(QStringLiteral("tables")).toArray();
    for (auto name = named.cbegin(); name != named.cend(); ++name) {
        bool shown = false;
        for (qsizetype n = 0; n < classes.size(); ++n) {
            if (classes.at(n).toString() != name.key())
                continue;
            for (const QStringList &row : rowsOf(tables.at(n).toArray()))
                shown = shown || row.contains(name.value());
        }
        QVERIFY2(shown, qPrintable(name.key() + ": no cell " + name.value()));
    }
    // The notes are read as a list of texts, so the failure can show them all.
    const QStringList notes = report.value(QStringLiteral("paragraphs"))
                                  .toObject()
                                  .value(QStringLiteral("note"))
                                  .toVariant()
                                  .toStringList();
    // The third file lies directly in the input folder, where there is no school; the note gives
    // it as the first such file with its path.
    QVERIFY2(!notes.filter("; первый: " + input + "/50000003.dat").isEmpty(),
             qPrintable(notes.join('\n')));
    // b, s and u are the tags in the folder names. The report has no such elements of its own, so
    // one found here came out of a name.
    for (const QJsonValue element : report.value(QStringLiteral("elements")).toArray())
        QVERIFY2(!QStringList({"b", "s", "u"}).contains(element.toString()),
                 qPrintable(element.toString()));
}

void TestCollectOutputs::outputThatCannotBeWritten()
{
    // Folders where the report and one data file would go.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("blocked/report.html"))));
    // A folder in the place of a file cannot be opened for writing, whatever the rights of the
    // user, root included.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("blocked/q28.sav"))));
    const Run run = collect({QStringLiteral("in"), QStringLiteral("-o"), QStringLiteral("blocked"),
                             QStringLiteral("--force")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral(
                 "Не удалось записать файл blocked/report.html: на его месте папка")),
             qPrintable(run.err));
    // Both obstacles are named in one run; the program does not stop at the first.
    QVERIFY2(run.err.contains(QStringLiteral("blocked/q28.sav")), qPrintable(run.err));
    // A run that fails writes no output at all, so that none of an earlier
    // run's is replaced by a part of this one.
    for (const char *written : {"results.xlsx", "q10.sav", "q10.sps", "results.sqlite"})
        QVERIFY2(!QFileInfo::exists(
                     m_dir.filePath(QStringLiteral("blocked/") + QLatin1String(written))),
                 written);
}

// Starts the tests with a QCoreApplication, so no display is needed; reading the screenshot with
// QImage works without a GUI application. The include after it brings in the moc output, needed
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCollectOutputs)
#include "tst_collect_outputs.moc"
