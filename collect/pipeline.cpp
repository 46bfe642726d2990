#include "pipeline.h"

#include "checks/duplicates.h"
#include "checks/filecheck.h"
#include "inputs/inputs.h"
#include "inputs/readfile.h"
#include "model/rules.h"
#include "outputs/outputfiles.h"
#include "outputs/respondentspool.h"
#include "outputs/tally.h"
#include "outputs/textlimits.h"
#include "platform/filesystem.h"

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

constexpr size_t FilesPerTask = 64;

// A file read and checked, with what the thread that hands files on in
// order needs of it worked out beforehand.
struct Checked
{
    CheckedFile file;
    Duplicates::Keys keys;
    QString identifier; // the respondent's, should it stay one
    int cost = 0;       // its share of the bytes in flight
};

// Files in flight, between being found and being handed on in order, are
// bounded in number and in bytes: enough files to keep every checker busy,
// and 32 MiB at most of their bytes read and checked at once (a check takes
// some times the bytes of its file), whatever the files' sizes.
class InFlight
{
public:
    explicit InFlight(int files) : m_files(files) {}

    // A file's share of the bytes, in units of 4 KiB; the largest file takes all.
    static int cost(qint64 bytes)
    {
        return int(std::min<qint64>((bytes + Unit - 1) / Unit, Units));
    }

    bool tryTake(int cost)
    {
        if (!m_files.tryAcquire())
            return false;
        if (m_bytes.tryAcquire(cost))
            return true;
        m_files.release();
        return false;
    }
    void take(int cost)
    {
        m_files.acquire();
        m_bytes.acquire(cost);
    }
    void give(int files, int cost)
    {
        m_bytes.release(cost);
        m_files.release(files);
    }

private:
    static constexpr qint64 Unit = 4096;
    static constexpr int Units = int(qint64(32) * 1024 * 1024 / Unit);
    QSemaphore m_files;
    QSemaphore m_bytes{Units};
};

// Runs of files read and checked so far, each run of consecutive files;
// handed on strictly in input order, a whole run at a time, so that the
// taker is woken once a run, not once a file.
class InOrder
{
public:
    void put(std::vector<Checked> &&run)
    {
        QMutexLocker lock(&m_mutex);
        const int first = run.front().file.index;
        m_waiting.emplace(first, std::move(run));
        if (first == m_wanted)
            m_changed.wakeAll();
    }

    void scanned(int total)
    {
        QMutexLocker lock(&m_mutex);
        m_total = total;
        m_changed.wakeAll();
    }

    // The run that begins with the index, or nothing once every file has
    // been handed on.
    std::optional<std::vector<Checked>> take(int index)
    {
        QMutexLocker lock(&m_mutex);
        m_wanted = index;
        for (;;) {
            const auto ready = m_waiting.find(index);
            if (ready != m_waiting.end()) {
                std::vector<Checked> run = std::move(ready->second);
                m_waiting.erase(ready);
                return run;
            }
            if (m_total >= 0 && index >= m_total)
                return std::nullopt;
            m_changed.wait(&m_mutex);
        }
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    std::map<int, std::vector<Checked>> m_waiting; // by the index of the run's first file
    int m_total = -1;
    int m_wanted = 0;
};

// One output in a thread of its own, fed through a bounded queue.
class SinkThread
{
    struct Queued
    {
        SharedFile file;
        int cost = 0;
    };

public:
    SinkThread(Sink &sink, const Codebook &codebook, const RunObserver &observer)
        : m_sink(sink),
          m_observer(observer)
    {
        m_thread.reset(QThread::create([this, &codebook] { run(codebook); }));
        m_thread->start();
    }

