#include "faultydisk.h"
#include "fixtures.h"
#include "checks/duplicates.h"
#include "checks/filecheck.h"
#include "inputs/inputs.h"
#include "inputs/readfile.h"
#include "model/filenames.h"
#include "model/rules.h"
#include "outputs/csvfile.h"
#include "outputs/formats.h"
#include "outputs/outputfiles.h"
#include "outputs/tally.h"
#include "outputs/textlimits.h"
#include "platform/filesystem.h"

#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#endif

using namespace collect;

// One result file at a time, read and checked against its questionnaire:
// files as the program writes them pass without a word, and each file of
// the table breaks one rule and gets that rule's finding at its line.
class TestCollectCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { platform::useUtf8ArchiveNames(); }
    void oneRuleBroken_data();
    void oneRuleBroken();
    void answersAsRead();
    void findingTexts_data();
    void findingTexts();
    void cutTextNote_data();
    void cutTextNote();
    void someLinesEndInLf();
    void copyNames_data();
    void copyNames();
    void tallyOfLinesOutOfOrder();
#ifdef Q_OS_UNIX
    // The archives are made by Linux's tools; the Windows build reads archives
    // made so in collect_windows_outputs.sh.
    void archiveShapes_data();
    void archiveShapes();
#endif
    void notAFileInPlaceOfAFile();
    void wideTreeInNameOrder();
#ifdef Q_OS_UNIX
    // Its inputs made by Linux's shell; a stop on Windows in tst_collect_client.
    void searchEndsOnStop_data();
    void searchEndsOnStop();
#endif
    void csvFields_data();
    void csvFields();
    void csvFileBytes_data();
    void csvFileBytes();
    void commitStoppedAtEachRename_data();
    void commitStoppedAtEachRename();

private:
    // Loaded once, when the test object is made, and then used by every test that checks a file;
    // the rows of a table share it too.
    Codebook m_codebook = Codebook::load();
};

namespace {

QStringList replaced(QStringList lines, const QString &from, const QString &to)
{
    const qsizetype at = lines.indexOf(from);
    // A row that names a line the fixture lacks stops here in a debug build, rather than testing
    // an unchanged file.
    Q_ASSERT(at >= 0);
    lines[at] = to;
    return lines;
}

QStringList inserted(QStringList lines, const QString &after, const QString &line)
{
    const qsizetype at = lines.indexOf(after);
    Q_ASSERT(at >= 0);
    lines.insert(at + 1, line);
    return lines;
}

// Drops each given line wherever it occurs, and the lines below move up. Expected line numbers
// after a removal are those of the shortened file.
QStringList removed(QStringList lines, const QStringList &gone)
{
    for (const QString &line : gone) {
        Q_ASSERT(lines.contains(line));
        lines.removeAll(line);
    }
    return lines;
}

} // namespace

