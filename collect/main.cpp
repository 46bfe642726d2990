// anketa-collect: checks a region's result files and turns them into data.

#include "pipeline.h"
#include "outputs/formats.h"
#include "outputs/outputfiles.h"
#include "outputs/qualityreport.h"
#include "outputs/report.h"
#include "outputs/terminal.h"
#include "outputs/widetable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <unistd.h>

#ifdef ANKETA_MIMALLOC
#include <mimalloc.h>
#endif

using namespace collect;

namespace {

enum ExitStatus { Success = 0, Fatal = 1, FilesRejected = 2 };

// The collector's own messages; the libraries' English chatter (libxlsxwriter
// prints its failures to stderr) goes nowhere, the reasons being told in
// Russian instead. The sanitizers write to the descriptor, not the stream.
FILE *const messages = stderr;

void silenceLibraries()
{
    if (FILE *nowhere = std::fopen("/dev/null", "w"))
        stderr = nowhere;
}

void printError(const QString &text)
{
    std::fprintf(messages, "anketa-collect: %s\n",
                 visibleOnOneLine(text).toLocal8Bit().constData());
}

// The input that holds another input or the output folder (or is the same),
// so that no file is read twice and no output is read as an input; empty
// when there is none.
QString overlappingInput(const QStringList &inputs, const QString &outDir, QString *inner)
{
    const auto canonical = [](const QString &path) {
        const QString found = QFileInfo(path).canonicalFilePath();
        return found.isEmpty() ? QString() : found + QLatin1Char('/');
    };
    const QString out = canonical(outDir);
    for (int i = 0; i < inputs.size(); ++i) {
        const QString outer = canonical(inputs[i]);
        if (outer.isEmpty())
            continue;
        if (!out.isEmpty() && out == outer) {
            *inner = outDir;
            return inputs[i];
        }
        for (int j = 0; j < inputs.size(); ++j) {
            const QString other = canonical(inputs[j]);
            if (j != i && !other.isEmpty() && other.startsWith(outer)
                && (other != outer || j > i)) {
                *inner = inputs[j];
                return inputs[i];
            }
        }
    }
    return QString();
}

// What the analyst does next: where the outputs are, and which files to
// look at before the totals can be signed.
QString nextSteps(const RunOutcome &outcome, const QString &outDir)
{
    const Summary &summary = outcome.summary;
    // Names and paths as text, each on its line: one arg() for all, since
    // a "%1" in a name would take the next one's place.
    const QString folder = visibleOnOneLine(outDir);
    const QString findings =
        visibleOnOneLine(QDir(outDir).filePath(QStringLiteral("findings.csv")));
    const auto names = [](const QStringList &paths) {
        QStringList shown;
        for (const QString &path : paths)
            shown += visibleOnOneLine(path);
        return shown.join(QStringLiteral(", "));
    };
    QString text;
    if (outcome.outputFailed)
        text += QStringLiteral("Результаты не записаны; прежние результаты в папке %1 остались "
                               "как были.\n")
                    .arg(folder);
    else if (outcome.nothingRead)
        text += QStringLiteral("Ни один файл не прочитан: результаты не записаны.\n");
    else
        text += QStringLiteral("Результаты записаны в папку %1\n").arg(folder);
    const bool written = !outcome.outputFailed && !outcome.nothingRead;
    if (summary.rejected > 0) {
        text += QStringLiteral("Отклонено файлов: %1%2. Первые: %3%4\n")
                    .arg(QString::number(summary.rejected),
                         written ? QStringLiteral(" (причины в %1)").arg(findings) : QString(),
                         names(outcome.firstRejected),
                         summary.rejected > outcome.firstRejected.size()
                             ? QStringLiteral(" и ещё %1")
                                   .arg(summary.rejected - outcome.firstRejected.size())
                             : QString());
    }
    if (outcome.incomplete > 0)
        text +=
            QStringLiteral("Неполных анкет (учтены, пропущены вопросы): %1%2\n")
                .arg(QString::number(outcome.incomplete),
                     written ? QStringLiteral(" (какие вопросы, в %1)").arg(findings) : QString());
    if (!outcome.withoutResults.isEmpty())
        text += QStringLiteral("Нет ни одного файла результатов в: %1\n")
                    .arg(names(outcome.withoutResults));
    return text;
}

// Empty but for the staging folder that a killed run may have left.
bool directoryIsEmpty(const QString &path)
{
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::all_of(names.cbegin(), names.cend(), OutputFiles::isStagingName);
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef ANKETA_MIMALLOC
    // Memory a thread frees goes back to the system at once rather than after
    // a delay: the peak on 10^5 files is lower by a sixth, and no run slower.
    mi_option_set(mi_option_decommit_delay, 0);
#endif
    QCoreApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; libxlsxwriter prints
    // the workbook's decimals with printf, and a Russian "0,7" there makes
    // the file unreadable.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(QStringLiteral("anketa-collect"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ANKETA_VERSION));
    // Qt's own texts of --help in Russian, as every other message.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslation);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Проверяет файлы результатов анкетирования (*.dat) из папок и архивов "
                       ".zip, .7z и .rar и записывает по ним данные в папку OUTDIR."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("папка (ищется *.dat во всех вложенных папках) "
                                                "или архив .zip, .7z или .rar"),
                                 QStringLiteral("INPUT..."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("папка для результатов"),
                                    QStringLiteral("OUTDIR"));
    QStringList formatHelp;
    for (const Format &format : formats())
        formatHelp += format.name + QStringLiteral(" — ") + format.description;
    const QCommandLineOption formatsOption(QStringLiteral("formats"),
                                           QStringLiteral(
                                               "что записать, через запятую (по умолчанию всё): ")
                                               + formatHelp.join(QStringLiteral("; ")),
                                           QStringLiteral("LIST"), allFormatNames());
    const QCommandLineOption
        dialect(QStringLiteral("csv-dialect"),
                QStringLiteral("excel (по умолчанию: UTF-8 с меткой, «;», для Excel) или rfc4180 "
                               "(UTF-8, «,», для R и pandas)"),
                QStringLiteral("DIALECT"), QStringLiteral("excel"));
    const QCommandLineOption strict(QStringLiteral("strict"),
                                    QStringLiteral("код выхода 2, если какой-то файл отклонён"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("писать в непустую папку OUTDIR, заменяя "
                                                  "прежние результаты"));
    const QCommandLineOption by(QStringLiteral("by"),
                                QStringLiteral("territory или folder_N: таблицы сопряжённости "
                                               "каждого вопроса по территориям или по папкам "
                                               "уровня N в отчёте и рабочей книге"),
                                QStringLiteral("SPLIT"));
    const QCommandLineOption schoolLevel(QStringLiteral("school-level"),
                                         QStringLiteral("уровень папок школы (folder_N) в таблице "
                                                        "респондентов по школам; по умолчанию "
                                                        "папка над папкой с файлами"),
                                         QStringLiteral("N"));
    const QCommandLineOption region(QStringLiteral("region"),
                                    QStringLiteral("название региона в заголовке отчёта; по "
                                                   "умолчанию верхняя папка"),
                                    QStringLiteral("NAME"));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("брать только анкеты с датой не раньше DATE "
                                                 "(дд.мм.гггг или гггг-мм-дд)"),
                                  QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("брать только анкеты с датой не позже DATE"),
                                QStringLiteral("DATE"));
    const QCommandLineOption exclude(QStringLiteral("exclude"),
                                     QStringLiteral("не учитывать в частотах отчёта и книги "
                                                    "респондентов с этими отметками качества, "
                                                    "через запятую: near_duplicate, straightline, "
                                                    "incomplete, territory, pace"),
                                     QStringLiteral("FLAGS"));
    const QCommandLineOption pace(QStringLiteral("pace"),
                                  QStringLiteral("секунд на вопрос, быстрее которых анкету не "
                                                 "заполнить (по умолчанию 3)"),
                                  QStringLiteral("SECONDS"), QStringLiteral("3"));
    parser.addOptions({output, formatsOption, dialect, strict, force, by, schoolLevel, region, from,
                       to, exclude, pace});
    parser.process(app);

    const QStringList inputs = parser.positionalArguments();
    if (inputs.isEmpty() || !parser.isSet(output)) {
        printError(QStringLiteral("нужны хотя бы один INPUT и -o OUTDIR (см. --help)"));
        return Fatal;
    }
    OutputOptions options;
    const QString dialectName = parser.value(dialect).toLower();
    if (dialectName == QLatin1String("rfc4180")) {
        options.csvDialect = CsvDialect::Rfc4180;
    } else if (dialectName != QLatin1String("excel")) {
        printError(QStringLiteral("неизвестный диалект CSV «%1»: excel или rfc4180")
                       .arg(parser.value(dialect)));
        return Fatal;
    }
    if (parser.isSet(by)) {
        const QString split = parser.value(by).toLower();
        bool level = false;
        options.split.level =
            split.startsWith(QLatin1String("folder_")) ? split.mid(7).toInt(&level) : 0;
        if (split == QLatin1String("territory")) {
            options.split.by = Split::Territory;
        } else if (level && options.split.level >= 1 && options.split.level <= FolderLevels) {
            options.split.by = Split::Folder;
        } else {
            printError(QStringLiteral("--by знает territory и folder_1 … folder_%1, а не «%2»")
                           .arg(FolderLevels)
                           .arg(parser.value(by)));
            return Fatal;
        }
    }
    if (parser.isSet(schoolLevel)) {
        bool number = false;
        options.schoolLevel = parser.value(schoolLevel).toInt(&number);
        if (!number || options.schoolLevel < 1 || options.schoolLevel > FolderLevels) {
            printError(QStringLiteral("--school-level: число от 1 до %1, а не «%2»")
                           .arg(FolderLevels)
                           .arg(parser.value(schoolLevel)));
            return Fatal;
        }
    }
    options.region = parser.value(region).trimmed();
    Period period;
    for (const auto &[option, date] : {std::pair{&from, &period.from}, {&to, &period.to}}) {
        if (!parser.isSet(*option))
            continue;
        const QString text = parser.value(*option).trimmed();
        *date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!date->isValid())
            *date = QDate::fromString(text, Qt::ISODate);
        if (!date->isValid()) {
            printError(QStringLiteral("--%1: дата дд.мм.гггг или гггг-мм-дд, а не «%2»")
                           .arg(option->names().constFirst(), text));
            return Fatal;
        }
    }
    QualityOptions quality;
    quality.split = options.split;
    quality.schoolLevel = options.schoolLevel;
    QString unknownFlag;
    const std::optional<quint8> excluded = parseQualityFlags(parser.value(exclude), &unknownFlag);
    if (!excluded) {
        printError(QStringLiteral("неизвестная отметка качества «%1»: бывают near_duplicate, "
                                  "straightline, incomplete, territory, pace")
                       .arg(unknownFlag));
        return Fatal;
    }
    quality.exclude = *excluded;
    bool paceRead = false;
    quality.secondsPerItem = parser.value(pace).toInt(&paceRead);
    if (!paceRead || quality.secondsPerItem < 0 || quality.secondsPerItem > 3600) {
        printError(QStringLiteral("--pace ждёт число секунд от 0 до 3600, а не «%1»")
                       .arg(parser.value(pace)));
        return Fatal;
    }
    QString unknown;
    const std::optional<std::vector<const Format *>> chosen =
        chooseFormats(parser.value(formatsOption), &unknown);
    if (!chosen) {
        printError(
            QStringLiteral("неизвестный формат «%1»: бывают %2").arg(unknown, allFormatNames()));
        return Fatal;
    }
    if (chosen->empty()) {
        printError(QStringLiteral("--formats не называет ни одного формата: бывают %1")
                       .arg(allFormatNames()));
        return Fatal;
    }