    // A run left before its end (by an exception: a client's callback that
    // throws, memory that runs out) leaves the output unfinished: its thread
    // lets the queued files go, calls the output no more and is joined, as a
    // thread destroyed while it runs ends the process.
    ~SinkThread()
    {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_ending) {
                m_abandoned = true;
                m_allAdded = m_ending = true;
                m_changed.wakeOne();
            }
        }
        m_thread->wait();
    }

    SinkThread(const SinkThread &) = delete;
    SinkThread &operator=(const SinkThread &) = delete;

    // Queues a run of files, waiting while the queue holds its share of
    // files or of text: a file costs a unit and one more for every 64 KiB of
    // its answers' text. The output's thread is woken once a run.
    void add(const std::vector<SharedFile> &files)
    {
        std::deque<Queued> ready;
        for (const SharedFile &file : files) {
            const int cost =
                int(std::min<qint64>(1 + file->textBytes() / qint64(64 * 1024), Capacity));
            // What waits here holds places too: queued before waiting for more.
            if (!m_free.tryAcquire(cost)) {
                queue(ready);
                m_free.acquire(cost);
            }
            ready.push_back({file, cost});
        }
        queue(ready);
    }

    // No file follows: the output does what needs every file but not the
    // quality flags while they are worked out.
    void allAdded()
    {
        QMutexLocker lock(&m_mutex);
        m_allAdded = true;
        m_changed.wakeOne();
    }

    // Hands over the summary and the quality flags, which must outlast wait():
    // the output completes itself while the others complete theirs.
    void end(const Summary &summary, const QualityResults &quality)
    {
        QMutexLocker lock(&m_mutex);
        m_summary = summary;
        m_quality = &quality;
        m_allAdded = m_ending = true;
        m_changed.wakeOne();
    }

    // Until the output is complete: false if it failed.
    bool wait()
    {
        m_thread->wait();
        return m_ok;
    }

