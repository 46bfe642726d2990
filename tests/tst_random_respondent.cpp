/*
 * Drives the question screen with seeded random mouse and keyboard events and checks that screen,
 * answer sheet and result directory agree. Each data row builds one RandomRespondent, whose run()
 * starts a chain of zero timers: step() checks what the previous event did, schedules its
 * successor, then acts on the window that has the input. When a respondent finishes or leaves, the
 * directory is judged and another starts on the same screen until the event budget is spent. The
 * test class sums up kinds and saves for a later slot, so the slots must keep their order.
 */
#include "testsupport.h"
#include "windows1251.h"

#include "questionnaire/itemkind.h"
#include "questionnaire/recording.h"

#include "checks/filecheck.h"
#include "setup/setupcodes.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <QtTest>

#include <array>
#include <deque>

using namespace testsupport;

// A respondent who does anything a person can do with mouse and keyboard on
// the question screen, its message boxes and the free-text dialog, seeded so
// that a failing run can be replayed. After every event the response sheet
// and the result directory are checked against what the program promises.
//
//   ANKETA_RANDOM_SEED=n    replays seed n alone
//   ANKETA_RANDOM_SEEDS=n   runs seeds 1 to n instead of the default set
//   ANKETA_RANDOM_EVENTS=n  events per seed
//   ANKETA_RANDOM_KEEP=dir  keeps a copy of every saved file in dir
class TestRandomRespondent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void randomRespondent_data();
    void randomRespondent();
    // Qt Test runs the slots in the order of declaration. This one reads the totals that
    // randomRespondent() gathers, so it has to stay below it.
    void everyKindPassedItsCheck();
    void spaceHeldAcrossItemsKeepsSingleChoice();

private:
    // These totals build up over the data rows: the kinds found in the questionnaires, the kinds
    // seen past their check, and the files saved under each questionnaire code.
    QSet<QString> m_kindsLoaded;
    QSet<QString> m_kindsPassed;
    QMap<int, int> m_savesPerCode;
    // Set while the data rows are built; true only when neither the seeds nor the number of events
    // were changed through the environment.
    bool m_defaultSeeds = false;
};

namespace {

// ANKETA_RANDOM_KEEP=folder keeps a copy of every saved file there: the
// seeds of the collector's fuzzers are written so.
void keepSaved(const QString &name, const QByteArray &bytes)
{
    // The milliseconds in front of the name keep copies apart when two runs save under the same
    // file name. The folder has to exist already: if the copy cannot be opened, it is skipped and
    // the test goes on.
    const QString folder = qEnvironmentVariable("ANKETA_RANDOM_KEEP");
    if (folder.isEmpty())
        return;
    QFile copy(
        QDir(folder).filePath(QString::number(QDateTime::currentMSecsSinceEpoch()) + "-" + name));
    if (copy.open(QIODevice::WriteOnly))
        copy.write(bytes);
}

// The questionnaires the seeds take in turn: every kind of item is among them.
const QList<int> Codes{10, 28, 13, 16, 19};
constexpr int DefaultSeeds = 10;
constexpr int DefaultEvents = 6000;

// An unset variable and one that does not hold a whole number both give the fallback.
int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// An option row as the respondent sees it, read straight from the item's texts.
struct Row
{
    // Entries is filled for List rows alone and why for FreeText rows alone. Unused is the
    // default, so an empty Row stands for an option without text.
    enum Control { Unused, Tick, FreeText, List };
    Control control = Unused;
    int entries = 0;
    bool why = false;
};

// The order of the tests matters: a free-text option is recognised by its own text before the
// item's choices are looked at, so it stays FreeText whatever the choices are. Otherwise the
// choices "Да|Нет" make a tick box, and other choices make a list with one entry for each part
// between the bars; "1|2|3" gives 3 entries.
Row rowOf(const QuestionItem &item, int k)
{
    const QString &option = item.option(k);
    if (option.isEmpty())
        return {};
    // The five letters of "Текст" and one more character fill positions 0 to 5, so mid(6, 6) reads
    // the six letters after them: "Текст Почему" sets why.
    if (option.contains(QStringLiteral("Текст")))
        return {Row::FreeText, 0, option.mid(6, 6) == QStringLiteral("Почему")};
    if (item.choices == QStringLiteral("Да|Нет"))
        return {Row::Tick};
    return {Row::List, int(item.choices.split(QLatin1Char('|')).size())};
}

// The lines of a result file, each ended by CR LF, or why it holds none.
std::optional<QStringList> parseResultFile(const QByteArray &bytes, QString *why)
{
    // Empty input gives an empty list, not an error. For "a\r\nbc\r\n" the first end is 1 and
    // start becomes 3; the second end is 5 and start becomes 7, which is the size, so the loop
    // stops with two lines.
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0) {
            *why = QStringLiteral("does not end in CR LF");
            return std::nullopt;
        }
        const QByteArray line = bytes.mid(start, end - start);
        // The search above stops at the first CR LF pair, so a CR or LF still inside the line
        // stands alone.
        if (line.contains('\r') || line.contains('\n')) {
            *why = QStringLiteral("has a line broken by a lone CR or LF");
            return std::nullopt;
        }
        QStringDecoder decoder("windows-1251");
        lines += decoder.decode(line);
        start = end + 2;
    }
    return lines;
}

// A filter for the noise of the offscreen platform and of QTest's delivery
// of events that a widget leaves unhandled, as a right click on a button;
// any other warning during a run is a finding.
QStringList *g_warnings = nullptr;
// The handler that was installed before this one. It is called without a test for null, so
// initTestCase() has to store it before messages arrive.
QtMessageHandler g_forward = nullptr;

// Noise is dropped altogether. Everything else is forwarded, and what is neither debug nor info is
// also put on the list of the current run; outside a run g_warnings is null and nothing is
// collected.
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool noise = message.startsWith(QLatin1String("This plugin does not support"))
                       || message.contains(QLatin1String("not accepted by receiving widget"));
    if (noise)
        return;
    if (g_warnings && type != QtDebugMsg && type != QtInfoMsg)
        g_warnings->append(message);
    g_forward(type, context, message);
}

// The run for one seed: a pump of single events, each posted before it acts,
// so that the next event arrives inside any modal window that this one opens.
class RandomRespondent : public QObject
{
public:
    RandomRespondent(quint32 seed, int code, int events)
        : m_random(seed),
          m_code(code),
          m_budget(events),
          m_screen(code)
    {
        // The real message boxes, answered by the respondent's clicks and keys.
        messagebox::setResponder(nullptr);
        // The sheet is started first because restartBookkeeping() copies the four header lines
        // from it.
        startSheet();
        restartBookkeeping();
    }

