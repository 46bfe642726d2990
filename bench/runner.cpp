// The start-up and respondent benchmarks. The program and the minimal
// baseline are started one after the other, alternately, many times, each
// with the probe loaded; the medians are compared. The probe reports the
// time of the first paint on the steady clock that the runner also reads,
// and the CPU time and largest resident set of its process.
//
// usage: bench_runner ANKETA MINIMAL PROBE [PAIRS]
// The start-up runs use the system's own windows: the X display of the
// environment on Linux, Windows' (or Wine's) on Windows, where the probe is
// a Qt plugin in the folder generic/ of a plugin folder.

#include "report.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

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
    QString program;
    QByteArray probeMode;
    QByteArray platform;
};

QString probePath;
QTemporaryDir scratch;

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

[[noreturn]] void failed(const Subject &subject, const QByteArray &why, const QString &log)
{
    std::fprintf(stderr, "%s (%s): %s\n", qPrintable(subject.program),
                 subject.probeMode.constData(), why.constData());
    QFile errors(log);
    if (errors.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "%s\n", errors.readAll().constData());
    std::exit(1);
}

QProcessEnvironment environment(const Subject &subject)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ANKETA_PROBE"), QString::fromLatin1(subject.probeMode));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(subject.platform));
#ifdef Q_OS_WIN
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("anketaprobe"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"),
                       QDir::toNativeSeparators(
                           QFileInfo(probePath).dir().absoluteFilePath(QStringLiteral(".."))));
#else
    environment.insert(QStringLiteral("LD_PRELOAD"), probePath);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       scratch.filePath(QStringLiteral("runtime")));
#endif
    return environment;
}

Run runOnce(const Subject &subject)
{
    // Each run in a working directory of its own, for its result files.
    const QString work = scratch.filePath(QStringLiteral("work"));
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString log = scratch.filePath(QStringLiteral("stderr.txt"));

    QProcess process;
    process.setWorkingDirectory(work);
    process.setProcessEnvironment(environment(subject));
    process.setStandardErrorFile(log);
    const qint64 begin = steadyNanoseconds();
    process.start(subject.program, {});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        failed(subject, "did not end normally", log);

    Run run;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.first() == "painted" && fields.size() == 2)
            run.paintedMs = (fields[1].toLongLong() - begin) / 1e6;
        else if (fields.first() == "respondent" && fields.size() == 2)
            run.respondentCpuMs += fields[1].toLongLong() / 1e6;
        else if (fields.first() == "process" && fields.size() == 3) {
            run.cpuMs = fields[1].toLongLong() / 1e6;
            run.peakMiB = fields[2].toLongLong() / 1024.0;
        }
    }
    if (run.peakMiB == 0)
        failed(subject, "reported no figures", log);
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
    QCoreApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ANKETA MINIMAL PROBE [PAIRS]\n", argv[0]);
        return 2;
    }
    // Absolute: each program starts in a working directory of its own.
    const auto absolute = [](const char *path) {
        return QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath();
    };
    const QString anketa = absolute(argv[1]);
    const QString minimal = absolute(argv[2]);
    probePath = absolute(argv[3]);
    const int pairs = argc > 4 ? std::atoi(argv[4]) : 61;
#ifdef Q_OS_WIN
    const QByteArray windows = "windows";
#else
    const QByteArray windows = "xcb";
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "%s: the start-up runs need an X display\n", argv[0]);
        return 2;
    }
    QDir().mkdir(scratch.filePath(QStringLiteral("runtime")),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif

    const auto [startAnketa, startMinimal] =
        alternate({anketa, "painted", windows}, {minimal, "painted", windows}, pairs);
    const double anketaStart = report::median(collect(startAnketa, &Run::paintedMs));
    const double minimalStart = report::median(collect(startMinimal, &Run::paintedMs));
    report::heading(QStringLiteral("Start-up until the setup screen is painted, %1, %2 runs each")
                        .arg(QString::fromLatin1(windows))
                        .arg(pairs));
    report::figure(QStringLiteral("anketa"), anketaStart, QStringLiteral("ms"));
    report::figure(QStringLiteral("minimal program"), minimalStart, QStringLiteral("ms"));
    report::ratio(anketaStart / minimalStart, 1.05);
    // The CPU time of the same runs, which waits on no other process: the
    // steadier figure on a busy machine.
    const double anketaStartCpu = report::median(collect(startAnketa, &Run::cpuMs));
    const double minimalStartCpu = report::median(collect(startMinimal, &Run::cpuMs));
    report::figure(QStringLiteral("anketa, CPU"), anketaStartCpu, QStringLiteral("ms"));
    report::figure(QStringLiteral("minimal program, CPU"), minimalStartCpu, QStringLiteral("ms"));
    report::ratio(anketaStartCpu / minimalStartCpu);

    const int respondentPairs = qMax(3, pairs / 4);
    const auto [respondents, baseline] =
        alternate({anketa, "respondents=" + QByteArray::number(Respondents), "offscreen"},
                  {minimal, "painted", "offscreen"}, respondentPairs);
    QList<double> perRespondent;
    for (const Run &run : respondents)
        perRespondent += run.respondentCpuMs;
    const double cpu = report::median(perRespondent);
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