void TestCollectCheck::oneRuleBroken_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("rule"); // the one finding, none when empty
    QTest::addColumn<int>("line");

    const int accepted = int(Status::Accepted);
    const int warned = int(Status::AcceptedWithWarnings);
    const int rejected = int(Status::Rejected);
    const QStringList q28 = file28();
    const QStringList q10 = file10();
    auto row = [](const char *name, const QByteArray &bytes, int status, const char *rule,
                  int line) { QTest::newRow(name) << bytes << status << QString(rule) << line; };

    row("28 as the screens save it", windows1251(q28), accepted, "", 0);
    row("10 as the screens save it", windows1251(q10), accepted, "", 0);
    row("comment left out", windows1251(q28.mid(0, 48)), accepted, "", 0);
    row("first part of a pair left out", windows1251(removed(q10, {"9,1,1"})), accepted, "", 0);
    row("second part of a pair left out", windows1251(removed(q10, {"10,2,1"})), accepted, "", 0);
    row("free text of 100000 characters",
        windows1251(replaced(q28, q28.last(), "45,1," + QString(100000, QChar(u'ж')))), accepted,
        "", 0);
    row("free text starting like a formula",
        windows1251(replaced(q28, q28.last(), "45,1,=1+1,\"да\"")), accepted, "", 0);

    // The header: the file is not a respondent.
    row("empty file", QByteArray(), rejected, "file.empty", 0);
    row("date that does not exist", windows1251(replaced(q28, "14.03.2017", "31.02.2017")),
        rejected, "header.date", 1);
    row("date in another form", windows1251(replaced(q28, "14.03.2017", "14/03/2017")), rejected,
        "header.date", 1);
    row("date without leading zeros", windows1251(replaced(q28, "14.03.2017", "14.3.2017")),
        rejected, "header.date", 1);
    row("date with a blank", windows1251(replaced(q28, "14.03.2017", "14.03.2017 ")), rejected,
        "header.date", 1);
    row("code without a questionnaire", windows1251(replaced(q28, "28", "15")), rejected,
        "header.code", 2);
    row("code below 10", windows1251(replaced(q28, "28", "9")), rejected, "header.code", 2);
    row("code above 36", windows1251(replaced(q28, "28", "37")), rejected, "header.code", 2);
    row("code with a leading zero", windows1251(replaced(q28, "28", "028")), rejected,
        "header.code", 2);
    row("age group of another grade", windows1251(replaced(q28, "15", "10")), rejected,
        "header.agegroup", 3);
    row("age group where no age is asked", windows1251(replaced(q10, "1", "15")), rejected,
        "header.agegroup", 3);
    row("territory 0", windows1251(replaced(q28, "2", "0")), rejected, "header.territory", 4);
    row("territory 41", windows1251(replaced(q28, "2", "41")), rejected, "header.territory", 4);
    row("three header lines", windows1251(q28.mid(0, 3)), rejected, "header.short", 4);

    // Lines that are no answer of the questionnaire: the file is not a respondent.
    row("two fields", windows1251(replaced(q28, "3,1,1", "3,1")), rejected, "answer.fields", 7);
    row("item beyond the questionnaire", windows1251(q28 + QStringList{"46,1,1"}), rejected,
        "answer.item", 50);
    row("item 0", windows1251(replaced(q28, "1,1,1", "0,1,1")), rejected, "answer.item", 5);
    row("option the item lacks", windows1251(replaced(q28, "1,1,1", "1,6,1")), rejected,
        "answer.option", 5);
    row("check box with a value other than 1", windows1251(replaced(q28, "1,1,1", "1,1,2")),
        rejected, "answer.value", 5);
    row("entry beyond the list", windows1251(replaced(q10, "28,1,2", "28,1,7")), rejected,
        "answer.value", 42);
    row("entry 0", windows1251(replaced(q10, "28,1,2", "28,1,0")), rejected, "answer.value", 42);
    row("text in a list", windows1251(replaced(q10, "1,1,8", "1,1,восемь")), rejected,
        "answer.value", 5);

    // The form of the text.
    const QByteArray bytes28 = windows1251(q28);
    row("cut off in the last line", bytes28.chopped(5), rejected, "file.truncated", 49);
    row("cut off in the header", bytes28.left(8), rejected, "file.truncated", 1);
    row("line ends LF only",
        q28.join("\n").toUtf8().replace("Спасибо, всё понятно", "Thanks") + "\n", warned,
        "lineends.lf", 1);
    row("UTF-8", q28.join("\r\n").toUtf8() + "\r\n", warned, "encoding.utf8", 0);
    // Windows-1251 bytes that happen to be valid UTF-8 ("Её" is C5 B8, the
    // UTF-8 of "Ÿ"): read as the program wrote them.
    row("Windows-1251 that is valid UTF-8",
        windows1251(replaced(q28, "45,1,Спасибо, всё понятно", "45,1,Её")), accepted, "", 0);
    row("UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + q28.join("\r\n").toUtf8() + "\r\n", warned,
        "encoding.bom", 0);
    // An editor that keeps the mark it read as text writes a second one.
    row("UTF-8 with the byte-order mark twice",
        "\xEF\xBB\xBF\xEF\xBB\xBF" + q28.join("\r\n").toUtf8() + "\r\n", warned, "encoding.bom", 0);
    row("byte-order mark before Windows-1251", "\xEF\xBB\xBF" + bytes28, rejected,
        "encoding.invalid", 0);
    row("UTF-16",
        "\xFF\xFE"
            + QByteArray("1\0"
                         "4\0",
                         4),
        rejected, "encoding.utf16", 0);
    row("NUL bytes",
        QByteArray(bytes28).replace("3,1,1", QByteArray("3,1\0"
                                                        "1",
                                                        5)),
        rejected, "encoding.binary", 0);
    row("lone CR in a line", QByteArray(bytes28).replace("3,1,1", "3,1\r1"), rejected, "line.cr",
        7);

    // Answers the question screen would not have let pass: a respondent with a warning.
    row("two choices on a single-choice item", windows1251(inserted(q28, "1,1,1", "1,2,1")), warned,
        "item.single_choice", 5);
    row("statement left without an answer", windows1251(removed(q28, {"7,1,1"})), warned,
        "item.unanswered", 0);
    row("both parts of a pair empty", windows1251(removed(q10, {"9,1,1", "10,2,1"})), warned,
        "item.pair_unanswered", 0);
    row("four of at most three", windows1251(inserted(q10, "3,4,1", "3,5,1")), warned,
        "item.more_than_three", 15);
    row("first option with another", windows1251(inserted(q10, "22,1,1", "22,2,1")), warned,
        "item.exclusive", 36);
    row("matrix list left empty", windows1251(removed(q10, {"28,16,5"})), warned, "item.every_list",
        42);
    row("ranking list left empty", windows1251(removed(q10, {"1,8,1"})), warned, "item.every_list",
        5);
    row("rank given twice", windows1251(replaced(q10, "1,2,7", "1,2,8")), warned,
        "item.repeated_rank", 5);
    row("line doubled", windows1251(inserted(q28, "3,1,1", "3,1,1")), warned, "answer.doubled", 8);
    row("option answered twice", windows1251(inserted(q10, "28,3,4", "28,3,5")), warned,
        "answer.doubled", 45);
    row("lines out of order", windows1251(inserted(removed(q28, {"2,1,1"}), "3,1,1", "2,1,1")),
        warned, "lines.order", 7);
    // What a text editor leaves after the last line, not a line of answers.
    row("blank line at the end", windows1251(q28 + QStringList{""}), warned, "file.trailing_blank",
        0);
    row("spaces at the end", windows1251(q28) + "  ", warned, "file.trailing_blank", 0);
}