    QString run()
    {
        // Files already in the directory become the baseline: they have to stay byte for byte the
        // same, and a new name counts as the work of the respondent.
        for (const QString &name : currentFiles())
            m_files.insert(name, contents(name));
        QStringList warnings;
        // The list lives on this stack frame, so the pointer is cleared again as soon as the loop
        // has ended.
        g_warnings = &warnings;
        QTimer::singleShot(0, this, [this] { step(); });
        m_loop.exec();
        g_warnings = nullptr;
        // Warnings count as a failure of their own only when no check failed; they are read after
        // the loop, so they do not stop the run early.
        if (m_failure.isEmpty() && !warnings.isEmpty())
            m_failure = QStringLiteral("warning: ") + warnings.join(QStringLiteral(" | "));
        return m_failure.isEmpty() ? QString()
                                   : m_failure + QStringLiteral("\nlast events:\n") + log();
    }

    QSet<QString> kindsLoaded() const
    {
        QSet<QString> kinds;
        for (int i = 0; i < itemCount(); ++i)
            kinds += table().row(i).kind;
        return kinds;
    }
    QSet<QString> kindsPassed() const { return m_kindsPassed; }
    int saves() const { return m_saves; }

private:
    const QuestionTable &table() const { return m_screen.session.table; }
    // Two ways of counting meet here. The table's rows, current(), m_shownItem and m_passed count
    // from 0, while item(), the lines of the sheet and the messages count from 1. The item on
    // screen is therefore item(current() + 1).
    int itemCount() const { return table().lastQuestion() + 1; }
    const QuestionItem &item(int n) const { return table().row(n - 1); }
    int current() const { return m_screen.session.currentQuestion; }
    TAnswersForm &form() { return m_screen.form; }
    TOtvetForm &dialog() { return m_screen.dialog; }
    const TOtvetForm &dialog() const { return m_screen.dialog; }

    // Gives 0 to limit - 1.
    int bounded(int limit) { return int(m_random.bounded(quint32(limit))); }
    bool chance(int percent) { return bounded(100) < percent; }
    // The list must not be empty, since there would be no valid index. The result refers into the
    // list, so a caller that passes a temporary has to copy it or use it up within the same
    // statement.
    template<typename T>
    const T &any(const QList<T> &list)
    {
        return list.at(bounded(int(list.size())));
    }

    // Index into weights, drawn in proportion to them.
    int weighted(std::initializer_list<int> weights)
    {
        // The weights need not add up to 100. With {30, 20, 10, 5, 35} a draw of 55 becomes 25
        // after the first weight and 5 after the second, which is below 10, so the index is 2. The
        // return after the loop is not reached while the weights are positive.
        int total = 0;
        for (int w : weights)
            total += w;
        int draw = bounded(total);
        int index = 0;
        for (int w : weights) {
            if (draw < w)
                return index;
            draw -= w;
            ++index;
        }
        return index - 1;
    }

    // Keeps the last 40 events, enough to read what led to a failure without printing thousands of
    // lines. The item number is the one on screen when the note is made, which is before the event
    // acts.
    void note(const QString &event)
    {
        m_log.push_back(
            QStringLiteral("#%1 item %2: %3").arg(m_events).arg(current() + 1).arg(event));
        if (m_log.size() > 40)
            m_log.pop_front();
    }
    QString log() const
    {
        QStringList lines(m_log.begin(), m_log.end());
        return lines.join(QLatin1Char('\n'));
    }

    void fail(const QString &what)
    {
        // The first failure is kept, because later ones may merely follow from it. Both texts go
        // into one arg() call, which fills the places in a single pass, so a percent sign with a
        // digit inside the first text is not taken for a place to fill.
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("after event %1: %2\nsheet: %3")
                            .arg(m_events)
                            .arg(what, m_screen.session.sheet.lines().join(QLatin1Char(' ')));
    }

