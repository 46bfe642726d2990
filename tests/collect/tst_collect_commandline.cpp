// The command line read into a run's request: every option's good and bad
// values, the Russian messages, and the standard error stream that keeps
// only the workbook library's English lines off the terminal.

#include "commandline.h"
#include "platform/librarychatter.h"
#include "ui/qttranslation.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <fcntl.h>
#include <unistd.h>

#ifndef O_BINARY
// Zero adds nothing to the flags ::open gets where fcntl.h defines no O_BINARY.
#define O_BINARY 0 // Windows' C library would write "\n" as "\r\n" without it
#endif

using namespace collect;

namespace {

// One part of the request in words, for a table to name what it expects.
QString partOf(const RunRequest &request, const QString &part)
{
    // Parts are matched by exact name down to the fallback at the end. The inputs are joined with
    // a bar in the order the request holds them, so a change of order shows in the compared text.
    if (part == "inputs")
        return request.inputs.join('|');
    if (part == "outDir")
        return request.outDir;
    if (part == "force")
        return request.force ? "yes" : "no";
    if (part == "strict")
        return request.strict ? "yes" : "no";
    // Two values in words: a dialect other than Rfc4180 reads as excel, so a third one added to
    // CsvDialect needs its own word here.
    if (part == "dialect")
        return request.output.csvDialect == CsvDialect::Rfc4180 ? "rfc4180" : "excel";
    // A request without a split reads as none, a word of this table. A real split is named by
    // splitName, so rows expect its canonical spelling, whatever letters the argument used.
    if (part == "by") {
        const Split &split = request.output.split;
        return split.by == Split::None ? "none" : splitName(split);
    }
    if (part == "schoolLevel")
        return QString::number(request.output.schoolLevel);
    if (part == "region")
        return request.output.region;
    // A null QDate prints as an empty string, so an open end leaves its side of the dots blank:
    // 2016-09-01.. has no end, and two dots alone mean no period.
    if (part == "period")
        return request.period.from.toString(Qt::ISODate) + ".."
               + request.period.to.toString(Qt::ISODate);
    if (part == "exclude")
        return QString::number(request.quality.exclude);
    if (part == "pace")
        return QString::number(request.quality.secondsPerItem);
    // Names come out in the request's own order, unsorted and with repeats kept, so the rows can
    // check both the order and the dropping of duplicates.
    if (part == "formats") {
        QStringList names;
        for (const Format *format : request.formats)
            names += format->name;
        return names.join(',');
    }
    // A part misspelt in a row comes back as this text and fails the comparison with the name in
    // view.
    return "unknown part " + part;
}

} // namespace

// Qt Test runs initTestCase before the tests and pairs a slot with its _data slot by name: the
// rows filled there reach the test through QFETCH. The application name, the version and the
// Russian texts set at the start are shared by the tests after it, which compare whole messages.
class TestCollectCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void goodValues_data();
    void goodValues();
    void badValues_data();
    void badValues();
    void helpAndVersion();
    void libraryChatterKeptOff();
};

void TestCollectCommandLine::initTestCase()
{
    // helpAndVersion expects this name and version back as "anketa-collect 9.8", so a change here
    // must be made there too.
    QCoreApplication::setApplicationName("anketa-collect");
    QCoreApplication::setApplicationVersion("9.8");
    ui::installRussianQtTexts();
#ifdef Q_OS_WIN
    // The Windows build's Qt has no translations of its own: the host's,
    // copied beside the test as the installer puts them beside the program.
    auto *translation = new QTranslator(QCoreApplication::instance());
    // A failed QVERIFY in initTestCase makes Qt Test leave out the tests, so a missing translation
    // is reported here once and not as a mismatch in row after row of Russian messages.
    QVERIFY(
        translation->load(QCoreApplication::applicationDirPath() + "/translations/qtbase_ru.qm"));
    // installTranslator keeps the pointer without owning it. The application is the translator's
    // parent, so it outlives this function and is deleted with the application.
    QCoreApplication::installTranslator(translation);
#endif
}

