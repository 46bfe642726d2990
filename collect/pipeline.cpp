#include "pipeline.h"

#include "checks/duplicates.h"
#include "checks/filecheck.h"
#include "inputs/inputs.h"
#include "inputs/readfile.h"
#include "outputs/outputfiles.h"
#include "outputs/textlimits.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>
#include <map>

namespace collect {

namespace {

using SharedFile = std::shared_ptr<const CheckedFile>;

constexpr size_t FilesPerTask = 32;

// Files read and checked so far; handed on strictly in input order.
class InOrder
{
public:
    void put(CheckedFile &&file, int cost)
    {
        QMutexLocker lock(&m_mutex);
        const int index = file.index;
        m_waiting.emplace(index, Waiting{std::move(file), cost});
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

    struct Waiting
    {
        CheckedFile file;
        int cost; // its share of the files in flight
    };

    // The file of the index, or nothing once every file has been handed on.
    std::optional<Waiting> take(int index)
    {
        QMutexLocker lock(&m_mutex);
        m_wanted = index;
        for (;;) {
            const auto ready = m_waiting.find(index);
            if (ready != m_waiting.end()) {
                Waiting file = std::move(ready->second);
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
    std::map<int, Waiting> m_waiting;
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

    // Waits while the queue holds its share of files or of text: a file
    // costs a unit and one more for every 64 KiB of its answers' text.
    void add(SharedFile file)
    {
        const int cost = int(std::min<qint64>(1 + file->textBytes() / qint64(64 * 1024), Capacity));
        m_free.acquire(cost);
        QMutexLocker lock(&m_mutex);
        m_queue.push_back({std::move(file), cost});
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
    // 256 files, or 16 MiB of text, waiting or being written.
    static constexpr int Capacity = 256 + 16 * 1024 * 1024 / (64 * 1024);
    static constexpr int FreedTogether = 32;

    void run(const Codebook &codebook)
    {
        m_ok = m_sink.begin(codebook);
        // Every file queued is taken at once, and its places are freed in
        // runs: one wake of the feeding thread for each run, not each file.
        std::deque<Queued> taken;
        for (;;) {
            {
                QMutexLocker lock(&m_mutex);
                while (m_queue.empty() && !m_ending)
                    m_changed.wait(&m_mutex);
                if (m_queue.empty())
                    break;
                taken.swap(m_queue);
            }
            int done = 0, freed = 0;
            for (Queued &queued : taken) {
                if (m_ok)
                    m_ok = m_sink.add(*queued.file);
                queued.file.reset();
                freed += queued.cost;
                if (++done == FreedTogether) {
                    m_free.release(freed);
                    done = freed = 0;
                }
            }
            m_free.release(freed);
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
    struct Queued
    {
        SharedFile file;
        int cost = 0;
    };
    std::deque<Queued> m_queue;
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
    if (found.withoutResults) {
        file.status = Status::WithoutResults;
        file.findings = {Finding{0, QStringLiteral("input.without_results"), Finding::Warning,
                                 QStringLiteral("здесь нет ни одного файла результатов (*.dat)")}};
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
        if (!readInputFile(found.diskPath, MaxFileSize, bytes, &error)) {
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
                        OutputFiles &files, const Progress &progress, const Period &period,
                        const QualityOptions &qualityOptions)
{
    useUtf8ArchiveNames();
    QThreadPool checkers;
    checkers.setMaxThreadCount(QThread::idealThreadCount());
    // Files in flight, between being found and being handed on in order,
    // bounded in number and in bytes: a file costs one unit and one more for
    // every 64 KiB it holds, so that 32 MiB of bytes at most are read and
    // checked at once (a check takes some times the bytes of its file).
    constexpr int UnitBytes = 64 * 1024;
    const int capacity = 8 * checkers.maxThreadCount() + 64 + 32 * 1024 * 1024 / UnitBytes;
    QSemaphore inFlight(capacity);
    InOrder inOrder;
    std::atomic<int> found{0};

    std::unique_ptr<QThread> scanner(QThread::create([&] {
        // Files go to the checkers in runs: one task, and one wake of a
        // checker, for each run rather than for each file.
        struct Found
        {
            int index;
            int cost;
            FoundFile file;
        };
        std::vector<Found> run;
        const auto startRun = [&] {
            if (run.empty())
                return;
            checkers.start([&, files = std::move(run)]() mutable {
                for (Found &found : files)
                    inOrder.put(readAndCheck(found.file, found.index, codebook), found.cost);
            });
            run = {};
        };
        scanInputs(inputs, skip, [&](FoundFile &&file) {
            const qint64 bytes =
                file.bytes ? file.bytes->size() : std::max<qint64>(file.source.size, 0);
            const int cost =
                int(std::min<qint64>(1 + std::min(bytes, MaxFileSize) / UnitBytes, capacity));
            // The files of a run not yet started never keep the next one waiting.
            if (!inFlight.tryAcquire(cost)) {
                startRun();
                inFlight.acquire(cost);
            }
            run.push_back({found.fetch_add(1), cost, std::move(file)});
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
    for (int index = 0;; ++index) {
        std::optional<InOrder::Waiting> taken = inOrder.take(index);
        if (!taken)
            break;
        inFlight.release(taken->cost);
        CheckedFile *file = &taken->file;
        duplicates.classify(*file);
        if (file->isRespondent() && !period.contains(file->header.date))
            file->status = Status::OutsidePeriod;
        if (file->isRespondent())
            file->respondent = respondentIdentifier(*file);
        file->findings += cutTextFindings(*file);
        constexpr int Named = 5; // rejected files named on the terminal
        if (file->status == Status::Rejected && outcome.firstRejected.size() < Named)
            outcome.firstRejected += file->source.path;
        if (file->status == Status::WithoutResults) {
            outcome.withoutResults += file->source.path;
            outcome.inputUnreadable = true;
        }
        if (file->isRespondent()
            && std::any_of(file->findings.cbegin(), file->findings.cend(), [](const Finding &f) {
                   return f.rule.startsWith(QLatin1String("item."));
               }))
            ++outcome.incomplete;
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
            outcome.errors += files.shown(sinks[i]->error());
        }
    }
    const Summary &summary = outcome.summary;
    outcome.nothingRead = summary.found == summary.unreadable;
    if (outcome.outputFailed || outcome.nothingRead) {
        files.discard();
    } else {
        const QStringList failed = files.commit();
        outcome.outputFailed = !failed.isEmpty();
        outcome.errors += failed;
    }
    return outcome;
}

} // namespace collect