void TestCollectCheck::oneRuleBroken()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, rule);
    QFETCH(int, line);

    CheckedFile file;
    checkFile(bytes, m_codebook, file);
    QStringList seen;
    for (const Finding &finding : file.findings)
        seen += QString("%1 at line %2: %3")
                    .arg(ruleCode(finding.rule))
                    .arg(finding.line)
                    .arg(finding.text);
    if (rule.isEmpty()) {
        QVERIFY2(file.findings.isEmpty(), qPrintable(seen.join('\n')));
    } else {
        QVERIFY2(file.findings.size() == 1, qPrintable(seen.join('\n')));
        QCOMPARE(ruleCode(file.findings[0].rule), rule);
        QCOMPARE(file.findings[0].line, line);
        QCOMPARE(file.findings[0].severity,
                 status == int(Status::Rejected) ? Finding::Error : Finding::Warning);
    }
    QCOMPARE(int(file.status), status);
    QCOMPARE(file.isRespondent(), status != int(Status::Rejected));
    QCOMPARE(file.answers.isEmpty(), status == int(Status::Rejected));
}

// What a respondent's file is read as: the header, and each answer with the
// entry chosen or the text typed, commas and all.
void TestCollectCheck::answersAsRead()
{
    CheckedFile file;
    checkFile(windows1251(file10()), m_codebook, file);
    QCOMPARE(file.header.date, QDate(2015, 4, 1));
    QCOMPARE(file.header.questionnaireCode, 10);
    QCOMPARE(file.header.ageGroupCode, 1);
    QCOMPARE(file.header.territory, 40);
    // The fixture has 65 lines, four of them the header.
    QCOMPARE(file.answers.size(), 61);

    const Answer &rank = file.answers.at(1); // 1,2,7
    QCOMPARE(rank.line, 6);
    QCOMPARE(rank.kind, Answer::Entry);
    QCOMPARE(rank.entry, 7);
    const Answer &typed = file.answers.at(8); // 1,9,лего
    QCOMPARE(typed.kind, Answer::Text);
    QCOMPARE(typed.value, "лего");
    const Answer &last = file.answers.last();
    QCOMPARE(last.item, 35);
    QCOMPARE(last.option, 1);
    // Only the first two commas part the fields; the one inside the typed text stays in the value.
    QCOMPARE(last.value, "Кемерово, Заводский район");
    QCOMPARE(file.answers.at(9).kind, Answer::Tick); // 2,1,1
}

// A finding quotes the file's text as it stands, percent signs and all.
void TestCollectCheck::findingTexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("age group")
        << windows1251(replaced(file28(), "15", "%1"))
        << "код возрастной группы «%1» не бывает у анкеты 28 (бывают: 14, 15, 16, 17)";
    QTest::newRow("territory") << windows1251(replaced(file28(), "2", "%1%2"))
                               << "номер территории «%1%2»: не число от 1 до 40";
    QTest::newRow("item") << windows1251(inserted(file28(), "1,1,1", "%1,1,1"))
                          << "вопроса «%1» нет в анкете 28: в ней вопросы 1–45";
    QTest::newRow("tick") << windows1251(replaced(file28(), "1,1,1", "1,1,%2"))
                          << "значение «%2» у отметки вопроса 1, вариант 1: бывает только «1»";
    QTest::newRow("entry") << windows1251(replaced(file10(), "1,1,8", "1,1,%1"))
                           << "значение «%1» у списка вопроса 1, вариант 1: бывает номер пункта "
                              "от 1 до 8";
    QTest::newRow("one header line")
        << windows1251(file28().mid(0, 1))
        << "в заголовке только 1 из четырёх строк (дата, код анкеты, код возрастной группы, "
           "территория)";
}

void TestCollectCheck::findingTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    CheckedFile file;
    checkFile(bytes, m_codebook, file);
    QCOMPARE(file.status, Status::Rejected);
    QCOMPARE(file.findings.size(), 1);
    QCOMPARE(file.findings[0].text, text);
}

void TestCollectCheck::cutTextNote_data()
{
    QTest::addColumn<int>("length"); // of the comment, in letters of two bytes of UTF-8
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QString>("note"); // none when empty
    const int all = DatabaseOutput | CsvOutput | WorkbookOutput | SpssOutput | ReportOutput;
    const QString longText = "текст ответа на вопрос 45 (вариант 1, 40000 знаков) обрезан в ";
    QTest::newRow("every output")
        << 40000 << all
        << longText
               + "results.xlsx (до 32767 знаков) и q28.sav (до 9180 байт); целиком он в "
                 "answers.csv, q28.csv и results.sqlite";
    QTest::newRow("too long for the .sav only")
        << 5000 << all
        << "текст ответа на вопрос 45 (вариант 1, 5000 знаков) обрезан в q28.sav (до 9180 "
           "байт); целиком он в answers.csv, q28.csv и results.sqlite";
    QTest::newRow("the workbook and the CSV")
        << 40000 << (WorkbookOutput | CsvOutput)
        << longText + "results.xlsx (до 32767 знаков); целиком он в answers.csv и q28.csv";
    QTest::newRow("the .sav and the database")
        << 40000 << (SpssOutput | DatabaseOutput)
        << longText + "q28.sav (до 9180 байт); целиком он в results.sqlite";
    QTest::newRow("the workbook alone")
        << 40000 << int(WorkbookOutput)
        << longText + "results.xlsx (до 32767 знаков); целиком он только в самом файле анкеты";
    QTest::newRow("the CSV and the database, which cut nothing")
        << 40000 << (CsvOutput | DatabaseOutput) << "";
    QTest::newRow("the report alone") << 40000 << int(ReportOutput) << "";
}