    // Modal windows run their own event loop; one that has just been closed
    // still has to return from it before the next event makes sense.
    int openModalLoops() const
    {
        int loops = 0;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible()
                && (qobject_cast<QMessageBox *>(window) || qobject_cast<TOtvetForm *>(window)))
                ++loops;
        }
        return loops;
    }

    // The timer fires in whichever event loop is innermost at that moment, be it m_loop or the
    // loop of a modal window.
    void schedule()
    {
        QTimer::singleShot(0, this, [this] { step(); });
    }

    // One turn of the pump: wait for closed windows to return, check the previous event, replace a
    // respondent who is gone, wind down at the end, and otherwise act once. The first turn has no
    // event behind it and checks the screen as it was opened.
    void step()
    {
        // Taken on the first turn, when no modal window has opened yet, so it stands for the level
        // of m_loop itself.
        if (m_baseLevel < 0)
            m_baseLevel = QThread::currentThread()->loopLevel();
        // Example: with a base level of 1 and one message box open, level 2 is expected. Once the
        // box is closed but its loop has not returned, the level is still 2 while 1 + 0 is
        // allowed, so this turn only schedules another.
        if (QThread::currentThread()->loopLevel() > m_baseLevel + openModalLoops()) {
            schedule();
            return;
        }
        if (m_failure.isEmpty())
            checkAfterEvent();
        const bool respondentGone = !form().isVisible() && !QApplication::activeModalWidget();
        if (respondentGone) {
            endOfRespondent();
            // With the question screen closed and no modal window left there is nothing to wind
            // down, so the loop can end at once.
            if (!m_failure.isEmpty() || m_events >= m_budget) {
                m_loop.quit();
                return;
            }
            restart();
        }
        if (!m_failure.isEmpty() || m_events >= m_budget) {
            // One window is closed per turn, because a nested loop has to return before the outer
            // one can. m_loop is told to quit when windDown() finds nothing more to close.
            if (!windDown())
                m_loop.quit();
            else
                schedule();
            return;
        }
        if (!ready()) {
            // Counts turns in a row without a usable window, since m_waits goes back to 0 at the
            // next event. The failure does not stop the pump by itself; the next turn sees it and
            // winds down.
            if (++m_waits > 100000)
                fail(QStringLiteral("the window %1 never became active")
                         .arg(nameOf(QApplication::activeModalWidget())));
            schedule();
            return;
        }
        m_waits = 0;
        // This has to come before act(). An event that opens a modal window does not return until
        // that window closes, and with no timer pending nobody would be there to answer it.
        schedule();
        ++m_events;
        // Taken just before the event, because after a move the same controls show another item.
        // followNavigation() compares it with what "Предыдущий" recorded.
        m_linesOnScreen = linesOnScreen();
        act();
    }

    // A person acts on the window that has the keyboard. A window just
    // opened takes a moment to become active, and when a modal window closes
    // the one beneath gets the keyboard back from the window manager, which
    // the offscreen platform lacks.
    static bool ready()
    {
        // An open drop-down list takes the keyboard without being the active window, so it counts
        // as ready.
        if (QApplication::activePopupWidget())
            return true;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || QApplication::activeWindow() == modal)
            return modal != nullptr;
        // Asks for activation and still answers false, so that the next turn can see whether it
        // took effect.
        modal->activateWindow();
        return false;
    }

    // Closes whatever modal window is open; false when none is left.
    bool windDown()
    {
        // The order is that of act(): an open list takes the input before a message box, and a box
        // before the text dialog. The question screen itself is left open, and false then ends the
        // loop.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
            return true;
        }
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Cancel comes first so that a question is not agreed to while winding down; a box
            // without it is closed with Ok.
            QAbstractButton *cancel = box->button(QMessageBox::Cancel);
            QTest::mouseClick(cancel ? cancel : box->button(QMessageBox::Ok), Qt::LeftButton);
            return true;
        }
        if (dialog().isVisible()) {
            dialog().close();
            return true;
        }
        return false;
    }

    // ---- the events ------------------------------------------------------

    void act()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            actOnPopup(popup);
        else if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            actOnMessageBox(box);
        else if (dialog().isVisible())
            actOnDialog();
        else
            actOnQuestionScreen();
    }

    // Where the keyboard's events go: the focus of a drop-down list, or
    // the focus of the active window.
    static QWidget *focusOf(QWidget *window)
    {
        QWidget *focus = window->isWindow() && window == QApplication::activePopupWidget()
                             ? window->focusWidget()
                             : QApplication::focusWidget();
        return focus ? focus : window;
    }

    static QString nameOf(QWidget *widget)
    {
        return widget->objectName().isEmpty()
                   ? QString::fromLatin1(widget->metaObject()->className())
                   : widget->objectName();
    }

    void key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = focusOf(window);
        // Noted before the key is sent: if the key opens a message box, keyClick() returns only
        // after the box is answered, and the events inside the box would stand ahead of their
        // cause in the log.
        note(QStringLiteral("key %1 to %2")
                 .arg(QKeySequence(key | modifiers).toString(), nameOf(target)));
        QTest::keyClick(target, key, modifiers);
    }

    // A key of the keyboard that any screen may get: letters, digits and
    // the keys that move or open things.
    void anyKey(QWidget *window)
    {
        static const QList<Qt::Key> keys{Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Return,
                                         Qt::Key_Enter, Qt::Key_Up,      Qt::Key_Down,
                                         Qt::Key_Left,  Qt::Key_Right,   Qt::Key_Home,
                                         Qt::Key_End,   Qt::Key_Escape,  Qt::Key_F4,
                                         Qt::Key_Space};
        // One event in five types a character; of the others, one in twenty holds Alt, which turns
        // some of these keys into shortcuts.
        if (chance(20)) {
            const QString letter = any(QStringList{"а", "в", "д", "1", "2", "x", "я", "Н"});
            QWidget *target = focusOf(window);
            note(QStringLiteral("letter %1 to %2").arg(letter, nameOf(target)));
            typeText(target, letter);
            return;
        }
        key(window, any(keys), chance(5) ? Qt::AltModifier : Qt::NoModifier);
    }

    // Gives row numbers counted from 1. Both casts are needed because QCheckBox and QComboBox
    // pointers have no common type for the conditional operator.
    QList<int> visibleRows(bool checkBoxes) const
    {
        QList<int> rows;
        for (int n = 1; n <= TAnswersForm::RowCount; ++n) {
            QWidget *control = checkBoxes ? static_cast<QWidget *>(m_screen.radio(n))
                                          : static_cast<QWidget *>(m_screen.box(n));
            if (control->isVisible())
                rows += n;
        }
        return rows;
    }

    void actOnQuestionScreen()
    {
        // The weights add up to 807, so "Выход" and the close box come up about once in 807 draws
        // each. Raising them would end respondents before they can reach the last item, and with
        // that cost saved files.
        switch (weighted({250, 220, 150, 25, 1, 1, 150, 10})) {
        case 0:
            clickCheckBoxRow();
            break;
        case 1:
            openDropDown();
            break;
        case 2:
            note(QStringLiteral("click Следующий"));
            m_screen.click("NextBut");
            break;
        case 3:
            note(QStringLiteral("click Предыдущий"));
            // Set before the click so that the next check finds it, even if that check runs inside
            // a message box the click has opened. On the first item there is nothing to step back
            // to, so nothing is expected.
            m_stepBack = current() > 0;
            m_screen.click("PrevBut");
            break;
        case 4:
            note(QStringLiteral("click Выход"));
            m_screen.click("ExitBut");
            break;
        case 5:
            note(QStringLiteral("close box of the question screen"));
            form().close();
            break;
        case 6:
            questionScreenKey();
            break;
        default: {
            // The text of a row or the question takes no clicks.
            QWidget *label = form().findChild<QLabel *>(
                chance(50) ? QStringLiteral("AnswerLabel")
                           : QStringLiteral("Answer%1").arg(1 + bounded(16)));
            note(QStringLiteral("click on %1").arg(nameOf(label)));
            QTest::mouseClick(label, Qt::LeftButton);
        }
        }
    }

    void clickCheckBoxRow()
    {
        const QList<int> rows = visibleRows(true);
        if (rows.isEmpty())
            return;
        const int n = any(rows);
        QCheckBox *box = m_screen.radio(n);
        // Should this event open the text dialog, followDialog() takes this row as the one that
        // opened it.
        m_lastBox = n;
        const Qt::MouseButton button =
            QList<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}.at(
                weighted({80, 10, 10}));
        const QString name = QStringLiteral("%1 %2").arg(button == Qt::LeftButton    ? "left"
                                                         : button == Qt::RightButton ? "right"
                                                                                     : "middle",
                                                         nameOf(box));
        switch (weighted({85, 10, 5})) {
        case 0:
            note(QStringLiteral("click ") + name);
            clickCheckBox(box, button);
            break;
        case 1:
            // Pressed on the box, released beside it.
            note(QStringLiteral("press on and release beside ") + name);
            QTest::mousePress(box, button, Qt::NoModifier, QPoint(8, 8));
            QTest::mouseRelease(box, button, Qt::NoModifier, QPoint(40, 8));
            break;
        default:
            // A release whose press went elsewhere, as the press that closed a list.
            note(QStringLiteral("release alone on ") + name);
            QTest::mouseRelease(box, button, Qt::NoModifier, QPoint(8, 8));
        }
    }

    // Opens a list with the mouse; on kinds "3" and "4" a respondent mostly
    // goes for a list still empty and, for ranks, a rank not yet given.
    void openDropDown()
    {
        QList<int> rows = visibleRows(false);
        if (rows.isEmpty())
            return;
        const QuestionItem &shown = item(current() + 1);
        if (shown.isKind(itemkind::Matrix) || shown.isKind(itemkind::Ranking)) {
            // A matrix or ranking passes only when all its lists are filled. Seven times in ten
            // the choice is narrowed to lists still empty; without this, random clicks would keep
            // changing filled ones and seldom complete an item.
            QList<int> empty;
            for (int n : rows) {
                if (m_screen.box(n)->currentIndex() < 0)
                    empty += n;
            }
            if (!empty.isEmpty() && chance(70))
                rows = empty;
        }
        const int n = any(rows);
        QComboBox *box = m_screen.box(n);
        m_wanted = bounded(box->count());
        if (shown.isKind(itemkind::Ranking) && chance(80)) {
            QList<int> free;
            for (int entry = 0; entry < box->count(); ++entry) {
                bool given = false;
                for (int other : rows)
                    given = given || (other != n && m_screen.box(other)->currentIndex() == entry);
                if (!given)
                    free += entry;
            }
            if (!free.isEmpty())
                m_wanted = any(free);
        }
        // The popup widget does not tell which box it belongs to, so the box is remembered for the
        // events that follow while its list is open.
        m_popupBox = box;
        note(QStringLiteral("click %1 (aiming at entry %2)").arg(nameOf(box)).arg(m_wanted + 1));
        QTest::mouseClick(box, Qt::LeftButton);
    }

    void questionScreenKey()
    {
        QWidget *target = focusOf(&form());
        auto *box = qobject_cast<QCheckBox *>(target);
        if (box) {
            // The row number is what remains between the first six and the last five characters of
            // the object name: "abcdef12ghijk" gives 12. Renaming the check boxes would break
            // this.
            m_lastBox = target->objectName().mid(6).chopped(5).toInt();
            // Space goes down and comes up as separate events; an event may
            // come between them.
            const int way = weighted({60, 8, 8});
            if (way == 1) {
                note(QStringLiteral("Space down on ") + nameOf(box));
                QTest::keyPress(box, Qt::Key_Space);
                return;
            }
            if (way == 2) {
                note(QStringLiteral("Space up on ") + nameOf(box));
                QTest::keyRelease(box, Qt::Key_Space);
                return;
            }
            if (way == 0 && chance(60)) {
                note(QStringLiteral("Space on ") + nameOf(box));
                QTest::keyClick(box, Qt::Key_Space);
                return;
            }
        }
        anyKey(&form());
    }

    void actOnPopup(QWidget *popup)
    {
        QComboBox *box = m_popupBox;
        // m_popupBox is set only by openDropDown(). A list opened by a key such as F4 on another
        // box therefore counts as unknown here and is closed with Escape.
        if (!box || !box->view()->isVisible()) {
            note(QStringLiteral("Escape on an unknown popup"));
            QTest::keyClick(focusOf(popup), Qt::Key_Escape);
            return;
        }
        if (m_wanted >= 0 && chance(70)) {
            clickEntry(box, m_wanted);
            return;
        }
        switch (weighted({30, 20, 10, 5, 35})) {
        case 0:
            clickEntry(box, bounded(box->count()));
            break;
        case 1:
            key(popup, chance(50) ? Qt::Key_Down : Qt::Key_Up);
            break;
        case 2:
            key(popup, any(QList<Qt::Key>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}));
            break;
        case 3:
            note(QStringLiteral("press outside the list"));
            QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
            break;
        default:
            anyKey(popup);
        }
    }

    // The mouse goes over the entry, then clicks it.
    void clickEntry(QComboBox *box, int entry)
    {
        QAbstractItemView *view = box->view();
        const QModelIndex index = view->model()->index(entry, 0);
        // The entry is scrolled into view first, since otherwise its rectangle could lie outside
        // the visible part. visualRect() is in viewport coordinates, which is why the events go to
        // the viewport and not to the view.
        view->scrollTo(index);
        const QPoint point = view->visualRect(index).center();
        note(QStringLiteral("click entry %1 of %2").arg(entry + 1).arg(nameOf(box)));
        QMouseEvent move(QEvent::MouseMove, point, view->viewport()->mapToGlobal(point),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        // The aim is used up. Should the list still be open, actOnPopup() goes on with its
        // weighted choices.
        m_wanted = -1;
    }

    void actOnMessageBox(QMessageBox *box)
    {
        switch (weighted({40, 35, 5, 5, 5, 5, 5})) {
        case 0:
            note(QStringLiteral("click ОК of \"%1\"").arg(box->text()));
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            break;
        case 1:
            // On a box without Cancel this draw does nothing and simply uses up one event.
            if (QAbstractButton *cancel = box->button(QMessageBox::Cancel)) {
                note(QStringLiteral("click Отмена of \"%1\"").arg(box->text()));
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
            break;
        case 2:
            note(QStringLiteral("close box of \"%1\"").arg(box->text()));
            box->close();
            break;
        case 3:
            key(box, Qt::Key_Return);
            break;
        case 4:
            key(box, Qt::Key_Escape);
            break;
        case 5:
            key(box, Qt::Key_Space);
            break;
        default:
            anyKey(box);
        }
    }

    QString randomText(bool withLineBreaks)
    {
        // The pieces are mixed on purpose: commas and bars, which also separate fields and
        // choices, letters that windows-1251 has, and characters it lacks such as "α", "中" and the
        // emoji. The length counts pieces, not characters, so one text has 1 to 8 pieces.
        static const QStringList pieces{"а",  "Б",          "ё",  "Ж",  "щ",  "Я",       "z", "Q",
                                        "7",  ",",          "|",  " ",  "№",  "€",       "α", "ß",
                                        "中", "\U0001F600", "\t", ", ", "||", "Кемерово"};
        // Line breaks occur in pasted text alone. U+2029 is the paragraph separator, which a text
        // box may treat as a break as well.
        static const QStringList breaks{"\n", "\r\n", "\r", QString(QChar(0x2029))};
        QString text;
        const int length = 1 + bounded(8);
        for (int i = 0; i < length; ++i)
            text += withLineBreaks && chance(30) ? any(breaks) : any(pieces);
        return text;
    }

    void actOnDialog()
    {
        QWidget *target = focusOf(&dialog());
        switch (weighted({35, 5, 6, 6, 4, 4, 10, 4, 5, 3, 3, 3, 2})) {
        case 0: {
            const QString text = randomText(false);
            note(QStringLiteral("type \"%1\" to %2").arg(text, nameOf(target)));
            typeText(target, text);
            break;
        }
        case 1:
            key(&dialog(), Qt::Key_Return);
            break;
        case 2: {
            const QString text = randomText(true);
            // The breaks are spelled out in a copy for the log, so that one event stays on one
            // line; the clipboard gets the text unchanged.
            note(QStringLiteral("paste \"%1\" into %2")
                     .arg(QString(text).replace('\n', "\\n").replace('\r', "\\r"), nameOf(target)));
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
            break;
        }
        case 3:
            key(&dialog(), Qt::Key_Backspace);
            break;
        case 4:
            key(&dialog(), any(QList<Qt::Key>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                                              Qt::Key_End, Qt::Key_Delete}));
            break;
        case 5:
            key(&dialog(), chance(70) ? Qt::Key_Tab : Qt::Key_Backtab);
            break;
        case 6:
            note(QStringLiteral("click Сохранить"));
            // Recorded before the click, because followDialog() judges in a later turn what the
            // button left behind.
            m_dialogExit = Save;
            QTest::mouseClick(dialog().findChild<QPushButton *>(QStringLiteral("Button1")),
                              Qt::LeftButton);
            break;
        case 7:
            note(QStringLiteral("click Отмена"));
            m_dialogExit = Cancel;
            QTest::mouseClick(dialog().findChild<QPushButton *>(QStringLiteral("Button2")),
                              Qt::LeftButton);
            break;
        case 8:
            note(QStringLiteral("close box of the dialog"));
            m_dialogExit = Close;
            dialog().close();
            break;
        case 9:
            // Space presses the focused button, so it has to count as that button. Return and
            // Escape set no exit, and followDialog() then compares just the tick with the text.
            if (target->objectName() == QLatin1String("Button1"))
                m_dialogExit = Save;
            else if (target->objectName() == QLatin1String("Button2"))
                m_dialogExit = Cancel;
            key(&dialog(), Qt::Key_Space);
            break;
        case 10:
            key(&dialog(), Qt::Key_Escape);
            break;
        case 11:
            note(QStringLiteral("click in the text box"));
            QTest::mouseClick(dialog().findChild<QPlainTextEdit *>(QStringLiteral("OtvetMemo")),
                              Qt::LeftButton);
            break;
        default:
            key(&dialog(), Qt::Key_A, Qt::ControlModifier);
        }
    }

    // ---- the checks ------------------------------------------------------

    void checkAfterEvent()
    {
        // "Предыдущий" past the first item always steps back, with no message.
        if (std::exchange(m_stepBack, false) && current() != m_shownItem - 1)
            return fail(QStringLiteral("\"Предыдущий\" stayed on item %1%2")
                            .arg(m_shownItem + 1)
                            .arg(QApplication::activeModalWidget() != &form()
                                     ? QStringLiteral(" with a message")
                                     : QString()));
        // Comes after the test above, which needs the old m_shownItem; this call overwrites it.
        const bool moved = followNavigation();
        if (const QString problem = checkSheet(); !problem.isEmpty())
            return fail(problem);
        // Controls and sheet are compared right after a move alone, since later clicks may change
        // the controls before the item is recorded again.
        if (moved) {
            if (const QString problem = checkRestored(); !problem.isEmpty())
                return fail(problem);
        }
        followDialog();
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Asked to save: the last item has passed its check and is recorded.
            if (box->text() == QStringLiteral("Сохранить ответы и выйти?"))
                markPassed(itemCount() - 1, true);
        }
        // Tested while the screen is open; once it has closed, endOfRespondent() judges the files.
        // A QMap gives its keys in ascending order, so the comparison relies on files() listing
        // names in that order too.
        if (form().isVisible() && currentFiles() != m_files.keys())
            fail(QStringLiteral("the directory changed while the questionnaire was open: ")
                 + currentFiles().join(QLatin1Char(' ')));
    }

    void markPassed(int index, bool passed)
    {
        // Going back withdraws the mark of an item, but its kind stays in m_kindsPassed, which
        // records what was reached at least once.
        m_passed[index] = passed;
        if (passed)
            m_kindsPassed += table().row(index).kind;
    }

    // The lines that the item on screen, as it stands, would be recorded as.
    QStringList linesOnScreen() const
    {
        // Rows count from 1 and the arrays from 0. There is one free text for the whole item,
        // because all its free-text options share the dialog.
        ItemAnswers answers;
        for (int k = 1; k <= TAnswersForm::RowCount; ++k) {
            answers.checked[k - 1] = m_screen.radio(k)->isChecked();
            answers.selected[k - 1] = m_screen.box(k)->currentIndex();
        }
        answers.freeText = dialog().text();
        return answerLines(current() + 1, item(current() + 1), answers);
    }

    // "Следующий" moves on only past an item that passed its check, and
    // "Предыдущий" records the item it leaves as it stood, unchecked; true
    // after a move.
    bool followNavigation()
    {
        if (current() == m_shownItem)
            return false;
        if (current() == m_shownItem + 1) {
            markPassed(m_shownItem, true);
        } else if (current() == m_shownItem - 1) {
            markPassed(m_shownItem, false);
            // The sheet counts items from 1, so this is the item just left. m_linesOnScreen still
            // holds it as it was before the click.
            const QStringList recorded = m_screen.session.sheet.itemLines(m_shownItem + 1);
            if (recorded != m_linesOnScreen)
                fail(QStringLiteral("\"Предыдущий\" recorded item %1 as %2, not as it stood: %3")
                         .arg(m_shownItem + 1)
                         .arg(recorded.join(QLatin1Char(' ')),
                              m_linesOnScreen.join(QLatin1Char(' '))));
        } else
            fail(QStringLiteral("moved from item %1 to item %2")
                     .arg(m_shownItem + 1)
                     .arg(current() + 1));
        m_shownItem = current();
        return true;
    }

    // After the dialog has closed, the box that opened it is ticked exactly
    // when the text box holds text; "Сохранить" leaves one line, "Отмена" none.
    void followDialog()
    {
        if (dialog().isVisible()) {
            // The first turn that sees the dialog open remembers which box opened it and clears
            // the exit left from an earlier dialog. The checks below run once, on the first turn
            // that finds it closed.
            if (!m_dialogOpen) {
                m_dialogOpen = true;
                m_dialogOpener = m_lastBox;
                m_dialogExit = Unknown;
            }
            return;
        }
        if (!m_dialogOpen)
            return;
        m_dialogOpen = false;
        const QString text = dialog().text();
        if (m_dialogExit == Save && text.contains(QLatin1Char('\n')))
            return fail(QStringLiteral("\"Сохранить\" left line breaks in the text"));
        if (m_dialogExit == Cancel && !text.isEmpty())
            return fail(QStringLiteral("\"Отмена\" left the text \"%1\"").arg(text));
        QCheckBox *opener = m_screen.radio(m_dialogOpener);
        // Fails in both wrong cases: ticked with an empty text, and not ticked although there is
        // text.
        if (opener->isChecked() == text.isEmpty())
            fail(QStringLiteral("after the dialog %1 is %2 with the text \"%3\"")
                     .arg(nameOf(opener), opener->isChecked() ? "ticked" : "not ticked", text));
    }

    // Every move shows the new item exactly as the sheet holds it.
    QString checkRestored() const
    {
        const int n = current() + 1;
        const QuestionItem &shown = item(n);
        QMap<int, QString> values;
        // A line reads item, option, value. For "12,3,a,b" the key is 3 and the value "a,b": the
        // last section runs to the end of the line, so commas typed by the respondent survive.
        for (const QString &line : m_screen.session.sheet.itemLines(n))
            values.insert(line.section(QLatin1Char(','), 1, 1).toInt(),
                          line.section(QLatin1Char(','), 2));
        for (int k = 1; k <= TAnswersForm::RowCount; ++k) {
            const Row row = rowOf(shown, k);
            const bool ticked = m_screen.radio(k)->isChecked();
            const int entry = m_screen.box(k)->currentIndex();
            const bool listed = values.contains(k);
            if (row.control == Row::List) {
                // The sheet counts entries from 1 and the box from 0, with -1 for no choice: a
                // value of 4 expects index 3, and a missing line expects -1.
                const int expected = listed ? values.value(k).toInt() - 1 : -1;
                if (entry != expected || ticked)
                    return QStringLiteral("item %1 row %2 shows entry %3, the sheet %4")
                        .arg(n)
                        .arg(k)
                        .arg(entry + 1)
                        .arg(expected + 1);
            } else if (ticked != listed || entry != -1) {
                return QStringLiteral("item %1 row %2 is %3, the sheet %4")
                    .arg(n)
                    .arg(k)
                    .arg(ticked ? "ticked" : "clear", listed ? "has a line" : "has none");
            }
            if (row.control == Row::FreeText && listed && dialog().text() != values.value(k))
                return QStringLiteral("item %1 restores the text \"%2\" for \"%3\"")
                    .arg(n)
                    .arg(dialog().text(), values.value(k));
        }
        return QString();
    }

    // The grammar of every answer line and what the kinds allow.
    QString checkSheet() const
    {
        // The dot also matches line breaks, so a value with a break in it gets past the grammar
        // and is reported as a wrong value of its row.
        static const QRegularExpression grammar(QStringLiteral(
                                                    "^([1-9][0-9]?),([1-9][0-9]?),(.*)$"),
                                                QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression number(QStringLiteral("^[1-9][0-9]*$"));
        const QStringList &lines = m_screen.session.sheet.lines();
        if (lines.mid(0, 4) != m_header)
            return QStringLiteral("the header reads ") + lines.mid(0, 4).join(QLatin1Char(' '));

        QMap<int, QList<QPair<int, QString>>> items;
        QSet<int> finished;
        int previous = 0;
        for (qsizetype i = 4; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            const QRegularExpressionMatch match = grammar.match(line);
            if (!match.hasMatch())
                return QStringLiteral("line \"%1\" is not n,k,v").arg(line);
            const int n = match.captured(1).toInt();
            const int k = match.captured(2).toInt();
            const QString v = match.captured(3);
            if (n > itemCount() || k > QuestionItem::OptionCount)
                return QStringLiteral("line \"%1\" names no option of the questionnaire").arg(line);
            const Row row = rowOf(item(n), k);
            bool valueFits = false;
            switch (row.control) {
            case Row::Unused:
                return QStringLiteral("line \"%1\" names a row that item %2 does not use")
                    .arg(line)
                    .arg(n);
            case Row::Tick:
                valueFits = v == QLatin1String("1");
                break;
            case Row::FreeText:
                valueFits = !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r'));
                break;
            case Row::List:
                valueFits = number.match(v).hasMatch() && v.toInt() <= row.entries;
                break;
            }
            if (!valueFits)
                return QStringLiteral("line \"%1\" has a value its row cannot have").arg(line);
            // Lines of one item must follow each other, with rising option numbers, which also
            // rules out a repeated option. For items 3, 5, 3 the step to 5 puts 3 into finished,
            // and the second 3 is then reported. The order of the items themselves is tested on
            // the saved file.
            if (n != previous) {
                if (finished.contains(n))
                    return QStringLiteral("the lines of item %1 do not stand together").arg(n);
                finished += previous;
                previous = n;
            } else if (k <= items[n].last().first) {
                return QStringLiteral("the lines of item %1 are not in option order").arg(n);
            }
            items[n].append({k, v});
        }
        // Items without lines are checked too, with an empty list, since otherwise one that passed
        // unanswered would go unnoticed. For item 1 the item before is 0, which has no lines.
        for (int n = 1; n <= itemCount(); ++n) {
            if (const QString problem = checkKind(n, items.value(n), items.contains(n - 1));
                !problem.isEmpty())
                return QStringLiteral("item %1 (kind %2): %3").arg(n).arg(item(n).kind, problem);
        }
        return QString();
    }

    QString checkKind(int n, const QList<QPair<int, QString>> &lines, bool itemBeforeAnswered) const
    {
        const QuestionItem &it = item(n);
        QSet<QString> freeTexts;
        // Counts options other than a "Почему" text, which may stand beside the one choice of a
        // single-choice item.
        int plain = 0;
        for (const auto &[k, v] : lines) {
            const Row row = rowOf(it, k);
            if (row.control == Row::FreeText)
                freeTexts += v;
            if (!row.why)
                ++plain;
        }
        if (freeTexts.size() > 1)
            return QStringLiteral("its free-text options hold different texts");
        if (it.isKind(itemkind::SingleChoice) && plain > 1)
            return QStringLiteral("%1 options are ticked on a single-choice item").arg(plain);
        // The rules above hold at any time. Those below are promised only for an item that passed
        // its check, as "Предыдущий" may record an unfinished one.
        if (!m_passed[n - 1])
            return QString();

        const bool firstOfPair = item(n + 1).isKind(itemkind::SecondPart);
        const bool needsAnswer =
            it.isKind(itemkind::SingleChoice) || it.isKind(itemkind::MultipleChoice)
            || it.isKind(itemkind::SecondPart) || it.isKind(itemkind::ExclusiveFirst)
            || it.isKind(itemkind::AtMostThree);
        if (needsAnswer && lines.isEmpty()) {
            // A pair needs an answer in one of its two items. The first may be empty, because the
            // second is then refused without an answer; the second may be empty if the item before
            // it has lines. With both empty, the second item is reported.
            if (!(firstOfPair || (it.isKind(itemkind::SecondPart) && itemBeforeAnswered)))
                return QStringLiteral("it passed its check without an answer");
        }
        // checkSheet() has already made sure that the options rise, so looking at the first line
        // is enough to find option 1.
        if (it.isKind(itemkind::ExclusiveFirst) && !lines.isEmpty() && lines.first().first == 1
            && lines.size() > 1)
            return QStringLiteral("it passed with the first option and another");
        if (it.isKind(itemkind::AtMostThree) && lines.size() > 3)
            return QStringLiteral("it passed with %1 options").arg(lines.size());
        if (it.isKind(itemkind::Matrix) || it.isKind(itemkind::Ranking)) {
            QSet<int> listed;
            QSet<QString> ranks;
            for (const auto &[k, v] : lines) {
                if (rowOf(it, k).control == Row::List) {
                    listed += k;
                    ranks += v;
                }
            }
            for (int k = 1; k <= QuestionItem::OptionCount; ++k) {
                if (rowOf(it, k).control == Row::List && !listed.contains(k))
                    return QStringLiteral("it passed with list %1 empty").arg(k);
            }
            // Three lists with the values 1, 2, 2 give two ranks for three rows. Comparing them as
            // text is sound because checkSheet() admits no leading zeros.
            if (it.isKind(itemkind::Ranking) && ranks.size() != listed.size())
                return QStringLiteral("it passed with a rank given twice");
        }
        return QString();
    }

    QStringList currentFiles() const { return m_screen.workplace.files(); }
    QByteArray contents(const QString &name) const { return m_screen.workplace.contents(name); }

    // A finished respondent leaves one new file that holds exactly the sheet;
    // one who left leaves none; earlier files stay as they were.
    void endOfRespondent()
    {
        static const QRegularExpression resultName(QStringLiteral("^[0-9]{8}\\.dat$"));
        QStringList added;
        for (const QString &name : currentFiles()) {
            if (!m_files.contains(name))
                added += name;
        }
        for (auto file = m_files.cbegin(); file != m_files.cend(); ++file) {
            if (contents(file.key()) != file.value())
                return fail(QStringLiteral("the earlier file %1 changed").arg(file.key()));
        }
        // The result of the closed screen tells finishing from leaving. Someone who left must not
        // have added a file, and what they had answered is not looked at.
        const bool saved = form().result() == QDialog::Accepted;
        if (!saved) {
            if (!added.isEmpty())
                fail(QStringLiteral("leaving the questionnaire left files ")
                     + added.join(QLatin1Char(' ')));
            return;
        }
        if (added.size() != 1 || !resultName.match(added.first()).hasMatch())
            return fail(QStringLiteral("finishing left the files ") + added.join(QLatin1Char(' ')));
        for (int index = 0; index < itemCount(); ++index) {
            if (!m_passed[index])
                return fail(
                    QStringLiteral("saved while item %1 had not passed its check").arg(index + 1));
        }
        const QByteArray bytes = contents(added.first());
        QString why;
        const std::optional<QStringList> parsed = parseResultFile(bytes, &why);
        if (!parsed)
            return fail(QStringLiteral("the file %1 %2").arg(added.first(), why));
        QStringList expected;
        // The sheet may hold characters that the file's encoding lacks, so the expected lines go
        // through windows1251::kept() before they are compared with the decoded file.
        for (const QString &line : m_screen.session.sheet.lines())
            expected += windows1251::kept(line);
        if (*parsed != expected)
            return fail(QStringLiteral("the file %1 reads\n%2\ninstead of\n%3")
                            .arg(added.first(), parsed->join(QLatin1Char('\n')),
                                 expected.join(QLatin1Char('\n'))));
        // checkSheet() lets items stand in any order as long as their lines are together; in the
        // file the item numbers must not fall.
        int lastItem = 0;
        for (const QString &line : parsed->mid(4)) {
            const int n = line.section(QLatin1Char(','), 0, 0).toInt();
            if (n < lastItem)
                return fail(QStringLiteral("the file %1 lists item %2 after item %3")
                                .arg(added.first())
                                .arg(n)
                                .arg(lastItem));
            lastItem = n;
        }
        // Static, so the codebook is loaded once and then serves all seeds of the process.
        static const collect::Codebook codebook = collect::Codebook::load();
        collect::CheckedFile checked;
        collect::checkFile(bytes, codebook, checked);
        if (checked.status != collect::Status::Accepted) {
            QStringList findings;
            for (const collect::Finding &finding : checked.findings)
                findings += QStringLiteral("line %1: %2").arg(finding.line).arg(finding.text);
            return fail(QStringLiteral("the collector finds in %1\n%2")
                            .arg(added.first(), findings.join(QLatin1Char('\n'))));
        }
        // The new file joins the baseline. Without this, the next respondent's first check would
        // report it as a change of the directory.
        m_files.insert(added.first(), bytes);
        ++m_saves;
        keepSaved(added.first(), bytes);
    }

    void restart()
    {
        startSheet();
        restartBookkeeping();
        note(QStringLiteral("a new respondent"));
        form().open();
    }

    // A header the setup screen could have written: the questionnaire's
    // first age group, the first territory.
    void startSheet()
    {
        m_screen.session.sheet.start(m_screen.session.workplace.today(), m_code,
                                     setup::ageGroups(m_code).first().code, 0);
    }

    // Resets what belongs to one respondent. The files, saves, kinds and the event count belong to
    // the whole run and are kept. m_shownItem = 0 relies on the screen opening on the first item.
    void restartBookkeeping()
    {
        m_header = m_screen.session.sheet.lines().mid(0, 4);
        m_passed.fill(false);
        m_shownItem = 0;
        m_dialogOpen = false;
    }

    // followDialog() tests for Save and Cancel. Close and Unknown promise nothing beyond the tick
    // matching the text.
    enum DialogExit { Unknown, Save, Cancel, Close };

    // The single source of chance in a run, so a seed replays the same choices. Adding, removing
    // or reordering a draw anywhere in this class changes what all seeds do from that point on.
    QRandomGenerator m_random;
    const int m_code;
    const int m_budget;
    QuestionScreen m_screen;
    QEventLoop m_loop;
    int m_baseLevel = -1;
    int m_events = 0;
    int m_waits = 0;
    QString m_failure;
    std::deque<QString> m_log;

    QStringList m_header;
    std::array<bool, QuestionTable::RowCount> m_passed{};
    int m_shownItem = 0;
    QStringList m_linesOnScreen;
    // Good for one check: checkAfterEvent() clears it as it reads it.
    bool m_stepBack = false;
    QMap<QString, QByteArray> m_files;
    int m_saves = 0;
    QSet<QString> m_kindsPassed;

    int m_lastBox = 1;
    bool m_dialogOpen = false;
    int m_dialogOpener = 1;
    DialogExit m_dialogExit = Unknown;
    QPointer<QComboBox> m_popupBox;
    // Index of the entry aimed at in the open list, counted from 0; -1 when there is no aim.
    int m_wanted = -1;
};

} // namespace