// A row checks one part of the request and says nothing about the others. Its values must follow
// the order and the types of the columns, as QFETCH reads them back by name and type.
void TestCollectCommandLine::goodValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("value");
    // Appended to most rows, since a command line without an output folder is refused before its
    // other options can be judged.
    const QStringList out{"-o", "out"};
    // The inputs are deliberately out of alphabetical order: sorting them would give a.zip|b and
    // fail.
    QTest::newRow("inputs in their order") << QStringList{"b", "a.zip", "-o", "out"} << "inputs"
                                           << "b|a.zip";
    QTest::newRow("--output") << QStringList{"in", "--output", "результаты"} << "outDir"
                              << "результаты";
    QTest::newRow("no --force") << QStringList{"in"} + out << "force"
                                << "no";
    QTest::newRow("--force") << QStringList{"in", "--force"} + out << "force"
                             << "yes";
    QTest::newRow("no --strict") << QStringList{"in"} + out << "strict"
                                 << "no";
    QTest::newRow("--strict") << QStringList{"in", "--strict"} + out << "strict"
                              << "yes";
    QTest::newRow("dialect by default") << QStringList{"in"} + out << "dialect"
                                        << "excel";
    QTest::newRow("dialect in capitals")
        << QStringList{"in", "--csv-dialect", "RFC4180"} + out << "dialect"
        << "rfc4180";
    QTest::newRow("no split") << QStringList{"in"} + out << "by"
                              << "none";
    QTest::newRow("split by territory") << QStringList{"in", "--by", "Territory"} + out << "by"
                                        << "territory";
    QTest::newRow("split by the first level") << QStringList{"in", "--by", "folder_1"} + out << "by"
                                              << "folder_1";
    QTest::newRow("split by the last level") << QStringList{"in", "--by", "FOLDER_4"} + out << "by"
                                             << "folder_4";
    QTest::newRow("split by school year") << QStringList{"in", "--by", "School_Year"} + out << "by"
                                          << "school_year";
    // The blank after the comma is accepted and does not reach the name of the split.
    QTest::newRow("territories by school year side by side")
        << QStringList{"in", "--by", "territory, school_year"} + out << "by"
        << "territory,school_year";
    // One value sets both ends: 1 September of the first year and 31 August of the second.
    QTest::newRow("a school year")
        << QStringList{"in", "--school-year", "2016/2017"} + out << "period"
        << "2016-09-01..2017-08-31";
    // 0 stands for a level not given. It cannot be asked for: badValues has a row where
    // --school-level 0 is refused.
    QTest::newRow("school level by default") << QStringList{"in"} + out << "schoolLevel"
                                             << "0";
    QTest::newRow("school level 4")
        << QStringList{"in", "--school-level", "4"} + out << "schoolLevel"
        << "4";
    // Blanks go from both ends; the one between the two words stays.
    QTest::newRow("region trimmed")
        << QStringList{"in", "--region", "  Кемеровская область "} + out << "region"
        << "Кемеровская область";
    QTest::newRow("no period") << QStringList{"in"} + out << "period"
                               << "..";
    QTest::newRow("from in Russian order")
        << QStringList{"in", "--from", "01.09.2016"} + out << "period"
        << "2016-09-01..";
    QTest::newRow("to in ISO order, blanks around")
        << QStringList{"in", "--to", " 2017-08-31 "} + out << "period"
        << "..2017-08-31";
    // Equal ends are a valid period, unlike a start later than the end. The same day is written in
    // both accepted notations, which may be mixed in one command.
    QTest::newRow("a period of one day")
        << QStringList{"in", "--from", "14.03.2017", "--to", "2017-03-14"} + out << "period"
        << "2017-03-14..2017-03-14";
    QTest::newRow("nothing excluded") << QStringList{"in"} + out << "exclude"
                                      << "0";
    // Two flags make one number: 17 is 16 + 1, two bits set. The quality. prefix, the capitals and
    // the blank after the comma make no difference.
    QTest::newRow("flags excluded, with their rule's prefix")
        << QStringList{"in", "--exclude", "near_duplicate, quality.PACE"} + out << "exclude"
        << "17";
    QTest::newRow("pace by default") << QStringList{"in"} + out << "pace"
                                     << "3";
    // 0 and 3600 are the accepted ends of the range; badValues tries -1 and 3601 just outside it.
    QTest::newRow("pace of none") << QStringList{"in", "--pace", "0"} + out << "pace"
                                  << "0";
    QTest::newRow("pace of an hour") << QStringList{"in", "--pace", "3600"} + out << "pace"
                                     << "3600";
    QTest::newRow("every format by default") << QStringList{"in"} + out << "formats"
                                             << "sqlite,csv,xlsx,sav,html";
    // The list chooses formats but does not order them: html, CSV, html gives csv,html, since csv
    // stands before html in the full list above and the second html adds nothing.
    QTest::newRow("formats in the table's order, once each")
        << QStringList{"in", "--formats", "html, CSV,html"} + out << "formats"
        << "csv,html";
}

void TestCollectCommandLine::goodValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, part);
    QFETCH(QString, value);
    // The program's name goes first, as in argv, and is not taken for an input.
    const ParsedCommandLine parsed = parseCommandLine(QStringList{"anketa-collect"} + arguments);
    // Checked before the part, so a row refused by mistake fails with the parser's own message. An
    // empty shown means there is a run to make and no help or version text to print instead.
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.shown, QString());
    QCOMPARE(partOf(parsed.request, part), value);
}

