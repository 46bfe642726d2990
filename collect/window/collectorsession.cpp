/*
 * Holds the analyst's choices and drives one collection at a time from them. The choices are
 * loaded from the settings at construction and saved both when a collection is accepted and at
 * destruction. collect passes them through missingChoice and the command line's parser, then hands
 * the parsed request to m_run; ended stores the result and announces it. canOpen and urlOf answer
 * from the folder and formats noted at the start of the collection, not from the choices, which
 * may have changed since.
 */
#include "window/collectorsession.h"

#include "commandline.h"
#include "inputs/inputs.h"
#include "model/filenames.h"
#include "outputs/outputs.h"
#include "window/runtexts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace collect {

namespace {

// The output's format by its --formats name, and its file; none for the folder.
struct OpenedFile
{
    QString format;
    QString name;
};

std::optional<OpenedFile> fileOf(CollectorSession::Output output)
{
    switch (output) {
    case CollectorSession::Output::Report:
        return OpenedFile{QStringLiteral("html"), ReportFileName};
    case CollectorSession::Output::Workbook:
        return OpenedFile{QStringLiteral("xlsx"), WorkbookFileName};
    case CollectorSession::Output::Folder:
        break;
    }
    return std::nullopt;
}

} // namespace

// The initializers depend on the order of the members: m_settings must exist before loadChoices
// reads it for m_choices.
CollectorSession::CollectorSession(const QString &documents, const QDate &today, QObject *parent)
    : QObject(parent),
      m_documents(documents),
      m_today(today),
      // A file on every system, the registry of Windows included, that a
      // test can put elsewhere with QSettings::setPath.
      m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("anketa"),
                 QStringLiteral("anketa-collect-window")),
      m_choices(loadChoices(m_settings, defaultChoices(documents, today))),
      m_runner([](const RunRequest &request, const RunObserver &observer) {
          return run(request, observer);
      }),
      m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    connect(&m_run, &CollectionRun::progressed, this, &CollectorSession::progressed);
    connect(&m_run, &CollectionRun::listed, this,
            [this](const std::vector<ListedFile> &files) { m_listed.append(files); });
    connect(&m_run, &CollectionRun::finished, this, &CollectorSession::ended);
}

CollectorSession::~CollectorSession()
{
    // Runs while the settings still exist; m_run is destroyed afterwards and stops a collection
    // still going.
    saveChoices(m_choices, m_settings);
}

QStringList CollectorSession::addInputs(const QStringList &paths)
{
    QStringList refused;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString shown = QDir::toNativeSeparators(path);
        if (!info.exists()) {
            refused += shown + QStringLiteral(": нет такого файла или папки");
            continue;
        }
        if (!info.isDir() && !isArchiveName(info.fileName())
            && !isResultFileName(info.fileName())) {
            refused += shown
                       + QStringLiteral(": не папка, не архив .zip, .7z или .rar и не "
                                        "файл результатов .dat");
            continue;
        }
        // Made absolute and cleaned before the comparison, so that data/../data/a and data/a make
        // one entry.
        const QString absolute = QDir::cleanPath(info.absoluteFilePath());
        if (!m_choices.inputs.contains(absolute))
            m_choices.inputs += absolute;
    }
    return refused;
}

void CollectorSession::setOutDir(const QString &path)
{
    const QString given = path.trimmed();
    // With documents at /docs, "итоги" becomes /docs/итоги, while an absolute path is only
    // cleaned. An empty text stays empty, since resolving it would name the documents folder
    // itself; missingChoice then reports it.
    m_choices.outDir =
        given.isEmpty() ? QString() : QDir::cleanPath(QDir(m_documents).absoluteFilePath(given));
    m_choices.outDirChosen = true;
}

QString CollectorSession::collect(const CollectionRun::Question &replaceEarlier)
{
    if (isRunning())
        return QString();
    if (QString missing = missingChoice(m_choices); !missing.isEmpty())
        return missing;
    const ParsedCommandLine parsed = parseCommandLine(commandLineOf(m_choices));
    if (!parsed.error.isEmpty())
        return QStringLiteral("Сбор не начат: %1.\n\nИсправьте выбор и нажмите «Собрать» снова.")
            .arg(parsed.error);
    saveChoices(m_choices, m_settings);
    // From here until ended the old result is gone, so canOpen refuses every output.
    m_result.reset();
    m_resultFolder = m_choices.outDir;
    m_resultFormats = m_choices.formats;
    m_listed.clear();
    m_run.start(parsed.request, replaceEarlier, m_runner);
    return QString();
}

void CollectorSession::ended(const RunResult &result)
{
    m_result = result;
    Q_EMIT finished();
}

bool CollectorSession::canOpen(Output output) const
{
    if (!m_result || !outputsWritten(*m_result))
        return false;
    const std::optional<OpenedFile> file = fileOf(output);
    // The folder has no format of its own, so written outputs are enough for it; a file also needs
    // its format among those requested.
    return !file || m_resultFormats.contains(file->format);
}

QUrl CollectorSession::urlOf(Output output) const
{
    const std::optional<OpenedFile> file = fileOf(output);
    return QUrl::fromLocalFile(file ? QDir(m_resultFolder).filePath(file->name) : m_resultFolder);
}

bool CollectorSession::open(Output output) const
{
    return m_opener(urlOf(output));
}

} // namespace collect