void TestRandomRespondent::initTestCase()
{
    g_forward = qInstallMessageHandler(collectWarnings);
}

void TestRandomRespondent::cleanupTestCase()
{
    qInstallMessageHandler(g_forward);
}

void TestRandomRespondent::randomRespondent_data()
{
    QTest::addColumn<quint32>("seed");
    const int replay = environmentNumber("ANKETA_RANDOM_SEED", 0);
    const int seeds = environmentNumber("ANKETA_RANDOM_SEEDS", DefaultSeeds);
    // A changed number of events clears this too, since a shorter run may not reach every kind of
    // item.
    m_defaultSeeds = replay == 0 && qEnvironmentVariableIsEmpty("ANKETA_RANDOM_SEEDS")
                     && qEnvironmentVariableIsEmpty("ANKETA_RANDOM_EVENTS");
    // 0 stands for "not set", so seed 0 cannot be replayed this way.
    if (replay != 0) {
        QTest::addRow("seed %d", replay) << quint32(replay);
        return;
    }
    for (int seed = 1; seed <= seeds; ++seed)
        QTest::addRow("seed %d", seed) << quint32(seed);
}

void TestRandomRespondent::randomRespondent()
{
    QFETCH(quint32, seed);
    // Seeds 1 to 5 take 28, 13, 16, 19 and 10, so the ten default seeds run each questionnaire
    // twice. Fewer than five seeds in a row leave some code out.
    const int code = Codes.at(int(seed % Codes.size()));
    const int events = environmentNumber("ANKETA_RANDOM_EVENTS", DefaultEvents);

    RandomRespondent respondent(seed, code, events);
    const QString failure = respondent.run();

    // The totals are added before the failure is reported, because QFAIL returns from this
    // function.
    m_kindsLoaded += respondent.kindsLoaded();
    m_kindsPassed += respondent.kindsPassed();
    m_savesPerCode[code] += respondent.saves();
    if (!failure.isEmpty()) {
        QFAIL(qPrintable(
            QStringLiteral(
                "questionnaire %1, %2\nreplay: ANKETA_RANDOM_SEED=%3 ANKETA_RANDOM_EVENTS=%4")
                .arg(code)
                .arg(failure)
                .arg(seed)
                .arg(events)));
    }
}

