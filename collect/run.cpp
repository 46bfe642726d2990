#include "run.h"

#include "outputs/outputfiles.h"
#include "outputs/outputs.h"
#include "outputs/qualityreport.h"
#include "outputs/report.h"
#include "outputs/terminal.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace collect {

namespace {

// The inputs that name nothing on disk, each with its message. A link to
// nowhere is something: the listing says what it is.
QStringList missingInputs(const QStringList &inputs)
{
    QStringList errors;
    for (const QString &input : inputs) {
        platform::FileStatus status;
        if (platform::isMissing(platform::statusOf(platform::systemPath(input), false, status)))
            errors += input + QStringLiteral(": нет такого файла или папки");
    }
    return errors;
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

// Empty but for the staging folder that a killed run may have left.
bool directoryIsEmpty(const QString &path)
{
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::all_of(names.cbegin(), names.cend(), OutputFiles::isStagingName);
}

// Where the findings are among the outputs written (a set of Output bits),
// with its preposition; empty when none of them lists the findings.
QString findingsPlace(quint8 written, const QString &outDir)
{
    const auto file = [&outDir](const QString &name) {
        return visibleOnOneLine(QDir(outDir).filePath(name));
    };
    if (written & CsvOutput)
        return QStringLiteral("в ") + file(QStringLiteral("findings.csv"));
    if (written & DatabaseOutput)
        return QStringLiteral("в таблице findings базы ") + file(QStringLiteral("results.sqlite"));
    if (written & WorkbookOutput)
        return QStringLiteral("на листе «Замечания проверки» книги ") + file(WorkbookFileName);
    return QString();
}

// What the analyst does next: where the outputs are, and which files to
// look at before the totals can be signed.
QString nextSteps(const RunOutcome &outcome, const QString &outDir, quint8 written)
{
    const Summary &summary = outcome.summary;
    // Names and paths as text, each on its line: one arg() for all, since
    // a "%1" in a name would take the next one's place.
    const QString folder = visibleOnOneLine(outDir);
    const QString findings = findingsPlace(written, outDir);
    const auto names = [](const QStringList &paths) {
        QStringList shown;
        for (const QString &path : paths)
            shown += visibleOnOneLine(path);
        return shown.join(QStringLiteral(", "));
    };
    QString text;
    if (outcome.commitUnfinished)
        text += QStringLiteral("Результаты записаны в папку %1 не до конца: перенос закончит "
                               "следующий запуск с этой папкой.\n")
                    .arg(folder);
    else if (outcome.outputFailed)
        text += QStringLiteral("Результаты не записаны; прежние результаты в папке %1 остались "
                               "как были.\n")
                    .arg(folder);
    else if (outcome.nothingRead)
        text += QStringLiteral("Ни один файл не прочитан: результаты не записаны.\n");
    else
        text += QStringLiteral("Результаты записаны в папку %1\n").arg(folder);
    const bool pointed = !outcome.outputFailed && !outcome.nothingRead && !findings.isEmpty();
    if (summary.rejected > 0) {
        text += QStringLiteral("Отклонено файлов: %1%2. Первые: %3%4\n")
                    .arg(QString::number(summary.rejected),
                         pointed ? QStringLiteral(" (причины %1)").arg(findings) : QString(),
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
                     pointed ? QStringLiteral(" (какие вопросы, %1)").arg(findings) : QString());
    if (outcome.cutCopiesCounted > 0)
        text += QStringLiteral("Оборванных при копировании копий, найденных раньше целых файлов "
                               "и учтённых вместо них: %1%2. Уберите их из входных папок и "
                               "соберите заново\n")
                    .arg(QString::number(outcome.cutCopiesCounted),
                         pointed ? QStringLiteral(" (какие, %1)").arg(findings) : QString());
    if (!outcome.withoutResults.isEmpty())
        text += QStringLiteral("Нет ни одного файла результатов в: %1\n")
                    .arg(names(outcome.withoutResults));
    return text;
}

RunResult failed(const QStringList &errors)
{
    RunResult result;
    result.errors = errors;
    return result;
}

RunResult failed(const QString &error)
{
    return failed(QStringList{error});
}

} // namespace

RunResult run(const RunRequest &request, const RunObserver &observer)
{
    const QString &outDir = request.outDir;
    if (const QStringList missing = missingInputs(request.inputs); !missing.isEmpty())
        return failed(missing);
    QString inner;
    const QString outer = overlappingInput(request.inputs, outDir, &inner);
    if (!outer.isEmpty()) {
        return failed(inner == outDir
                          ? QStringLiteral("папка результатов %1 — это входная папка; укажите "
                                           "для результатов другую папку")
                                .arg(outDir)
                          : QStringLiteral("%1 уже входит в %2: каждый файл читается один раз, "
                                           "укажите что-то одно")
                                .arg(inner, outer));
    }
    if (QFileInfo::exists(outDir) && !request.force && !directoryIsEmpty(outDir)
        && !(observer.replaceEarlier && observer.replaceEarlier(outDir))) {
        RunResult result;
        result.declined = true;
        return result;
    }
    const bool outDirExisted = QFileInfo(outDir).isDir();
    OutputFiles files{QDir(outDir), *request.fileSystem};
    if (const QString error = files.prepare(); !error.isEmpty())
        return failed(error);
    OutputOptions options = request.output;
    options.directory = files.staging();
    options.files = &files;
    options.written = outputsOf(request.formats);
    QualityOptions quality = request.quality;
    quality.split = options.split;
    quality.schoolLevel = options.schoolLevel;
    // The temporary files of the outputs and of their libraries (Qt's,
    // libxlsxwriter's, SQLite's) go to the staging folder: on OUTDIR's disk
    // and counted with it, and those of a killed run cleared by the next.
    const platform::TemporaryFolder temporary(files.temporary());

    const Codebook codebook = Codebook::load();
    std::vector<std::unique_ptr<Sink>> sinks;
    for (const Format *format : request.formats)
        sinks.push_back(format->create(options));

    RunResult result;
    result.outcome = runCollector(request.inputs, {outDir}, codebook, sinks, files, observer,
                                  request.period, quality, outputsOf(request.formats));
    // The outputs' temporary files closed, the staging folder can go.
    sinks.clear();
    files.close();
    const RunOutcome &outcome = result.outcome;
    if ((outcome.nothingRead || outcome.stopped) && !outDirExisted)
        QDir().rmdir(outDir);
    if (outcome.stopped) {
        result.text = outDirExisted ? QStringLiteral("Сбор остановлен: результаты не записаны; "
                                                     "прежние результаты в папке %1 остались как "
                                                     "были.\n")
                                          .arg(outDir)
                                    : QStringLiteral("Сбор остановлен: результаты не записаны.\n");
        return result;
    }
    result.text = summaryText(outcome.summary, codebook, request.output.schoolLevel)
                  + qualitySummaryText(outcome.quality, outputsOf(request.formats))
                  + nextSteps(outcome, outDir, outputsOf(request.formats));
    result.errors = outcome.errors;
    if (outcome.inputUnreadable || outcome.outputFailed)
        result.status = ExitStatus::Fatal;
    else if (request.strict && outcome.summary.rejected > 0)
        result.status = ExitStatus::FilesRejected;
    else
        result.status = ExitStatus::Success;
    return result;
}

} // namespace collect