// A long comment is said to be cut where an output of the run cuts it, and
// whole in the outputs of the run that keep it whole: none other is named.
void TestCollectCheck::cutTextNote()
{
    QFETCH(int, length);
    QFETCH(int, outputs);
    QFETCH(QString, note);
    CheckedFile file;
    checkFile(windows1251(replaced(file28(), file28().last(), "45,1," + QString(length, u'ж'))),
              m_codebook, file);
    QCOMPARE(file.status, Status::Accepted);
    const QList<Finding> findings = cutTextFindings(file, quint8(outputs));
    if (note.isEmpty()) {
        QVERIFY(findings.isEmpty());
        return;
    }
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings[0].line, 49);
    QCOMPARE(ruleCode(findings[0].rule), "output.cut");
    QCOMPARE(findings[0].severity, Finding::Note);
    QCOMPARE(findings[0].text, note);
}

void TestCollectCheck::someLinesEndInLf()
{
    // Two of the header's lines with LF, the rest as the program writes them.
    const QByteArray bytes = "14.03.2017\n28\n" + windows1251(file28().mid(2));
    CheckedFile file;
    checkFile(bytes, m_codebook, file);
    QCOMPARE(file.status, Status::AcceptedWithWarnings);
    QCOMPARE(file.findings.size(), 1);
    QCOMPARE(file.findings[0].text,
             "строк, которые кончаются LF: 2; остальные кончаются CR LF, как пишет программа");
}