    const QString outDir = parser.value(output);
    QString inner;
    const QString outer = overlappingInput(inputs, outDir, &inner);
    if (!outer.isEmpty()) {
        printError(inner == outDir
                       ? QStringLiteral("папка результатов %1 — это входная папка; укажите для "
                                        "результатов другую папку")
                             .arg(outDir)
                       : QStringLiteral("%1 уже входит в %2: каждый файл читается один раз, "
                                        "укажите что-то одно")
                             .arg(inner, outer));
        return Fatal;
    }
    if (QFileInfo::exists(outDir) && !parser.isSet(force) && !directoryIsEmpty(outDir)) {
        printError(QStringLiteral("папка %1 не пуста; чтобы записать в неё результаты, "
                                  "добавьте --force")
                       .arg(outDir));
        return Fatal;
    }
    const bool outDirExisted = QFileInfo(outDir).isDir();
    OutputFiles files{QDir(outDir)};
    if (const QString error = files.prepare(); !error.isEmpty()) {
        printError(error);
        return Fatal;
    }
    options.directory = files.staging();
    options.files = &files;
    // The temporary files of the outputs and of their libraries (Qt's,
    // libxlsxwriter's, SQLite's, all of which take TMPDIR) go to the staging
    // folder: on OUTDIR's disk and counted with it, and those of a killed
    // run cleared by the next.
    qputenv("TMPDIR", QFile::encodeName(QFileInfo(files.temporary()).absoluteFilePath()));

    silenceLibraries();
    const Codebook codebook = Codebook::load();
    std::vector<std::unique_ptr<Sink>> sinks;
    for (const Format *format : *chosen)
        sinks.push_back(format->create(options));

    ProgressBar bar(messages);
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    const RunOutcome outcome =
        runCollector(inputs, {outDir}, codebook, sinks, files,
                     terminal ? Progress([&bar](int done, int found, bool scanning) {
                         bar.show(done, found, scanning);
                     })
                              : Progress(),
                     period, quality);
    bar.clear();

    std::fputs(visibleOnTerminal(summaryText(outcome.summary, codebook)
                                 + qualitySummaryText(outcome.quality) + nextSteps(outcome, outDir))
                   .toLocal8Bit()
                   .constData(),
               stdout);
    std::fflush(stdout);
    for (const QString &error : outcome.errors)
        printError(error);
    if (outcome.nothingRead && !outDirExisted)
        QDir().rmdir(outDir);
    if (outcome.inputUnreadable || outcome.outputFailed)
        return Fatal;
    if (parser.isSet(strict) && outcome.summary.rejected > 0)
        return FilesRejected;
    return Success;
}
