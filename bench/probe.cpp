// Loaded into a Qt Widgets program with LD_PRELOAD, this watches and drives
// the program from inside its own process without changing the program.
// ANKETA_PROBE says what to do:
//   painted        print "painted" and the steady clock's time, in
//                  nanoseconds, at which the first window has been painted and
//                  handed to the window system, then end the process at once;
//   respondents=N  once the setup screen is painted, answer N respondents of
//                  questionnaire 28 through the screens with input events,
//                  printing "respondent" and the CPU time each took, then
//                  press "Выход";
//   collect        once the collector's window is painted, press «Собрать»,
//                  print the summary once the collection has ended, and close
//                  the window.
// Either way it prints, last, "process", the process's CPU time so far in
// nanoseconds and its largest resident set (working set) in kibibytes, as
// the system counts them.

#include "driving.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>

#include <psapi.h> // after windows.h, which it needs
#else
#include <sys/resource.h>
#endif

using namespace driving;

namespace {

// User and system time of the whole process so far.
qint64 cpuNanoseconds()
{
#ifdef Q_OS_WIN
    FILETIME created, exited, system, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &system, &user);
    const auto ticks = [](const FILETIME &time) {
        return qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    return (ticks(system) + ticks(user)) * 100;
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000000
           + (qint64(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000;
#endif
}

qint64 peakKibibytes()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return qint64(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // kibibytes on Linux
#endif
}

void printProcessFigures()
{
    std::printf("process %lld %lld\n", static_cast<long long>(cpuNanoseconds()),
                static_cast<long long>(peakKibibytes()));
    std::fflush(stdout);
}

// Presses the button that moves on; a refusal ends the process, since the
// answers given are meant to pass.
void moveOn(QWidget *questions)
{
    const QPointer<QTimer> refusal = whenModal(QStringLiteral("QMessageBox"), [](QWidget *box) {
        qFatal("an answer was refused: %s", qPrintable(static_cast<QMessageBox *>(box)->text()));
    });
    click(questions, QStringLiteral("NextBut"));
    delete refusal;
}

// One parent of a pupil aged 12: setup, introduction, the 44 statements, a
// closing comment, the confirmation.
void answerRespondent(QWidget *setup, int respondent)
{
    pick(setup, QStringLiteral("YearsBox"), 1);
    whenModal(QStringLiteral("InfoForm"),
              [](QWidget *intro) { click(intro, QStringLiteral("CloseButton")); });
    whenModal(QStringLiteral("AnswersForm"), [respondent](QWidget *questions) {
        for (int item = 1; item <= 44; ++item) {
            tick(questions, (item + respondent) % 5 + 1);
            moveOn(questions);
        }
        whenModal(QStringLiteral("OtvetForm"), [](QWidget *dialog) {
            type(control(dialog, QStringLiteral("OtvetMemo")),
                 QStringLiteral("Спасибо, вопросы понятные"));
            click(dialog, QStringLiteral("Button1"));
        });
        tick(questions, 1);
        whenModal(QStringLiteral("QMessageBox"), pressOk);
        moveOn(questions);
    });
    click(setup, QStringLiteral("Button1"));
}

void runRespondents(QWidget *setup, int count)
{
    pick(setup, QStringLiteral("TerrBox"), 7);
    for (int respondent = 0; respondent < count; ++respondent) {
        const qint64 start = cpuNanoseconds();
        answerRespondent(setup, respondent);
        std::printf("respondent %lld\n", static_cast<long long>(cpuNanoseconds() - start));
    }
    const int files = int(QDir::current().entryList({QStringLiteral("*.dat")}, QDir::Files).size());
    if (files != count)
        qFatal("%d result files for %d respondents", files, count);
    printProcessFigures();
    click(setup, QStringLiteral("Button2"));
}

// The collection of the inputs that the window was started with; any message
// box ends the process, since the inputs given are meant to be collected.
void collectOnce(QWidget *window)
{
    whenModal(QStringLiteral("QMessageBox"), [](QWidget *box) {
        qFatal("the collector said: %s", qPrintable(static_cast<QMessageBox *>(box)->text()));
    });
    click(window, QStringLiteral("collect"));
    // The report can be opened once a collection has written it.
    auto *ended = new QTimer(window);
    QObject::connect(ended, &QTimer::timeout, window, [window, ended] {
        if (!control(window, QStringLiteral("openReport"))->isEnabled())
            return;
        ended->stop();
        const auto *summary =
            static_cast<QPlainTextEdit *>(control(window, QStringLiteral("summary")));
        std::printf("%s\n", qPrintable(summary->toPlainText()));
        printProcessFigures();
        window->close();
    });
    ended->start(20);
}

void reportPainted(QWidget *)
{
    const auto painted = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("painted %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(painted).count()));
    printProcessFigures();
    std::_Exit(0);
}

class Probe final : public QObject
{
public:
    explicit Probe(std::function<void(QWidget *)> act) : m_act(std::move(act)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_window || event->type() != QEvent::Paint || !watched->isWidgetType()
            || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        m_window = static_cast<QWidget *>(watched);
        // The window and its children are painted and flushed in this one
        // pass; the next turn of the event loop comes after it.
        QTimer::singleShot(0, this, [this] { m_act(m_window); });
        return false;
    }

private:
    const std::function<void(QWidget *)> m_act;
    QPointer<QWidget> m_window;
};

void installProbe()
{
    const QByteArray mode = qgetenv("ANKETA_PROBE");
    const QByteArray respondents = QByteArrayLiteral("respondents=");
    const int count = mode.startsWith(respondents) ? mode.mid(respondents.size()).toInt() : 0;
    if (mode == "painted")
        qApp->installEventFilter(new Probe(reportPainted));
    else if (count > 0)
        qApp->installEventFilter(
            new Probe([count](QWidget *setup) { runRespondents(setup, count); }));
    else if (mode == "collect")
        qApp->installEventFilter(new Probe(collectOnce));
    else if (!mode.isEmpty())
        qFatal("ANKETA_PROBE: painted, respondents=N or collect, not %s", mode.constData());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
