/*
 * Runs one collection on a worker thread and relays what it reports to the thread this object
 * lives in. The observer's callbacks store progress and listed files under m_mutex and post one
 * deliver(), which emits them as signals. A question needs a reply: askAndWait posts ask() and
 * sleeps until an answer or a stop wakes it. start and stop are called from the object's own
 * thread.
 */
#include "window/collectionrun.h"

#include <QThread>

namespace collect {

CollectionRun::CollectionRun(QObject *parent) : QObject(parent) {}

CollectionRun::~CollectionRun()
{
    if (m_thread) {
        stop();
        m_thread->wait();
    }
}

bool CollectionRun::start(const RunRequest &request, const Question &replaceEarlier,
                          const Runner &runner)
{
    if (m_thread)
        return false;
    m_question = replaceEarlier;
    m_stop = false;
    {
        const QMutexLocker lock(&m_mutex);
        // A stopped run does not wait for a question still open, and that question's late answer
        // must not pass for the next run's.
        m_answer.reset();
    }
    m_thread.reset(QThread::create([this, request, runner] {
        RunObserver observer;
        observer.stop = &m_stop;
        observer.progress = [this](const Progress &progress) { keepProgress(progress); };
        observer.listed = [this](const ListedFile &file) { keepListed(file); };
        observer.replaceEarlier = [this](const QString &outDir) { return askAndWait(outDir); };
        m_result = runner(request, observer);
    }));
    connect(m_thread.get(), &QThread::finished, this, &CollectionRun::ended);
    m_thread->start();
    return true;
}

void CollectionRun::stop()
{
    m_stop = true;
    // Taken so that the wake-up cannot fall between askAndWait's test of m_stop and its wait,
    // where it would be lost.
    const QMutexLocker lock(&m_mutex);
    m_answered.wakeAll();
}

void CollectionRun::keepProgress(const Progress &progress)
{
    const QMutexLocker lock(&m_mutex);
    m_progress = progress;
    wakeLocked();
}

void CollectionRun::keepListed(const ListedFile &file)
{
    const QMutexLocker lock(&m_mutex);
    m_listed.push_back(file);
    wakeLocked();
}

void CollectionRun::wakeLocked()
{
    if (m_woken)
        return;
    m_woken = true;
    QMetaObject::invokeMethod(this, &CollectionRun::deliver, Qt::QueuedConnection);
}

void CollectionRun::deliver()
{
    std::optional<Progress> progress;
    std::vector<ListedFile> listed;
    {
        const QMutexLocker lock(&m_mutex);
        progress.swap(m_progress);
        listed.swap(m_listed);
        m_woken = false;
    }
    // Emitted with the mutex released, so that slots do not hold up the run's threads.
    if (!listed.empty())
        Q_EMIT this->listed(listed);
    if (progress)
        Q_EMIT progressed(*progress);
}

bool CollectionRun::askAndWait(const QString &outDir)
{
    QMetaObject::invokeMethod(
        this, [this, outDir] { ask(outDir); }, Qt::QueuedConnection);
    QMutexLocker lock(&m_mutex);
    while (!m_answer && !m_stop)
        m_answered.wait(&m_mutex);
    const bool agreed = m_answer.value_or(false) && !m_stop;
    m_answer.reset();
    return agreed;
}

void CollectionRun::ask(const QString &outDir)
{
    const bool agreed = !m_stop && m_question(outDir);
    const QMutexLocker lock(&m_mutex);
    m_answer = agreed;
    m_answered.wakeAll();
}

// Posted after every deliver() that the run's threads posted, and so after
// what they told last.
void CollectionRun::ended()
{
    // The signal comes shortly before the thread is really over, hence the wait. m_thread is
    // cleared before finished is emitted, so isRunning() is already false in its slots.
    m_thread->wait();
    m_thread.reset();
    Q_EMIT finished(m_result);
}

} // namespace collect
