// One item transition of the question screen against one full repaint of it:
// "Следующий" pressed on an answered item until the next item is shown with
// its answers restored and painted, alternating with a repaint of the whole
// screen showing that item, then "Предыдущий" (not timed) to go round again.
//
// usage: bench_transition [RUNS]   (on the Qt platform of the environment)

#include "driving.h"
#include "passinganswers.h"
#include "report.h"

#include "freetext/otvetdialog.h"
#include "questionnaire/answersscreen.h"
#include "questionnaire/itemkind.h"
#include "questionnaire/recording.h"
#include "questionnaire/surveysession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstdlib>

using namespace driving;

namespace {

// Counts the paint events that reach the screen's controls.
class PaintCounter final : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

struct Timings
{
    double transitionMs;
    double repaintMs;
};

// The screen restored exactly what the sheet holds for the item on screen.
bool restored(QWidget *screen, const QuestionItem &item)
{
    const ItemAnswers expected = passingAnswers(item);
    for (int k = 1; k <= QuestionItem::OptionCount; ++k) {
        auto *box = screen->findChild<QComboBox *>(QStringLiteral("Answer%1Box").arg(k));
        auto *radio = screen->findChild<QCheckBox *>(QStringLiteral("Answer%1Radio").arg(k));
        if (box->currentIndex() != expected.selected[k - 1]
            || radio->isChecked() != expected.checked[k - 1])
            return false;
    }
    return true;
}

Timings measure(int code, int from, int runs)
{
    SurveySession session;
    session.questionnaireCode = quint8(code);
    session.sheet.start(QDate::currentDate(), code, 1, 7);
    QuestionTable table;
    table.load(code);
    for (int index = 0; index <= from + 1; ++index)
        session.sheet.replaceItem(index + 1, answerLines(index + 1, table.row(index),
                                                         passingAnswers(table.row(index))));

    TOtvetForm freeText;
    TAnswersForm screen(session);
    screen.setFreeTextDialog(&freeText);
    screen.open();
    if (!QTest::qWaitForWindowExposed(&screen))
        qFatal("the question screen was not shown");
    while (session.currentQuestion < from)
        click(&screen, QStringLiteral("NextBut"));

    PaintCounter paints;
    qApp->installEventFilter(&paints);
    QList<double> transitions, repaints;
    QElapsedTimer clock;
    for (int run = -runs / 10; run < runs; ++run) { // the first tenth only warms up
        paints.count = 0;
        clock.start();
        click(&screen, QStringLiteral("NextBut")); // up to the painted screen
        const qint64 transition = clock.nsecsElapsed();
        if (session.currentQuestion != from + 1 || paints.count == 0
            || !restored(&screen, table.row(from + 1)))
            qFatal("item %d was not shown restored and painted", from + 2);

        clock.start();
        screen.repaint();
        const qint64 repaint = clock.nsecsElapsed();

        click(&screen, QStringLiteral("PrevBut"));
        if (run >= 0) {
            transitions += transition / 1e6;
            repaints += repaint / 1e6;
        }
    }
    qApp->removeEventFilter(&paints);
    screen.reject();
    return {report::median(transitions), report::median(repaints)};
}

void print(const QString &what, const Timings &timings)
{
    report::heading(QStringLiteral("%1, %2").arg(what, QGuiApplication::platformName() == u"xcb"
                                                           ? QStringLiteral("X display")
                                                           : QGuiApplication::platformName()));
    report::figure(QStringLiteral("transition"), timings.transitionMs, QStringLiteral("ms"));
    report::figure(QStringLiteral("full repaint of the question screen"), timings.repaintMs,
                   QStringLiteral("ms"));
    report::ratio(timings.transitionMs / timings.repaintMs, 1.0);
}

// Index of the first item of the questionnaire with sixteen options and lists.
int matrixOf(int code)
{
    QuestionTable table;
    table.load(code);
    for (int index = 0; index <= table.lastQuestion(); ++index) {
        if (table.row(index).isKind(itemkind::Matrix) && !table.row(index).option(16).isEmpty())
            return index;
    }
    qFatal("questionnaire %d has no 16-row matrix", code);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 301;
    const int matrix = matrixOf(10);

    print(QStringLiteral("Item transition onto the 16-row matrix of questionnaire 10 "
                         "(item %1 to %2), %3 runs")
              .arg(matrix)
              .arg(matrix + 1)
              .arg(runs),
          measure(10, matrix - 1, runs));
    print(QStringLiteral("Item transition from the 16-row matrix of questionnaire 10 "
                         "(item %1 to %2), %3 runs")
              .arg(matrix + 1)
              .arg(matrix + 2)
              .arg(runs),
          measure(10, matrix, runs));
    print(QStringLiteral("Item transition on questionnaire 28 (item 20 to 21), %1 runs").arg(runs),
          measure(28, 19, runs));
    return 0;
}
