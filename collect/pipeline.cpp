#include "pipeline.h"

#include "checks/duplicates.h"
#include "checks/filecheck.h"
#include "inputs/inputs.h"
#include "outputs/textlimits.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>
#include <map>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace collect {

namespace {

using SharedFile = std::shared_ptr<const CheckedFile>;

constexpr size_t FilesPerTask = 32;

// Files read and checked so far; handed on strictly in input order.
class InOrder
{
public:
    void put(CheckedFile &&file)
    {
        QMutexLocker lock(&m_mutex);
        const int index = file.index;
        m_waiting.emplace(index, std::move(file));
        // Only the file waited for wakes the taker, not each of those after it.
        if (index == m_wanted)
            m_changed.wakeAll();
    }

    void scanned(int total)
    {
        QMutexLocker lock(&m_mutex);
        m_total = total;
        m_changed.wakeAll();
    }

    // The file of the index, or nothing once every file has been handed on.
    std::optional<CheckedFile> take(int index)
    {
        QMutexLocker lock(&m_mutex);
        m_wanted = index;
        for (;;) {
            const auto ready = m_waiting.find(index);
            if (ready != m_waiting.end()) {
                CheckedFile file = std::move(ready->second);
                m_waiting.erase(ready);
                return file;
            }
            if (m_total >= 0 && index >= m_total)
                return std::nullopt;
            m_changed.wait(&m_mutex);
        }
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    std::map<int, CheckedFile> m_waiting;
    int m_total = -1;
    int m_wanted = 0;
};

// One output in a thread of its own, fed through a bounded queue.
class SinkThread
{
public:
    SinkThread(Sink &sink, const Codebook &codebook) : m_sink(sink)
    {
        m_thread.reset(QThread::create([this, &codebook] { run(codebook); }));
        m_thread->start();
    }

    void add(SharedFile file)
    {
        m_free.acquire();
        QMutexLocker lock(&m_mutex);
        m_queue.push_back(std::move(file));
        m_changed.wakeOne();
    }

    // Hands over the summary and the quality flags, and waits until the
    // output is complete.
    bool finish(const Summary &summary, const QualityResults &quality)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_summary = summary;
            m_quality = &quality;
            m_ending = true;
            m_changed.wakeOne();
        }
        m_thread->wait();
        return m_ok;
    }

private:
    static constexpr int Capacity = 256;
    static constexpr int FreedTogether = 32;

    void run(const Codebook &codebook)
    {
        m_ok = m_sink.begin(codebook);
        // Every file queued is taken at once, and its places are freed in
        // runs: one wake of the feeding thread for each run, not each file.
        std::deque<SharedFile> taken;
        for (;;) {
            {
                QMutexLocker lock(&m_mutex);
                while (m_queue.empty() && !m_ending)
                    m_changed.wait(&m_mutex);
                if (m_queue.empty())
                    break;
                taken.swap(m_queue);
            }
            int done = 0;
            for (SharedFile &file : taken) {
                if (m_ok)
                    m_ok = m_sink.add(*file);
                file.reset();
                if (++done == FreedTogether) {
                    m_free.release(done);
                    done = 0;
                }
            }
            m_free.release(done);
            taken.clear();
        }
        if (m_ok)
            m_ok = m_sink.addQuality(*m_quality);
        if (m_ok)
            m_ok = m_sink.finish(m_summary);
    }

    Sink &m_sink;
    std::unique_ptr<QThread> m_thread;
    QMutex m_mutex;
    QWaitCondition m_changed;
    QSemaphore m_free{Capacity};
    std::deque<SharedFile> m_queue;
    Summary m_summary;
    const QualityResults *m_quality = nullptr;
    bool m_ending = false;
    bool m_ok = true;
};

// The quality check as one more consumer of the checked files, so that the
// thread that hands them on only queues them.
class QualityInput final : public Sink
{
public:
    explicit QualityInput(QualityCheck &check) : m_check(check) {}

    bool begin(const Codebook &) override { return true; }
    bool add(const CheckedFile &file) override
    {
        m_check.add(file);
        return true;
    }
    bool finish(const Summary &) override { return true; }

private:
    QualityCheck &m_check;
};

// The whole file, without touching its access time where the system allows.
bool readDiskFile(const QString &path, QByteArray &bytes, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = qt_error_string(errno);
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
        if (bytes.size() > MaxFileSize)
            break;
    }
    ::close(fd);
    return true;
}

