// The start-up and respondent benchmarks. The program and the minimal
// baseline are started one after the other, alternately, many times, each
// with the probe loaded; the medians are compared.
//
// usage: bench_runner ANKETA MINIMAL PROBE [PAIRS]
// The start-up runs use the X display of the environment.

#include "report.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int Respondents = 5; // per process, one after another as at a workstation

struct Run
{
    double paintedMs = 0; // from the start of the process to its painted first window
    double cpuMs = 0;     // user and system time of the whole process
    double peakMiB = 0;   // largest resident set
    QList<double> respondentCpuMs;
};

struct Subject
{
    // The mode is passed on as ANKETA_PROBE and the platform as QT_QPA_PLATFORM.
    QByteArray program;
    QByteArray probeMode;
    QByteArray platform;
};

QByteArray probePath;
QTemporaryDir scratch;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

[[noreturn]] void failed(const Subject &subject, const QByteArray &why, const QString &log)
{
    std::fprintf(stderr, "%s (%s): %s\n", subject.program.constData(),
                 subject.probeMode.constData(), why.constData());
    // Read before std::exit, which destroys scratch and removes the directory that holds the log.
    QFile errors(log);
    if (errors.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "%s\n", errors.readAll().constData());
    std::exit(1);
}

// Starts the program in a child process with its output going into a pipe, reads that pipe to its
// end, and then collects the exit status and resource usage. A run that fails ends the whole
// benchmark.
Run runOnce(const Subject &subject)
{
    // Each run in a working directory of its own, for its result files.
    const QString work = scratch.filePath(QStringLiteral("work"));
    // Leftover result files must go: the probe counts the .dat files in its working directory and
    // aborts when they don't match the respondents it answered.
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QByteArray workPath = QFile::encodeName(work);
    const QString log = scratch.filePath(QStringLiteral("stderr.txt"));
    const QByteArray logPath = QFile::encodeName(log);
    const QByteArray runtime = QFile::encodeName(scratch.filePath(QStringLiteral("runtime")));

    int out[2];
    if (pipe(out) != 0)
        std::exit(1);
    // Taken just before the fork, so the painted time includes creating the process and loading
    // the program. The probe reads the same monotonic clock, which makes the two times comparable
    // across processes.
    const qint64 begin = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workPath.constData()) != 0)
            _exit(126);
        dup2(out[1], STDOUT_FILENO);
        // Standard error goes to a file, so that messages don't mix with the figures parsed from
        // the pipe.
        const int errors = open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errors, STDERR_FILENO);
        close(out[0]);
        setenv("LD_PRELOAD", probePath.constData(), 1);
        setenv("ANKETA_PROBE", subject.probeMode.constData(), 1);
        setenv("QT_QPA_PLATFORM", subject.platform.constData(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
        execl(subject.program.constData(), subject.program.constData(), nullptr);
        // Reached only when execl fails. _exit skips the destructors of static objects, which in
        // this child would delete the scratch directory the parent still uses.
        _exit(127);
    }
    // While the parent holds the write end, the read loop below would never see the end of the
    // output.
    close(out[1]);
    QByteArray output;
    char buffer[4096];
    // Emptied before waiting: a child that fills the pipe blocks until someone reads, and would
    // never exit.
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, got);
    close(out[0]);
    int status = 0;
    rusage usage{};
    // Gives the usage of this one child, not a total over all runs so far.
    wait4(pid, &status, 0, &usage);
    // A qFatal in the probe aborts the process, so a refused answer or a missing control ends up
    // here too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failed(subject, "did not end normally", log);

    Run run;
    // Seconds and microseconds both become milliseconds: 150000 µs of user time and 30000 µs of
    // system time give 180 ms.
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakMiB = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    // The prefix is 11 characters long and the rest is in nanoseconds: "respondent 42000000" gives
    // 42 ms. Any other line that isn't empty is taken as the clock reading at the first paint.
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("respondent "))
            run.respondentCpuMs += line.mid(11).toLongLong() / 1e6;
        else if (!line.isEmpty())
            run.paintedMs = (line.toLongLong() - begin) / 1e6;
    }
    return run;
}