// The names file managers give to copies read as the name they copy.
void TestCollectCheck::copyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("read");
    // Pairs of a name and what it must be read as. Rows with equal sides limit the rule: a number
    // after a dash or a blank but without brackets may belong to the name, and where nothing but
    // the copy mark or the extension would be left, the name stays whole. The dash may be a
    // hyphen, an en dash or an em dash, and the extension comes out in small letters.
    const char *const rows[][2] = {
        {"12345678.dat", "12345678.dat"},
        {"12345678.DAT", "12345678.dat"},
        {"12345678 (2).dat", "12345678.dat"},
        {"12345678(3).dat", "12345678.dat"},
        {"12345678 - копия.dat", "12345678.dat"},
        {"12345678 - Копия (2).dat", "12345678.dat"},
        {"12345678 - Copy.dat", "12345678.dat"},
        {"12345678 — копия.dat", "12345678.dat"},
        {"12345678 — копия (2).dat", "12345678.dat"},
        {"12345678 – копия.dat", "12345678.dat"},
        {"12345678.dat.dat", "12345678.dat"},
        {"12345678.DAT.dat", "12345678.dat"},
        {"12345678 — копия.dat.dat", "12345678.dat"},
        {"12345678 — 2.dat", "12345678 — 2.dat"},
        {".dat.dat", ".dat.dat"},
        {"Копия 12345678.dat", "12345678.dat"},
        {"Копия (2) 12345678.dat", "12345678.dat"},
        {"Copy of 12345678.dat", "12345678.dat"},
        {"12345678 (copy).dat", "12345678.dat"},
        {"12345678 (another copy).dat", "12345678.dat"},
        {"12345678 (3rd copy).dat", "12345678.dat"},
        {"12345679.dat", "12345679.dat"},
        {"12345678 2.dat", "12345678 2.dat"},
        {"(2).dat", "(2).dat"},
        {"копия.dat", "копия.dat"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString(row[0]) << QString(row[1]);
}

void TestCollectCheck::copyNames()
{
    QFETCH(QString, name);
    QFETCH(QString, read);
    QCOMPARE(normalizedName(name), read);
}

// A respondent whose lines of an item are apart still counts once for it.
void TestCollectCheck::tallyOfLinesOutOfOrder()
{
    QStringList lines = removed(file10(), {"3,9,шахматы"});
    lines = inserted(lines, "4,2,1", "3,9,шахматы");
    CheckedFile file;
    checkFile(windows1251(lines), m_codebook, file);
    QCOMPARE(file.status, Status::AcceptedWithWarnings);
    QCOMPARE(ruleCode(file.findings.value(0).rule), "lines.order");

    QuestionnaireTally tally(*m_codebook.questionnaire(10));
    tally.add(file);
    QCOMPARE(tally.respondents, 1);
    QCOMPARE(tally.item(3).respondents, 1);
    QCOMPARE(tally.item(3).option(1).ticked, 1);
    QCOMPARE(tally.item(3).option(9).ticked, 1);
    QCOMPARE(tally.item(4).respondents, 1);
}

// Archives as schools send them, made by the tools that make them: each
// yields its result files wherever they lie, and every entry it cannot
// read is listed with the reason, in Russian.
#ifdef Q_OS_UNIX
void TestCollectCheck::archiveShapes_data()
{
    QTest::addColumn<QString>("make"); // a shell command that makes "a.*" of 1.dat and 2.dat
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("found");
    const QString zip = "/usr/bin/python3 " COLLECT_TESTS "/make_zip.py ";
    const QString rar = "/usr/bin/python3 " COLLECT_TESTS "/make_rar.py ";
    QTest::newRow("zip, UTF-8 and CP866 names")
        << zip + "a.zip 'utf8:ПК 1/1.dat=1.dat' 'cp866:сад/2.dat=2.dat' 'utf8:notes.txt=1.dat'"
        << "a.zip" << QStringList{"a.zip/ПК 1/1.dat: 1", "a.zip/сад/2.dat: 2"};
    QTest::newRow("zip in zip in zip")
        << zip + "c.zip 'utf8:школа/2.dat=2.dat' && " + zip + "b.zip 'utf8:ПК/c.zip=c.zip' && "
               + zip + "a.zip 'utf8:1.dat=1.dat' utf8:b.zip=b.zip"
        << "a.zip" << QStringList{"a.zip/1.dat: 1", "a.zip/b.zip/ПК/c.zip/школа/2.dat: 2"};
    QTest::newRow("nested deeper than four")
        << zip + "e.zip utf8:1.dat=1.dat && " + zip + "d.zip utf8:e.zip=e.zip && " + zip
               + "c.zip utf8:d.zip=d.zip && " + zip + "b.zip utf8:c.zip=c.zip && " + zip
               + "a.zip utf8:b.zip=b.zip"
        << "a.zip"
        << QStringList{"a.zip/b.zip/c.zip/d.zip/e.zip: не прочитан: архив вложен глубже 4 "
                       "уровней"};
    QTest::newRow("7z") << "7z a -bd -bso0 a.7z 1.dat && mkdir 'ПК 2' && cp 2.dat 'ПК 2/' && 7z a "
                           "-bd -bso0 a.7z 'ПК 2/2.dat'"
                        << "a.7z" << QStringList{"a.7z/1.dat: 1", "a.7z/ПК 2/2.dat: 2"};
    QTest::newRow("rar, stored") << rar + "a.rar 'ПК 3/1.dat=1.dat' 2.dat=2.dat"
                                 << "a.rar" << QStringList{"a.rar/ПК 3/1.dat: 1", "a.rar/2.dat: 2"};
    // Each archive by the reader of its own format: the zip inside this RAR,
    // near its end, made a reader of both read the RAR as that zip.
    QTest::newRow("rar holding a stored zip near its end")
        << zip + "inner.zip 'utf8:ПК 9/3.dat=2.dat' && " + rar
               + "a.rar 'ПК 3/1.dat=1.dat' 2.dat=2.dat приложение.zip=inner.zip"
        << "a.rar"
        << QStringList{"a.rar/ПК 3/1.dat: 1", "a.rar/2.dat: 2",
                       "a.rar/приложение.zip/ПК 9/3.dat: 2"};
    QTest::newRow("named zip, a RAR by its bytes")
        << rar + "b.rar 1.dat=1.dat && mv b.rar a.zip"
        << "a.zip"
        << QStringList{"a.zip: не прочитан: архив нельзя открыть: архив назван .zip, но по первым "
                       "байтам это архив .rar"};
    // A solid 7z whose block begins with a large entry that is no result
    // file: libarchive lost its place in the block when skipping it.
    QTest::newRow("solid 7z, a scan of 2 MiB first")
        << "/usr/bin/python3 -c \"import random; random.seed(1);"
           " open('0 скан.pdf', 'wb').write(random.randbytes(2 << 20))\""
           " && 7z a -bd -bso0 -ms=on a.7z '0 скан.pdf' 1.dat 2.dat"
        << "a.7z" << QStringList{"a.7z/1.dat: 1", "a.7z/2.dat: 2"};
    // libarchive gives no name at all for bytes that the UTF-8 mark misnames.
    QTest::newRow("zip, UTF-8 mark over Windows-1251 bytes")
        << zip + "a.zip 'flagged:\\xcf\\xca/1.dat=1.dat' 'utf8:2.dat=2.dat'"
        << "a.zip"
        << QStringList{"a.zip/[файл № 1 в архиве]: не прочитан: имя файла в архиве не читается: "
                       "оно записано не в той кодировке, что указана в архиве",
                       "a.zip/2.dat: 2"};
    // libarchive cuts a name at a NUL: "1.dat\0.txt" would pass for 1.dat.
    QTest::newRow("zip, NUL bytes in names")
        << zip + "a.zip 'raw:1.dat\\x00.txt=1.dat' 'raw:a\\x00.dat=1.dat' utf8:2.dat=2.dat"
        << "a.zip"
        << QStringList{QString("a.zip/1.dat") + QChar(0)
                           + ".txt: не прочитан: в имени файла в "
                             "архиве нулевой байт",
                       QString("a.zip/a") + QChar(0)
                           + ".dat: не прочитан: в имени файла в архиве "
                             "нулевой байт",
                       "a.zip/2.dat: 2"};
    QTest::newRow("zip with a password")
        << "7z a -bd -bso0 -tzip -psecret a.zip 1.dat"
        << "a.zip" << QStringList{"a.zip/1.dat: не прочитан: файл в архиве защищён паролем"};
    QTest::newRow("7z with a password over its names")
        << "7z a -bd -bso0 -psecret -mhe=on a.7z 1.dat"
        << "a.7z" << QStringList{"a.7z: не прочитан: архив нельзя открыть: архив защищён паролем"};
    QTest::newRow("zip damaged inside an entry")
        << zip + "a.zip utf8:1.dat=1.dat utf8:2.dat=2.dat"
               + " && /usr/bin/python3 -c \"import sys; b = bytearray(open('a.zip', 'rb').read());"
                 " b[35] ^= 0xFF; open('a.zip', 'wb').write(b)\""
        << "a.zip"
        << QStringList{"a.zip/1.dat: не прочитан: файл архива нельзя прочитать: архив повреждён "
                       "или обрезан",
                       "a.zip/2.dat: 2"};
    QTest::newRow("zip cut short")
        << zip + "a.zip utf8:1.dat=1.dat utf8:2.dat=2.dat && truncate -s 50 a.zip"
        << "a.zip"
        << QStringList{"a.zip/1.dat: 1", "a.zip: не прочитан: архив прочитан не до конца: архив "
                                         "повреждён или обрезан"};
    QTest::newRow("not an archive") << "printf 'PK\\003\\004 not really' > a.zip"
                                    << "a.zip"
                                    << QStringList{"a.zip: не прочитан: архив нельзя открыть: это "
                                                   "не архив .zip, .7z или .rar, или он повреждён"};
    QTest::newRow("empty zip") << zip + "a.zip"
                               << "a.zip" << QStringList{"a.zip: нет файлов результатов"};
    QTest::newRow("a link and a folder under result names")
        << "/usr/bin/python3 -c \"import zipfile; z = zipfile.ZipFile('a.zip', 'w');"
           " i = zipfile.ZipInfo('1.dat'); i.create_system = 3; i.external_attr = 0o120777 << 16;"
           " z.writestr(i, '/etc/passwd'); z.writestr('2.dat/', ''); z.writestr('2.dat/3.dat', "
           "open('2.dat').read())\""
        << "a.zip"
        << QStringList{"a.zip/1.dat: не прочитан: в архиве это ссылка, а не файл",
                       "a.zip/2.dat: не прочитан: в архиве это папка, а не файл",
                       "a.zip/2.dat/3.dat: 2"};
}

void TestCollectCheck::archiveShapes()
{
    QFETCH(QString, make);
    QFETCH(QString, archive);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"1.dat", "2.dat"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(name).left(1));
    }
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    shell.setProcessEnvironment(environment);
    shell.start("/bin/sh", {"-c", make});
    QVERIFY(shell.waitForFinished(30000));
    QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());

    QStringList listed;
    QVERIFY(QDir::setCurrent(dir.path()));
    scanInputs({archive}, {}, [&](FoundFile &&file) {
        if (file.withoutResults)
            listed += file.source.path + ": нет файлов результатов";
        else if (!file.unreadable.isEmpty())
            listed += file.source.path + ": не прочитан: " + file.unreadable;
        else
            listed += file.source.path + ": " + QString::fromUtf8(file.bytes.value_or("?"));
    });
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(listed.join("\n"), found.join("\n"));
}
#endif

