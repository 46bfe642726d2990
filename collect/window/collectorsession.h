#pragma once

// What the window works on: the analyst's choices, remembered from one start
// to the next, the collection made of them, and what came of it.

#include "window/choices.h"
#include "window/collectionrun.h"
#include "window/listedfiles.h"

#include <QObject>
#include <QSettings>
#include <QUrl>

#include <functional>
#include <optional>

namespace collect {

class CollectorSession final : public QObject
{
    Q_OBJECT

public:
    // The outputs the window opens.
    enum class Output { Report, Workbook, Folder };
    // The system's opener of a file or folder; false when it could not.
    using Opener = std::function<bool(const QUrl &)>;

    // The dated output folder goes under documents and names the day given.
    CollectorSession(const QString &documents, const QDate &today, QObject *parent = nullptr);
    ~CollectorSession() override; // stops a collection; the choices are remembered

    QString documents() const { return m_documents; }
    QDate today() const { return m_today; }
    const CollectorChoices &choices() const { return m_choices; }
    // What the form sets as the analyst chooses.
    CollectorChoices &choices() { return m_choices; }

    // Folders, archives and result files not in the list yet, added; the
    // others not, each with its reason in Russian.
    QStringList addInputs(const QStringList &paths);
    // A folder given by the analyst, a relative one taken under documents.
    void setOutDir(const QString &path);

    // Starts a collection of the choices; why it cannot, in Russian, when
    // they make none.
    QString collect(const CollectionRun::Question &replaceEarlier);
    void stop() { m_run.stop(); }
    bool isRunning() const { return m_run.isRunning(); }
    bool isStopping() const { return m_run.isStopping(); }

    // The last collection's result, once it ended.
    const std::optional<RunResult> &result() const { return m_result; }
    // The folder that the last collection wrote into.
    QString resultFolder() const { return m_resultFolder; }
    ListedFilesModel &listedFiles() { return m_listed; }

    // True once the last collection wrote that output.
    bool canOpen(Output output) const;
    QUrl urlOf(Output output) const;
    // The output handed to the system's opener; false when it could not.
    bool open(Output output) const;

    void setOpener(const Opener &opener) { m_opener = opener; }
    void setRunner(const CollectionRun::Runner &runner) { m_runner = runner; }

Q_SIGNALS:
    void progressed(const collect::Progress &progress);
    void finished();

private:
    void ended(const RunResult &result);

    QString m_documents;
    QDate m_today;
    QSettings m_settings;
    CollectorChoices m_choices;
    CollectionRun m_run;
    CollectionRun::Runner m_runner;
    Opener m_opener;
    std::optional<RunResult> m_result;
    QString m_resultFolder;
    QStringList m_resultFormats;
    ListedFilesModel m_listed;
};

} // namespace collect