private:
    void queue(std::deque<Queued> &ready)
    {
        if (ready.empty())
            return;
        QMutexLocker lock(&m_mutex);
        std::move(ready.begin(), ready.end(), std::back_inserter(m_queue));
        ready.clear();
        m_changed.wakeOne();
    }

    // Places for the files waiting or being written: 512 files of short
    // answers, or 16 MiB of text beside 256 files.
    static constexpr int Capacity = 256 + 16 * 1024 * 1024 / (64 * 1024);
    static constexpr int FreedTogether = 32;

    // The output is still to be written: it has not failed, the run was not
    // stopped and not left.
    bool going() const { return m_ok && !m_observer.stopped() && !m_abandoned; }

    void run(const Codebook &codebook)
    {
        m_ok = m_sink.begin(codebook);
        // Every file queued is taken at once, and its places are freed in
        // runs: one wake of the feeding thread for each run, not each file.
        std::deque<Queued> taken;
        for (;;) {
            {
                QMutexLocker lock(&m_mutex);
                while (m_queue.empty() && !m_allAdded)
                    m_changed.wait(&m_mutex);
                if (m_queue.empty())
                    break;
                taken.swap(m_queue);
            }
            int done = 0, freed = 0;
            for (Queued &queued : taken) {
                // A stopped or left run's files are let go unwritten.
                if (going())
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
        if (going())
            m_ok = m_sink.allAdded();
        {
            QMutexLocker lock(&m_mutex);
            while (!m_ending)
                m_changed.wait(&m_mutex);
        }
        if (going())
            m_ok = m_sink.addQuality(*m_quality);
        if (going())
            m_ok = m_sink.finish(m_summary);
    }

    Sink &m_sink;
    const RunObserver &m_observer;
    std::unique_ptr<QThread> m_thread;
    QMutex m_mutex;
    QWaitCondition m_changed;
    QSemaphore m_free{Capacity};
    std::deque<Queued> m_queue;
    Summary m_summary;
    const QualityResults *m_quality = nullptr;
    bool m_allAdded = false; // no file follows
    bool m_ending = false;   // the summary and the flags are here
    bool m_ok = true;
    std::atomic<bool> m_abandoned{false}; // the run was left before its end
};

// The quality check as one more consumer of the checked files, so that the
// thread that hands them on only queues them. With --exclude the respondents
// are kept on disk as well, to be tallied once more without those the flags
// leave out.
class QualityInput final : public Sink
{
public:
    QualityInput(const Codebook &codebook, const QualityOptions &options)
        : m_codebook(codebook),
          m_split(options.split),
          m_check(codebook, options)
    {
        if (options.exclude != 0)
            m_spool = std::make_unique<RespondentSpool>();
    }

    bool begin(const Codebook &) override { return true; }
    bool add(const CheckedFile &file) override
    {
        m_check.add(file);
        if (m_spool && m_spooled)
            m_spooled = m_spool->add(file);
        return true;
    }
    bool finish(const Summary &) override { return true; }

    // Why the respondents could not be kept for the tallies without those
    // the flags leave out, else empty.
    QString spoolError() const { return m_spooled ? QString() : m_spool->error(); }

    // The flags, with the tallies of the respondents kept where every one was.
    QualityResults results(int threads)
    {
        QualityResults results = m_check.results(threads);
        if (!m_spool || !m_spooled)
            return results;
        auto kept = std::make_shared<Tally>(m_codebook, m_split);
        for (int code : m_spool->codes()) {
            m_spool->read(code, [&](const CheckedFile &file) {
                const RespondentQuality *r = results.of(file.index);
                if (!r || !r->excluded)
                    kept->add(file);
            });
        }
        results.keptTally = kept;
        return results;
    }

private:
    const Codebook &m_codebook;
    Split m_split;
    QualityCheck m_check;
    std::unique_ptr<RespondentSpool> m_spool;
    bool m_spooled = true; // every respondent so far
};

// The file read and checked, with the keys that tell its copies; those of
// its line ends from its bytes, once it has any.
CheckedFile readAndCheck(FoundFile &found, int index, const Codebook &codebook,
                         Duplicates::Keys &keys)
{
    CheckedFile file;
    file.index = index;
    file.source = std::move(found.source);
    const auto unreadable = [&file](const QString &why) {
        file.status = Status::Unreadable;
        file.findings = {Finding{0, Rule::InputUnreadable, why}};
    };
    if (!found.unreadable.isEmpty()) {
        unreadable(found.unreadable);
        return file;
    }
    if (!found.sameAs.isEmpty()) {
        file.status = Status::Copy;
        file.copyOf = found.copyOf;
        file.findings = {Finding{0, Rule::FileCopy, found.sameAs}};
        return file;
    }
    if (found.withoutResults) {
        file.status = Status::WithoutResults;
        file.findings = {Finding{0, Rule::InputWithoutResults,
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
    keys = Duplicates::keysOf(file, bytes);
    return file;
}

// The reason a list of files gives: the first of its gravest findings, or
// the date that puts a respondent outside the period.
ListedFile listedFile(const CheckedFile &file)
{
    ListedFile listed{file.source.path, file.status, QString()};
    if (file.status == Status::OutsidePeriod) {
        listed.reason = QStringLiteral("анкета от %1 вне выбранного периода")
                            .arg(file.header.date.toString(QStringLiteral("dd.MM.yyyy")));
        return listed;
    }
    const Finding *gravest = nullptr;
    for (const Finding &finding : file.findings) {
        if (!gravest || finding.severity > gravest->severity)
            gravest = &finding;
    }
    if (gravest)
        listed.reason = gravest->line > 0
                            ? QStringLiteral("строка %1: %2").arg(gravest->line).arg(gravest->text)
                            : gravest->text;
    return listed;
}

} // namespace

Period schoolYearPeriod(int year)
{
    return {QDate(year, 9, 1), QDate(year + 1, 8, 31)};
}

RunOutcome runCollector(const QStringList &inputs, const QStringList &skip,
                        const Codebook &codebook, std::vector<std::unique_ptr<Sink>> &sinks,
                        OutputFiles &files, const RunObserver &observer, const Period &period,
                        const QualityOptions &qualityOptions, quint8 written)
{
    platform::useUtf8ArchiveNames();
    QThreadPool checkers;
    checkers.setMaxThreadCount(QThread::idealThreadCount());
    // Two runs of files a checker keep every checker busy.
    InFlight inFlight(2 * int(FilesPerTask) * checkers.maxThreadCount());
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
                std::vector<Checked> checked;
                checked.reserve(files.size());
                for (Found &found : files) {
                    Checked &done = checked.emplace_back();
                    done.cost = found.cost;
                    // Only its place in the order is kept of a stopped run's file.
                    if (observer.stopped()) {
                        done.file.index = found.index;
                        continue;
                    }
                    done.file = readAndCheck(found.file, found.index, codebook, done.keys);
                    if (done.file.isRespondent())
                        done.identifier = respondentIdentifier(done.file);
                }
                inOrder.put(std::move(checked));
            });
            run = {};
        };
        const auto take = [&](FoundFile &&file) {
            const qint64 bytes =
                file.bytes ? file.bytes->size() : std::max<qint64>(file.source.size, 0);
            const int cost = InFlight::cost(bytes);
            // The files of a run not yet started never keep the next one waiting.
            if (!inFlight.tryTake(cost)) {
                startRun();
                inFlight.take(cost);
            }
            run.push_back({found.fetch_add(1), cost, std::move(file)});
            if (run.size() == FilesPerTask)
                startRun();
        };
        // A stop ends the search as well: nothing more is found.
        scanInputs(inputs, skip, take, observer.stop);
        startRun();
        inOrder.scanned(found.load());
    }));
    scanner->start();

    std::vector<std::unique_ptr<SinkThread>> outputs;
    outputs.reserve(sinks.size());
    for (const std::unique_ptr<Sink> &sink : sinks)
        outputs.push_back(std::make_unique<SinkThread>(*sink, codebook, observer));

    RunOutcome outcome;
    Duplicates duplicates;
    Identifiers identifiers;
    QualityInput qualityInput(codebook, qualityOptions);
    SinkThread qualityThread(qualityInput, codebook, observer);
    std::vector<SharedFile> handed;
    for (int index = 0;;) {
        std::optional<std::vector<Checked>> run = inOrder.take(index);
        if (!run)
            break;
        const int files = int(run->size());
        int cost = 0;
        if (observer.stopped()) {
            // Drained unread, so that the scanner and the checkers end.
            for (const Checked &checked : *run)
                cost += checked.cost;
            index += files;
            inFlight.give(files, cost);
            continue;
        }
        handed.clear();
        for (Checked &checked : *run) {
            cost += checked.cost;
            CheckedFile *file = &checked.file;
            duplicates.classify(*file, checked.keys);
            if (file->isRespondent() && !period.contains(file->header.date))
                file->status = Status::OutsidePeriod;
            if (file->isRespondent()) {
                file->respondent = identifiers.unique(checked.identifier);
                if (schoolYearOf(file->header.date) == 0)
                    file->findings +=
                        Finding{1, Rule::HeaderSchoolYear,
                                QStringLiteral(
                                    "дата анкеты %1 не попадает ни в один учебный год "
                                    "анкетирования (раньше 2000 года или позже сегодняшнего "
                                    "дня): учебный год не указан")
                                    .arg(file->header.date.toString(QStringLiteral("dd.MM.yyyy")))};
            }
            file->findings += cutTextFindings(*file, written);
            constexpr int Named = 5; // rejected files named on the terminal
            if (file->status == Status::Rejected && outcome.firstRejected.size() < Named)
                outcome.firstRejected += file->source.path;
            if (file->status == Status::WithoutResults) {
                outcome.withoutResults += file->source.path;
                outcome.inputUnreadable = true;
            }
            if (file->isRespondent() && missingItems(*file) > 0)
                ++outcome.incomplete;
            if (file->status == Status::Unreadable) {
                outcome.inputUnreadable = true;
                outcome.errors +=
                    file->source.path + QStringLiteral(": ") + file->findings.value(0).text;
            }
            outcome.summary.count(*file);
            if (observer.listed && !file->isRespondent())
                observer.listed(listedFile(*file));
            handed.push_back(std::make_shared<const CheckedFile>(std::move(*file)));
        }
        index += files;
        run.reset();
        qualityThread.add(handed);
        for (const std::unique_ptr<SinkThread> &output : outputs)
            output->add(handed);
        // The run is in flight until every output has queued it.
        handed.clear();
        inFlight.give(files, cost);
        if (observer.progress)
            observer.progress(
                {index, std::max(found.load(), index), outcome.summary.respondentCount(), true});
    }
    scanner->wait();
    checkers.waitForDone();
    outcome.cutCopiesCounted = duplicates.cutCopiesCounted();
    if (observer.progress && !observer.stopped())
        observer.progress({outcome.summary.found, outcome.summary.found,
                           outcome.summary.respondentCount(), false});

    // Flags need every accepted respondent: worked out while the outputs
    // drain their queues, then handed to all of them, which complete at once
    // (a workbook that takes seconds holds up no other output).
    for (const std::unique_ptr<SinkThread> &output : outputs)
        output->allAdded();
    const QualityResults noFlagsYet;
    qualityThread.end(outcome.summary, noFlagsYet);
    qualityThread.wait();
    if (!observer.stopped()) {
        outcome.quality = qualityInput.results(QThread::idealThreadCount());
        if (const QString error = qualityInput.spoolError(); !error.isEmpty()) {
            outcome.outputFailed = true;
            outcome.errors += error;
        }
    }
    for (const std::unique_ptr<SinkThread> &output : outputs)
        output->end(outcome.summary, outcome.quality);
    QStringList failures;
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i]->wait())
            failures += sinks[i]->error();
    }
    // Asked once more here: a stop while the outputs completed still keeps
    // the earlier ones.
    outcome.stopped = observer.stopped();
    if (outcome.stopped) {
        files.discard();
        return outcome;
    }
    outcome.outputFailed = outcome.outputFailed || !failures.isEmpty();
    outcome.errors += files.shownOnce(failures);
    const Summary &summary = outcome.summary;
    outcome.nothingRead = summary.found == summary.unreadable;
    if (outcome.outputFailed || outcome.nothingRead) {
        files.discard();
    } else {
        const QStringList failed = files.commit();
        outcome.outputFailed = !failed.isEmpty();
        outcome.commitUnfinished = files.unfinished();
        outcome.errors += failed;
    }
    return outcome;
}

} // namespace collect