// A file that a pipe (on Linux) or a folder replaced after the folder above
// was listed: reading it returns at once with the reason, where a plain read
// of a pipe would wait for ever.
void TestCollectCheck::notAFileInPlaceOfAFile()
{
    QTemporaryDir dir;
    QByteArray bytes;
    QString why;
#ifdef Q_OS_UNIX
    const QByteArray pipe = QFile::encodeName(dir.filePath("12345678.dat"));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    QVERIFY(!readInputFile(pipe, MaxFileSize, bytes, &why));
    QCOMPARE(why, "не обычный файл: канал или устройство");
#endif
    QVERIFY(QDir(dir.path()).mkdir("87654321.dat"));
    QVERIFY(!readInputFile(platform::systemPath(dir.filePath("87654321.dat")), MaxFileSize, bytes,
                           &why));
    QCOMPARE(why, "не обычный файл: канал или устройство");
}

// A folder of more folders than are listed ahead of the walk: its files come
// in name order, each folder's files before its folders, whichever folders
// were listed ahead and whichever as the walk entered them.
void TestCollectCheck::wideTreeInNameOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto touch = [&](const QString &relative) {
        QFile file(dir.filePath(relative));
        return file.open(QIODevice::WriteOnly);
    };
    QVERIFY(QDir(dir.path()).mkpath("tree"));
    QVERIFY(touch("tree/z.dat"));
    QStringList expected{"tree/z.dat"};
    for (int n = 0; n < 300; ++n) {
        // Each folder's names its own, so that a listing taken for the wrong
        // folder shows; made out of order, so that one left unsorted shows.
        const QString folder = QStringLiteral("tree/a%1").arg(n, 3, 10, QLatin1Char('0'));
        const QString stem = folder + "/" + QString::number(n) + "-";
        QVERIFY(QDir(dir.path()).mkpath(folder + "/b"));
        for (const char *last : {"2", "3", "1"})
            QVERIFY(touch(stem + last + ".dat"));
        QVERIFY(touch(folder + "/b/" + QString::number(n) + ".dat"));
        expected += {stem + "1.dat", stem + "2.dat", stem + "3.dat",
                     folder + "/b/" + QString::number(n) + ".dat"};
        if (n == 5) {
            QVERIFY(QDir(dir.path()).mkpath(folder + "/c"));
            expected += folder + "/c: нет файлов результатов";
        }
    }
    QStringList listed;
    QVERIFY(QDir::setCurrent(dir.path()));
    scanInputs({"tree"}, {}, [&](FoundFile &&file) {
        listed +=
            file.withoutResults ? file.source.path + ": нет файлов результатов" : file.source.path;
    });
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(listed.join("\n"), expected.join("\n"));
}

// A stop asked for as the first file is found ends the search there, in a
// folder, in an archive and between inputs: nothing more is found, not even
// the folder without results that the walk would list at its end.
#ifdef Q_OS_UNIX
void TestCollectCheck::searchEndsOnStop_data()
{
    QTest::addColumn<QString>("make"); // a shell command run in an empty folder
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("first");
    const QString zip = "/usr/bin/python3 " COLLECT_TESTS "/make_zip.py ";
    QTest::newRow("folder")
        << "mkdir -p tree/b tree/empty && for n in 1 2 3; do echo $n >tree/$n.dat; "
           "echo $n >tree/b/$n.dat; done"
        << QStringList{"tree"} << "tree/1.dat";
    QTest::newRow("archive") << "echo 1 >1.dat && " + zip
                                    + "a.zip utf8:1.dat=1.dat utf8:2.dat=1.dat utf8:3.dat=1.dat"
                             << QStringList{"a.zip"} << "a.zip/1.dat";
    QTest::newRow("inputs") << "echo 1 >1.dat && echo 2 >2.dat && mkdir more && echo 3 >more/3.dat"
                            << QStringList{"1.dat", "2.dat", "more"} << "1.dat";
}

