// The run's bound on what it holds: an output that stops taking files
// stops the reading too, whatever the files' sizes, and loses none. A run
// left by an exception leaves no output's thread running.

#include "fixtures.h"
#include "pipeline.h"
#include "outputs/outputfiles.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>

#include <psapi.h> // after windows.h, whose types it takes
#endif

using namespace collect;

namespace {

// An output that holds the run at its first file until it is let go.
class BlockingSink final : public Sink
{
public:
    bool begin(const Codebook &) override { return true; }
    bool add(const CheckedFile &file) override
    {
        if (m_added++ == 0) {
            m_blocked.release();
            m_letGo.acquire();
        }
        m_respondents += file.isRespondent() ? 1 : 0;
        return true;
    }
    bool finish(const Summary &) override { return true; }

    QSemaphore m_blocked, m_letGo;
    int m_added = 0;
    int m_respondents = 0;
};

// An output that takes its time over each file, or fails at its start, and
// counts what it is asked to do.
class CountingSink final : public Sink
{
public:
    explicit CountingSink(bool failsAtStart) : m_failsAtStart(failsAtStart) {}

    bool begin(const Codebook &) override { return !m_failsAtStart; }
    bool add(const CheckedFile &) override
    {
        QThread::msleep(20);
        ++m_added;
        return true;
    }
    bool finish(const Summary &) override
    {
        m_finished = true;
        return true;
    }

    const bool m_failsAtStart;
    std::atomic<int> m_added{0};
    std::atomic<bool> m_finished{false};
};

// The process's resident memory, as the system counts it.
qint64 residentMiB()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return qint64(counters.WorkingSetSize >> 20);
#endif
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return -1;
}

// The same result file under the names 10000000.dat, 10000001.dat, …
bool writeCopies(const QTemporaryDir &dir, const QByteArray &bytes, int count)
{
    for (int n = 0; n < count; ++n) {
        QFile file(dir.filePath(QStringLiteral("%1.dat").arg(10000000 + n)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

class TestCollectPipeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blockedOutputBoundsWhatIsRead();
    void runLeftByAnException_data();
    void runLeftByAnException();
};

void TestCollectPipeline::blockedOutputBoundsWhatIsRead()
{
    // 64 respondents with a comment of 2 MiB each: 128 MiB of files, twice
    // that once decoded. Read without a bound, all of it would wait for the
    // blocked output.
    constexpr int Files = 64;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList lines = file28();
    lines.last() = QStringLiteral("45,1,") + QString(2 << 20, QChar(u'ж'));
    const QByteArray bytes = windows1251(lines);
    QVERIFY(writeCopies(dir, bytes, Files));
    QTemporaryDir out;
    QVERIFY(out.isValid());
    OutputFiles files{QDir(out.path())};
    QVERIFY(files.prepare().isEmpty());

    const Codebook codebook = Codebook::load();
    auto blocking = std::make_unique<BlockingSink>();
    BlockingSink &sink = *blocking;
    std::vector<std::unique_ptr<Sink>> sinks;
    sinks.push_back(std::move(blocking));
    const qint64 before = residentMiB();
    RunOutcome outcome;
    std::thread run([&] {
        outcome = runCollector({dir.path()}, {files.staging().path()}, codebook, sinks, files, {});
    });
    sink.m_blocked.acquire();
    // What the run may still read while the output is held: until the
    // memory stops growing.
    qint64 held = residentMiB();
    for (int quiet = 0, waited = 0; quiet < 5 && waited < 100; ++waited) {
        QTest::qSleep(100);
        const qint64 now = residentMiB();
        quiet = now > held ? 0 : quiet + 1;
        held = std::max(held, now);
    }
    sink.m_letGo.release();
    run.join();

    QCOMPARE(sink.m_added, Files);
    QCOMPARE(sink.m_respondents, Files);
    QCOMPARE(outcome.summary.found, Files);
    QVERIFY(!outcome.outputFailed);
    qInfo("resident memory while the output was held: %lld MiB more", held - before);
    // 32 MiB of files in flight and the output's queue of 16 MiB of text,
    // the texts held decoded: about 90 MiB here; unbounded, 280 MiB.
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's quarantine keeps freed memory resident");
#endif
    QVERIFY2(held - before < 140, qPrintable(QString::number(held - before)));
}

void TestCollectPipeline::runLeftByAnException_data()
{
    QTest::addColumn<bool>("failsAtStart");
    QTest::newRow("an output still writing") << false;
    QTest::newRow("an output that failed") << true;
}

// The client's progress callback throws once every file has been read: the
// exception leaves the run, the outputs are not finished, and their threads
// are joined on the way out rather than destroyed while they run.
void TestCollectPipeline::runLeftByAnException()
{
    QFETCH(bool, failsAtStart);
    constexpr int Files = 20;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes = windows1251(file28());
    QVERIFY(writeCopies(dir, bytes, Files));
    QTemporaryDir out;
    QVERIFY(out.isValid());
    OutputFiles files{QDir(out.path())};
    QVERIFY(files.prepare().isEmpty());

    const Codebook codebook = Codebook::load();
    auto counting = std::make_unique<CountingSink>(failsAtStart);
    CountingSink &sink = *counting;
    std::vector<std::unique_ptr<Sink>> sinks;
    sinks.push_back(std::move(counting));
    RunObserver observer;
    observer.progress = [](const Progress &progress) {
        if (!progress.scanning)
            throw std::runtime_error("the client's own failure");
    };
    bool thrown = false;
    try {
        runCollector({dir.path()}, {files.staging().path()}, codebook, sinks, files, observer);
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(!sink.m_finished);
    if (failsAtStart)
        QCOMPARE(sink.m_added.load(), 0);
}

QTEST_GUILESS_MAIN(TestCollectPipeline)
#include "tst_collect_pipeline.moc"