CheckedFile readAndCheck(FoundFile &found, int index, const Codebook &codebook)
{
    CheckedFile file;
    file.index = index;
    file.source = std::move(found.source);
    const auto unreadable = [&file](const QString &why) {
        file.status = Status::Unreadable;
        file.findings = {Finding{0, QStringLiteral("input.unreadable"), Finding::Error, why}};
    };
    if (!found.unreadable.isEmpty()) {
        unreadable(found.unreadable);
        return file;
    }
    if (file.source.size > MaxFileSize) {
        rejectTooLarge(file);
        return file;
    }
    QByteArray bytes;
    if (found.bytes) {
        bytes = std::move(*found.bytes);
    } else {
        QString error;
        if (!readDiskFile(found.diskPath, bytes, &error)) {
            unreadable(QStringLiteral("файл нельзя прочитать: ") + error);
            return file;
        }
    }
    file.source.size = bytes.size();
    if (bytes.size() > MaxFileSize)
        rejectTooLarge(file);
    else
        checkFile(bytes, codebook, file);
    return file;
}

} // namespace

RunOutcome runCollector(const QStringList &inputs, const QStringList &skip,
                        const Codebook &codebook, std::vector<std::unique_ptr<Sink>> &sinks,
                        const Progress &progress, const Period &period,
                        const QualityOptions &qualityOptions)
{
    useUtf8ArchiveNames();
    QThreadPool checkers;
    checkers.setMaxThreadCount(QThread::idealThreadCount());
    // Files in flight, between being found and being handed on in order.
    QSemaphore inFlight(8 * checkers.maxThreadCount() + 64);
    InOrder inOrder;
    std::atomic<int> found{0};

    std::unique_ptr<QThread> scanner(QThread::create([&] {
        // Files go to the checkers in runs: one task, and one wake of a
        // checker, for each run rather than for each file.
        std::vector<std::pair<int, FoundFile>> run;
        const auto startRun = [&] {
            if (run.empty())
                return;
            checkers.start([&, files = std::move(run)]() mutable {
                for (auto &[index, file] : files)
                    inOrder.put(readAndCheck(file, index, codebook));
            });
            run = {};
        };
        scanInputs(inputs, skip, [&](FoundFile &&file) {
            // The files of a run not yet started never keep the next one waiting.
            if (!inFlight.tryAcquire()) {
                startRun();
                inFlight.acquire();
            }
            run.emplace_back(found.fetch_add(1), std::move(file));
            if (run.size() == FilesPerTask)
                startRun();
        });
        startRun();
        inOrder.scanned(found.load());
    }));
    scanner->start();

    std::vector<std::unique_ptr<SinkThread>> outputs;
    outputs.reserve(sinks.size());
    for (const std::unique_ptr<Sink> &sink : sinks)
        outputs.push_back(std::make_unique<SinkThread>(*sink, codebook));

    RunOutcome outcome;
    Duplicates duplicates;
    QualityCheck quality(codebook, qualityOptions);
    QualityInput qualityInput(quality);
    SinkThread qualityThread(qualityInput, codebook);
    int respondents = 0;
    for (int index = 0;; ++index) {
        std::optional<CheckedFile> file = inOrder.take(index);
        if (!file)
            break;
        inFlight.release();
        duplicates.classify(*file);
        if (file->isRespondent() && !period.contains(file->header.date))
            file->status = Status::OutsidePeriod;
        if (file->isRespondent())
            file->respondent = ++respondents;
        file->findings += cutTextFindings(*file);
        if (file->status == Status::Unreadable) {
            outcome.inputUnreadable = true;
            outcome.errors +=
                file->source.path + QStringLiteral(": ") + file->findings.value(0).text;
        }
        outcome.summary.count(*file);
        const SharedFile shared = std::make_shared<const CheckedFile>(std::move(*file));
        qualityThread.add(shared);
        for (const std::unique_ptr<SinkThread> &output : outputs)
            output->add(shared);
        if (progress)
            progress(index + 1, std::max(found.load(), index + 1), true);
    }
    scanner->wait();
    checkers.waitForDone();
    if (progress)
        progress(outcome.summary.found, outcome.summary.found, false);

    // Flags need every accepted respondent: worked out while the outputs
    // drain their queues, and handed to each before it finishes.
    qualityThread.finish(outcome.summary, QualityResults());
    outcome.quality = quality.results(QThread::idealThreadCount());
    if (!quality.ok()) {
        outcome.outputFailed = true;
        outcome.errors += quality.error();
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i]->finish(outcome.summary, outcome.quality)) {
            outcome.outputFailed = true;
            outcome.errors += sinks[i]->error();
        }
    }
    return outcome;
}

} // namespace collect