void TestCollectCheck::searchEndsOnStop()
{
    QFETCH(QString, make);
    QFETCH(QStringList, inputs);
    QFETCH(QString, first);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    shell.start("/bin/sh", {"-c", make});
    QVERIFY(shell.waitForFinished(30000));
    QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());

    std::atomic<bool> stop{false};
    QStringList listed;
    QVERIFY(QDir::setCurrent(dir.path()));
    scanInputs(
        inputs, {},
        [&](FoundFile &&file) {
            listed += file.source.path;
            stop = true;
        },
        &stop);
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(listed, QStringList{first});
}
#endif

// A field as each dialect writes it: Excel's keeps a text that it would run
// as a formula as text, RFC 4180 writes the text as it is; a field that
// holds the separator, a quote, CR or LF is quoted in both.
void TestCollectCheck::csvFields_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("excel");
    QTest::addColumn<QByteArray>("rfc4180");
    const auto row = [](const char *name, const QString &value, const char *excel,
                        const char *rfc) {
        QTest::newRow(name) << value << QByteArray(excel) << QByteArray(rfc);
    };
    // Each row gives the value, then the field for Excel, which separates by semicolons, then for
    // RFC 4180, which separates by commas. A character that could start a formula gets an
    // apostrophe before it, and the field is quoted even if nothing else calls for it: -1 becomes
    // "'-1".
    row("plain", "Кемерово", "Кемерово", "Кемерово");
    row("empty", "", "", "");
    row("=", "=СУММ(A1)", "\"'=СУММ(A1)\"", "=СУММ(A1)");
    row("+", "+79001234567", "\"'+79001234567\"", "+79001234567");
    row("-", "-1", "\"'-1\"", "-1");
    row("@", "@A1", "\"'@A1\"", "@A1");
    row("tab first", "\tx", "\"'\tx\"", "\tx");
    row("CR first", "\rx", "\"'\rx\"", "\"\rx\"");
    // Only the first character decides: with "=" further in, the text stays as it is.
    row("= inside", "a=b", "a=b", "a=b");
    row("semicolon", "a;b", "\"a;b\"", "a;b");
    row("comma", "a,b", "a,b", "\"a,b\"");
    row("quote", "a\"b", "\"a\"\"b\"", "\"a\"\"b\"");
    row("LF", "a\nb", "\"a\nb\"", "\"a\nb\"");
    row("CR LF", "a\r\nb", "\"a\r\nb\"", "\"a\r\nb\"");
    // Both rules at once. The apostrophe goes in front of =, each inner quote is doubled, and the
    // outer pair is added. RFC 4180 leaves out the apostrophe but still doubles and quotes.
    row("formula with quotes", "=\"x\"", "\"'=\"\"x\"\"\"", "\"=\"\"x\"\"\"");
}

void TestCollectCheck::csvFields()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, excel);
    QFETCH(QByteArray, rfc4180);
    QCOMPARE(CsvRows(CsvDialect::Excel).encoded(value), excel);
    QCOMPARE(CsvRows(CsvDialect::Rfc4180).encoded(value), rfc4180);
}

// A table goes to the disk in whole blocks of 4 KiB from a buffer of 1 MiB,
// and its last bytes apart: a table of any length reads back as written.
void TestCollectCheck::csvFileBytes_data()
{
    QTest::addColumn<QList<int>>("rows"); // the lengths of the rows written
    // The three bytes of the byte-order mark count towards the blocks: 4092 + 3 is 4095, one short
    // of a block, 4093 fills it exactly, and 4094 leaves one byte over. The buffer row is less by
    // 3 for the same reason.
    QTest::newRow("the byte-order mark alone") << QList<int>{};
    QTest::newRow("a block less one byte") << QList<int>{4092};
    QTest::newRow("a block") << QList<int>{4093};
    QTest::newRow("a block and a byte") << QList<int>{4094};
    QTest::newRow("the buffer") << QList<int>{(1 << 20) - 3};
    QTest::newRow("the buffer and a block and a byte") << QList<int>{(1 << 20) + 4094};
    // Two rows make 1400000 bytes and pass the first 1048576; the third brings 2100000 and passes
    // the second buffer's end at 2097152.
    QTest::newRow("rows across the buffer") << QList<int>{700000, 700000, 700000, 5};
    QTest::newRow("a run longer than the buffer") << QList<int>{3 << 20, 1};
}

void TestCollectCheck::csvFileBytes()
{
    QFETCH(QList<int>, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("answers.csv"));
    // The mark is expected although the test never writes it, so opening the file must see to it,
    // also for a table without rows.
    QByteArray expected = "\xEF\xBB\xBF";
    CsvFile file(CsvDialect::Excel);
    QVERIFY(file.open(path));
    for (int n = 0; n < rows.size(); ++n) {
        std::string row(size_t(rows.at(n)), ' ');
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = char('a' + (i + size_t(n)) % 26); // each block unlike the next
        file.write(row);
        expected += QByteArray::fromStdString(row);
    }
    // The last bytes, short of a whole block, must be on the disk once close() has returned, so
    // the file is read back only after that. Its error text is shown if it fails.
    QVERIFY2(file.close(), qPrintable(file.error()));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The sizes come first: when bytes are lost or added, the failure shows both lengths, and the
    // comparison below is left for content alone.
    QCOMPARE(bytes.size(), expected.size());
    QVERIFY(bytes == expected);
}