// The expected errors are whole messages, so rewording one in the parser means changing its rows
// here.
void TestCollectCommandLine::badValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QStringList out{"-o", "out"};
    QTest::newRow("no input") << out << "нужны хотя бы один INPUT и -o OUTDIR (см. --help)";
    QTest::newRow("no output") << QStringList{"in"}
                               << "нужны хотя бы один INPUT и -o OUTDIR (см. --help)";
    QTest::newRow("an option unknown")
        << QStringList{"in", "--bogus"} + out << "Неизвестный параметр «bogus».";
    // The common output arguments are left off: -o must come last for its value to be missing.
    QTest::newRow("an option without its value")
        << QStringList{"in", "-o"} << "Отсутствует значение после «-o».";
    QTest::newRow("a dialect unknown") << QStringList{"in", "--csv-dialect", "tsv"} + out
                                       << "неизвестный диалект CSV «tsv»: excel или rfc4180";
    // One message serves all the refused splits below; the %1 takes the value as it was typed.
    const QString splits = "--by знает territory, school_year и folder_1 … folder_4, а также "
                           "territory,school_year или folder_N,school_year, а не «%1»";
    QTest::newRow("a split by something else")
        << QStringList{"in", "--by", "school"} + out << splits.arg("school");
    QTest::newRow("a split by level 0")
        << QStringList{"in", "--by", "folder_0"} + out << splits.arg("folder_0");
    QTest::newRow("a split beyond the last level")
        << QStringList{"in", "--by", "folder_5"} + out << splits.arg("folder_5");
    // Two dimensions are allowed, but not the same one twice.
    QTest::newRow("the year beside the year")
        << QStringList{"in", "--by", "school_year,school_year"} + out
        << splits.arg("school_year,school_year");
    QTest::newRow("three dimensions")
        << QStringList{"in", "--by", "territory,school_year,folder_1"} + out
        << splits.arg("territory,school_year,folder_1");
    QTest::newRow("a school year of two years")
        << QStringList{"in", "--school-year", "2016/2018"} + out
        << "--school-year: учебный год вида 2016/2017, а не «2016/2018»";
    // Refused even though 01.09.2016 is the very day on which 2016/2017 begins: the two ways of
    // giving a period are not compared, they exclude each other.
    QTest::newRow("a school year beside a period")
        << QStringList{"in", "--school-year", "2016/2017", "--from", "01.09.2016"} + out
        << "--school-year уже задаёт период: --from и --to к нему не нужны";
    QTest::newRow("a school level of 0") << QStringList{"in", "--school-level", "0"} + out
                                         << "--school-level: число от 1 до 4, а не «0»";
    QTest::newRow("a school level beyond the last")
        << QStringList{"in", "--school-level", "5"} + out
        << "--school-level: число от 1 до 4, а не «5»";
    QTest::newRow("a school level in words") << QStringList{"in", "--school-level", "два"} + out
                                             << "--school-level: число от 1 до 4, а не «два»";
    // The form is right but the calendar has no such day; the message is the same as for a date in
    // a wrong form.
    QTest::newRow("a day that does not exist")
        << QStringList{"in", "--from", "31.02.2016"} + out
        << "--from: дата дд.мм.гггг или гггг-мм-дд, а не «31.02.2016»";
    QTest::newRow("a date in another order")
        << QStringList{"in", "--to", "08/31/2017"} + out
        << "--to: дата дд.мм.гггг или гггг-мм-дд, а не «08/31/2017»";
    // The ends are compared as dates, here one day apart in the wrong order, while the message
    // quotes them as typed, each in its own notation.
    QTest::newRow("a period that ends before it begins")
        << QStringList{"in", "--from", "2017-09-01", "--to", "31.08.2017"} + out
        << "--from 2017-09-01 позже --to 31.08.2017: в такой период не попадёт ни одна анкета";
    // One unknown name refuses the whole list, though straightline before it is a known flag; the
    // message names the unknown one.
    QTest::newRow("a quality flag unknown")
        << QStringList{"in", "--exclude", "straightline,speed"} + out
        << "неизвестная отметка качества «speed»: бывают near_duplicate, straightline, "
           "incomplete, territory, pace";
    // The -1 is read as the value of --pace and not as an option of its own, so the error is about
    // the range.
    QTest::newRow("a pace below 0") << QStringList{"in", "--pace", "-1"} + out
                                    << "--pace ждёт число секунд от 0 до 3600, а не «-1»";
    QTest::newRow("a pace beyond an hour") << QStringList{"in", "--pace", "3601"} + out
                                           << "--pace ждёт число секунд от 0 до 3600, а не «3601»";
    QTest::newRow("a pace with a fraction") << QStringList{"in", "--pace", "2.5"} + out
                                            << "--pace ждёт число секунд от 0 до 3600, а не «2.5»";
    QTest::newRow("a format unknown")
        << QStringList{"in", "--formats", "csv,pdf"} + out
        << "неизвестный формат «pdf»: бывают sqlite,csv,xlsx,sav,html";
    // Nothing is left of this value once blanks and empty pieces are dropped. That is an error,
    // not a return to the default of all formats.
    QTest::newRow("no format at all")
        << QStringList{"in", "--formats", " , "} + out
        << "--formats не называет ни одного формата: бывают sqlite,csv,xlsx,sav,html";
}