// The default seeds are worth their time only when they reach every kind of
// item past its check and finish questionnaires of every code.
void TestRandomRespondent::everyKindPassedItsCheck()
{
    if (!m_defaultSeeds)
        QSKIP("only the default seeds promise this");
    QCOMPARE(m_kindsPassed, m_kindsLoaded);
    for (int code : Codes)
        QVERIFY2(m_savesPerCode.value(code) > 0,
                 qPrintable(QStringLiteral("no respondent finished questionnaire %1").arg(code)));
}

// One order of events pinned down: Space goes down on a multiple-choice
// item, Enter moves on to a single-choice item whose answer is restored, and
// Space comes up there. The box toggles on the release, past the reaction
// that keeps a single choice single.
void TestRandomRespondent::spaceHeldAcrossItemsKeepsSingleChoice()
{
    QuestionScreen screen(10);
    QVERIFY(screen.goTo(10));
    QCOMPARE(screen.session.table.row(9).kind, "5");
    QCOMPARE(screen.session.table.row(10).kind, "1");
    // Option 1 is ticked on the single-choice item, and stepping back records it. Option 2 then
    // answers the multiple-choice item before it, so that Enter can move on.
    clickCheckBox(screen.radio(1));
    screen.click("PrevBut");
    clickCheckBox(screen.radio(2));

    // The same check boxes serve all items: radio(2) takes the press on one item and the release
    // on the next, where option 1 has been restored. A toggle there without correction would leave
    // two boxes ticked.
    QTest::keyPress(screen.radio(2), Qt::Key_Space);
    QTest::keyClick(screen.radio(2), Qt::Key_Return);
    QCOMPARE(screen.session.currentQuestion, 10);
    QTest::keyRelease(screen.radio(2), Qt::Key_Space);

    int ticked = 0;
    for (int n = 1; n <= TAnswersForm::RowCount; ++n)
        ticked += screen.radio(n)->isChecked();
    QCOMPARE(ticked, 1);
}

// The .moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestRandomRespondent)
#include "tst_random_respondent.moc"