// A commit stopped at each of its renames, by a kill or by a failed rename:
// OUTDIR never holds the outputs of two runs side by side, a failed commit
// puts the earlier ones back at once, and the run after a kill finishes
// what the journal says, or leaves the earlier outputs when the journal was
// not yet in place. The other files of OUTDIR stay. The kill is of a child
// process, this program started again under KilledCommit (main below).
namespace {

const char KilledCommit[] = "ANKETA_COMMIT_KILLED_AT"; // the rename, and OUTDIR after a space

bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A run's commit into OUTDIR of answers.csv, files.csv and q28.csv, the
// earlier q*.csv replaced.
QStringList commitInto(const QString &out, FaultyDisk &disk)
{
    OutputFiles files{QDir(out), disk};
    if (!files.prepare().isEmpty())
        return QStringList{"not prepared"};
    for (const char *name : {"answers.csv", "files.csv", "q28.csv"}) {
        if (!put(files.staging().filePath(name), "new"))
            return QStringList{"not staged"};
    }
    files.replaceEarlier("q[0-9]+\\.csv");
    return files.commit();
}

// The child's commit, ended at the rename as a kill would end it, nothing cleared.
int killedCommit(const QByteArray &what)
{
    FaultyDisk disk;
    disk.endProcessAt(FaultyDisk::Move, what.left(what.indexOf(' ')).toInt());
    return commitInto(QString::fromUtf8(what.mid(what.indexOf(' ') + 1)), disk).isEmpty() ? 0 : 1;
}

} // namespace

void TestCollectCheck::commitStoppedAtEachRename_data()
{
    QTest::addColumn<bool>("kill");
    QTest::addColumn<int>("rename");
    QTest::addColumn<QString>("failed");  // the message of a failed rename
    QTest::addColumn<QString>("outputs"); // whose outputs OUTDIR holds in the end
    // The journal, then answers.csv, q10.csv and q28.csv aside, then
    // answers.csv, files.csv and q28.csv in.
    const QStringList names{"",          "answers.csv", "q10.csv", "q28.csv", "answers.csv",
                            "files.csv", "q28.csv"};
    for (int rename = 1; rename <= 7; ++rename) {
        QTest::addRow("killed at rename %d", rename)
            << true << rename << "" << (rename == 1 ? "earlier" : "new");
        QTest::addRow("rename %d failed", rename)
            << false << rename
            << (rename == 1 ? QString("в папку %1 нельзя записать: Ошибка чтения или записи на "
                                      "диске")
                            : "Не удалось записать файл %1/" + names.at(rename - 1)
                                  + ": Ошибка чтения или записи на диске")
            << "earlier";
    }
    QTest::newRow("not stopped") << false << 8 << ""
                                 << "new";
}

void TestCollectCheck::commitStoppedAtEachRename()
{
    QFETCH(bool, kill);
    QFETCH(int, rename);
    QFETCH(QString, failed);
    QFETCH(QString, outputs);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    for (const char *name : {"answers.csv", "q10.csv", "q28.csv"})
        QVERIFY(put(out + "/" + name, "earlier"));
    QVERIFY(put(out + "/notes.txt", "the analyst's"));
    const auto contents = [&out] {
        QMap<QString, QString> files;
        for (const QString &name : QDir(out).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(out + "/" + name);
            if (file.open(QIODevice::ReadOnly))
                files.insert(name, QString::fromUtf8(file.readAll()));
        }
        return files;
    };
    if (kill) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(KilledCommit, QString::number(rename) + ' ' + out);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 9);
        // Before the next run: no output of the earlier run beside one of the new.
        QMap<QString, QString> left = contents();
        left.remove("notes.txt");
        const QStringList owners(left.cbegin(), left.cend());
        QVERIFY2(owners.count("earlier") == 0 || owners.count("new") == 0,
                 qPrintable(owners.join(' ')));
        // The next run finishes or leaves it before anything else.
        OutputFiles next{QDir(out)};
        QCOMPARE(next.prepare(), QString());
        next.discard();
    } else {
        FaultyDisk disk;
#ifdef Q_OS_WIN
        disk.failCall(FaultyDisk::Move, rename, ERROR_IO_DEVICE);
#else
        disk.failCall(FaultyDisk::Move, rename, EIO);
#endif
        const QStringList errors = commitInto(out, disk);
        QCOMPARE(errors, failed.isEmpty() ? QStringList()
                                          : QStringList{QDir::toNativeSeparators(failed.arg(out))});
    }
    const QMap<QString, QString> earlier{{"answers.csv", "earlier"},
                                         {"q10.csv", "earlier"},
                                         {"q28.csv", "earlier"},
                                         {"notes.txt", "the analyst's"}};
    const QMap<QString, QString> fresh{{"answers.csv", "new"},
                                       {"files.csv", "new"},
                                       {"q28.csv", "new"},
                                       {"notes.txt", "the analyst's"}};
    QCOMPARE(contents(), outputs == "earlier" ? earlier : fresh);
    // Nothing of the runs' own is left: no staging folder, no lock.
    QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList(contents().keys()));
}

int main(int argc, char *argv[])
{
    if (const QByteArray what = qgetenv(KilledCommit); !what.isEmpty())
        return killedCommit(what);
    QCoreApplication app(argc, argv);
    TestCollectCheck test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_collect_check.moc"
