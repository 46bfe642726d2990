#pragma once

// One collection on a thread of its own, so that the window stays
// responsive: what the run tells as it goes reaches the window's thread as
// signals, and its question about earlier outputs is asked there while the
// run waits for the answer.

#include "run.h"

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;

namespace collect {

class CollectionRun final : public QObject
{
    Q_OBJECT

public:
    // The run itself; a test's may hold it at some point.
    using Runner = std::function<RunResult(const RunRequest &, const RunObserver &)>;
    // Asked on the window's thread whether the earlier outputs in the folder
    // may be replaced.
    using Question = std::function<bool(const QString &outDir)>;

    explicit CollectionRun(QObject *parent = nullptr);
    ~CollectionRun() override; // stops a run and waits for it to end

    // False, doing nothing, while a run goes on: one at a time, since a run
    // sets the process's temporary folder.
    bool start(const RunRequest &request, const Question &replaceEarlier, const Runner &runner);
    // The run ends soon after, writing nothing; a question still open is
    // answered no.
    void stop();
    bool isRunning() const { return m_thread != nullptr; }
    bool isStopping() const { return isRunning() && m_stop; }

Q_SIGNALS:
    void progressed(const collect::Progress &progress);
    void listed(const std::vector<collect::ListedFile> &files);
    void finished(const collect::RunResult &result);

private:
    // On the run's threads: kept, and the window's thread woken once for
    // whatever piled up since it last took it.
    void keepProgress(const Progress &progress);
    void keepListed(const ListedFile &file);
    void wakeLocked();
    bool askAndWait(const QString &outDir);
    // On the window's thread.
    void deliver();
    void ask(const QString &outDir);
    void ended();

    std::unique_ptr<QThread> m_thread;
    Question m_question;
    std::atomic<bool> m_stop{false};
    RunResult m_result; // the run's thread's until it ends

    QMutex m_mutex; // guards what follows
    std::optional<Progress> m_progress;
    std::vector<ListedFile> m_listed;
    bool m_woken = false;
    std::optional<bool> m_answer;
    QWaitCondition m_answered;
};

} // namespace collect