// Runs the two alternately, the first of each pair changing sides, after a
// few runs that only fill the caches.
QPair<QList<Run>, QList<Run>> alternate(const Subject &a, const Subject &b, int pairs)
{
    for (int i = 0; i < 3; ++i) {
        runOnce(a);
        runOnce(b);
    }
    QList<Run> runsA, runsB;
    for (int i = 0; i < pairs; ++i) {
        // Even pairs start with a, odd ones with b, so neither always runs right after the other;
        // each result still goes to its own subject's list.
        if (i % 2 == 0) {
            runsA += runOnce(a);
            runsB += runOnce(b);
        } else {
            runsB += runOnce(b);
            runsA += runOnce(a);
        }
    }
    return {runsA, runsB};
}

// Field is a pointer to a member of Run, such as &Run::cpuMs, so one function serves every figure.
template<typename Field>
QList<double> collect(const QList<Run> &runs, Field field)
{
    QList<double> values;
    for (const Run &run : runs)
        values += run.*field;
    return values;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ANKETA MINIMAL PROBE [PAIRS]\n", argv[0]);
        return 2;
    }
    const QByteArray anketa = argv[1];
    const QByteArray minimal = argv[2];
    probePath = argv[3];
    // With the odd default the median is a measured run, not an average of two.
    const int pairs = argc > 4 ? std::atoi(argv[4]) : 61;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "%s: the start-up runs need an X display\n", argv[0]);
        return 2;
    }
    // Open to the owner only, as Qt expects of the directory that XDG_RUNTIME_DIR names.
    QDir().mkdir(scratch.filePath(QStringLiteral("runtime")),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const auto [startAnketa, startMinimal] =
        alternate({anketa, "painted", "xcb"}, {minimal, "painted", "xcb"}, pairs);
    const double anketaStart = report::median(collect(startAnketa, &Run::paintedMs));
    const double minimalStart = report::median(collect(startMinimal, &Run::paintedMs));
    report::heading(
        QStringLiteral("Start-up until the setup screen is painted, X display, %1 runs each")
            .arg(pairs));
    report::figure(QStringLiteral("anketa"), anketaStart, QStringLiteral("ms"));
    report::figure(QStringLiteral("minimal program"), minimalStart, QStringLiteral("ms"));
    report::ratio(anketaStart / minimalStart, 1.3);

    // A quarter of the pairs, but at least 3: 61 gives 15, and 8 gives 3.
    const int respondentPairs = qMax(3, pairs / 4);
    const auto [respondents, baseline] =
        alternate({anketa, "respondents=" + QByteArray::number(Respondents), "offscreen"},
                  {minimal, "painted", "offscreen"}, respondentPairs);
    // Pools the respondents of all processes before taking the median: 15 runs of 5 give 75
    // values.
    QList<double> perRespondent;
    for (const Run &run : respondents)
        perRespondent += run.respondentCpuMs;
    const double cpu = report::median(perRespondent);
    // CPU time of the whole minimal process, start-up included, while the respondent figure covers
    // only the answering. Their ratio is therefore printed without a goal.
    const double minimalCpu = report::median(collect(baseline, &Run::cpuMs));
    const double peak = report::median(collect(respondents, &Run::peakMiB));
    const double minimalPeak = report::median(collect(baseline, &Run::peakMiB));
    report::heading(QStringLiteral("Respondents of questionnaire 28 driven offscreen, "
                                   "%1 a process, %2 processes")
                        .arg(Respondents)
                        .arg(respondentPairs));
    report::figure(QStringLiteral("CPU per respondent"), cpu, QStringLiteral("ms"));
    report::figure(QStringLiteral("minimal program, start to painted"), minimalCpu,
                   QStringLiteral("ms CPU"));
    report::ratio(cpu / minimalCpu);
    report::figure(QStringLiteral("peak memory"), peak, QStringLiteral("MiB"));
    report::figure(QStringLiteral("minimal program's peak"), minimalPeak, QStringLiteral("MiB"));
    report::ratio(peak / minimalPeak, 1.2);
    return 0;
}