void TestCollectCommandLine::badValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const ParsedCommandLine parsed = parseCommandLine(QStringList{"anketa-collect"} + arguments);
    QCOMPARE(parsed.error, error);
    QCOMPARE(parsed.shown, QString());
}

void TestCollectCommandLine::helpAndVersion()
{
    const ParsedCommandLine help = parseCommandLine({"anketa-collect", "--help"});
    QCOMPARE(help.error, QString());
    QVERIFY2(help.shown.contains("Проверяет файлы результатов анкетирования (*.dat)"),
             qPrintable(help.shown));
    // Each option is looked for together with the name of its value; the option doubles as the
    // failure message, so a missing one is named.
    for (const char *option :
         {"-o, --output <OUTDIR>", "--formats <LIST>", "--csv-dialect <DIALECT>", "--strict",
          "--force", "--by <SPLIT>", "--school-level <N>", "--region <NAME>", "--from <DATE>",
          "--school-year <YEAR>", "--to <DATE>", "--exclude <FLAGS>", "--pace <SECONDS>", "INPUT"})
        QVERIFY2(help.shown.contains(option), option);
    QCOMPARE(parseCommandLine({"anketa-collect", "-h"}).shown, help.shown);
    // Help needs neither -o nor a valid run: this line has an input but no output folder and still
    // gets the full text without the usual error.
    QCOMPARE(parseCommandLine({"anketa-collect", "in", "--help-all"}).shown, help.shown);
    // With both asked for, the version is shown and the help is not.
    QCOMPARE(parseCommandLine({"anketa-collect", "--version", "--help"}).shown,
             "anketa-collect 9.8\n");
    // An unknown option is reported even beside --help, so a typing error is not hidden by the
    // help text.
    QCOMPARE(parseCommandLine({"anketa-collect", "--help", "--bogus"}).error,
             "Неизвестный параметр «bogus».");
}

// What goes to stderr, each piece as one call of printf or fputs writes it:
// the library's lines dropped wherever they fall, a progress bar's pieces
// and every other line written whole.
void TestCollectCommandLine::libraryChatterKeptOff()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("stderr"));
    // A real descriptor, because the filter writes to one; a file in its place lets the test read
    // back exactly what got through.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0600);
    QVERIFY(fd >= 0);
    // One filter serves all the pieces, since it has to remember between calls whether the line it
    // is in is being dropped.
    ChatterFilter filter{fd};
    // The warning cut in two shows why: "[WARNING]: cut " opens a dropped line, "in two" still
    // belongs to it, and writing resumes after the newline with QThread. The progress bar has a
    // bracket too, and no newline at its end, yet it is kept and the library's line right after it
    // is still dropped.
    for (const char *piece :
         {"anketa-collect: папку out нельзя создать\n",
          "[ERROR][workbook.c:9]: workbook_close(): Error creating 'x'.\n",
          "\r[##..] прочитано 2 из 4",
          "[WARNING]: worksheet_write_string(): String exceeds Excel's limit\n", "[WARNING]: cut ",
          "in two\nQThread: Destroyed while thread is still running\n",
          "terminate called after throwing an instance of '", "std::bad_alloc'\n"})
        writeWithoutChatter(filter, piece);
    // Closed after the last write and before the file is opened for reading; a failed close fails
    // the test.
    QCOMPARE(::close(fd), 0);
    QFile written(dir.filePath("stderr"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The whole file is compared, so a lost, added or reordered byte shows. The progress text runs
    // straight into QThread because the dropped lines leave no newline behind.
    QCOMPARE(QString::fromUtf8(written.readAll()),
             "anketa-collect: папку out нельзя создать\n"
             "\r[##..] прочитано 2 из 4"
             "QThread: Destroyed while thread is still running\n"
             "terminate called after throwing an instance of 'std::bad_alloc'\n");
}

// Creates a QCoreApplication without a window system before the tests run, which initTestCase
// relies on for the application's instance and folder.
QTEST_GUILESS_MAIN(TestCollectCommandLine)
#include "tst_collect_commandline.moc"
