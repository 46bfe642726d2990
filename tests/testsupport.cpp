/*
 * Drives the screens by arming an answer first and then letting the test trigger the window. Real
 * modal windows are handled by a poll whose lifetime is tied to a shared handle: the caller owns
 * it, while the callbacks hold it weakly and write what they saw into it. PlannedAnswers instead
 * registers as the responder for the program's message boxes. QuestionScreen joins a session, a
 * temporary workplace, planned answers and the two forms, and moves through the items by writing
 * answers to the sheet and clicking.
 */
#include "testsupport.h"

#include "questionnaire/itemanswers.h"
#include "questionnaire/recording.h"

#include <QApplication>
#include <QPointer>

namespace testsupport {

namespace {

// Polls for a window that the step about to run will open modally. It stops
// when the caller drops its handle, so that a poll left over from one step
// never answers the window of a later one, and it gives up after a while so
// that a missing window fails the test instead of hanging it.
void pollForModal(std::shared_ptr<void> handle, const std::function<bool(QWidget *)> &tryAct)
{
    std::weak_ptr<void> watched = handle;
    // Drops this function's own reference, leaving the caller as sole owner; while a strong one
    // remained here, the poll could not see the handle expire.
    handle.reset();
    userinput::pollModal([watched,
                          tryAct](QWidget *modal) { return watched.expired() || tryAct(modal); },
                         10000);
}

QString describe(const messagebox::Box &box)
{
    return QStringLiteral("«%1»: «%2»").arg(box.caption, box.text);
}

} // namespace

QDateTime TestWorkplace::defaultMoment()
{
    return QDateTime(QDate(2026, 12, 22), QTime(14, 5, 9, 537));
}

TestWorkplace::TestWorkplace(SurveySession &session, const QDateTime &moment)
    : m_moment(std::make_shared<QDateTime>(moment))
{
    session.workplace.setResultDirectory(m_directory.path());
    // The clock shares the moment by pointer, so setTime() takes effect on its next reading.
    session.workplace.setClock([moment = m_moment] { return *moment; });
}

QStringList TestWorkplace::files() const
{
    return QDir(m_directory.path())
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray TestWorkplace::contents(const QString &name) const
{
    QFile file(filePath(name));
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

PlannedAnswers::PlannedAnswers(QList<Answer> plan) : m_plan(std::move(plan))
{
    messagebox::setResponder(this);
}

PlannedAnswers::~PlannedAnswers()
{
    // The responder was registered by raw pointer, so it is withdrawn before this object goes.
    messagebox::setResponder(nullptr);
    if (!m_plan.isEmpty())
        QTest::qFail(qPrintable(
                         QStringLiteral("%1 planned answers were never asked for; boxes shown: %2")
                             .arg(m_plan.size())
                             .arg(m_shown.size())),
                     __FILE__, __LINE__);
}

messagebox::Box PlannedAnswers::last() const
{
    return m_shown.isEmpty() ? messagebox::Box{messagebox::Kind::Message, {}, {}} : m_shown.last();
}

bool PlannedAnswers::answer(const messagebox::Box &box)
{
    // Recorded before the plan is consulted, so shown() also holds the boxes nobody planned for.
    m_shown.append(box);
    const bool canCancel = box.kind == messagebox::Kind::Confirmation;
    if (m_plan.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("a message box nobody planned for: ")
                                + describe(box)),
                     __FILE__, __LINE__);
        // False stands for Cancel: a confirmation is cancelled, a plain message is accepted.
        return !canCancel;
    }
    const Answer planned = m_plan.takeFirst();
    if (planned == Answer::Cancel && !canCancel) {
        QTest::qFail(qPrintable(QStringLiteral("planned «Отмена» for a box with «ОК» only: ")
                                + describe(box)),
                     __FILE__, __LINE__);
        return true;
    }
    return planned == Answer::Ok;
}

std::shared_ptr<SeenMessage> answerMessageBox(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<SeenMessage>();
    pollForModal(seen, [seen = std::weak_ptr<SeenMessage>(seen), button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        // Caption and text are copied before the click, which may close the box.
        if (const auto record = seen.lock()) {
            record->seen = true;
            record->caption = box->windowTitle();
            record->text = box->text();
        }
        QAbstractButton *pressed = box->button(button);
        // False keeps the poll going, although the box has already been recorded as seen.
        if (!pressed)
            return false;
        QTest::mouseClick(pressed, Qt::LeftButton);
        return true;
    });
    return seen;
}

std::shared_ptr<bool> whenModalActive(const QString &objectName,
                                      const std::function<void(QWidget *)> &act)
{
    auto ran = std::make_shared<bool>(false);
    pollForModal(ran, [ran = std::weak_ptr<bool>(ran), objectName, act](QWidget *modal) {
        if (modal->objectName() != objectName)
            return false;
        // Set before act runs, so it is already true while act works through further windows.
        if (const auto flag = ran.lock())
            *flag = true;
        act(modal);
        return true;
    });
    return ran;
}

void pressSpace(QCheckBox *box)
{
    box->setFocus();
    QTest::keyPress(box, Qt::Key_Space);
    QTest::keyRelease(box, Qt::Key_Space);
}

QuestionScreen::QuestionScreen(int questionnaireCode)
{
    // The code must fit in 0 to 255, as the cast would silently wrap a larger one.
    session.questionnaireCode = quint8(questionnaireCode);
    session.sheet.start(session.workplace.today(), questionnaireCode, 1, 0);
    form.setFreeTextDialog(&dialog);
    form.open();
    if (!QTest::qWaitForWindowExposed(&form))
        qWarning("the question screen was not exposed");
}

QuestionScreen::~QuestionScreen()
{
    // Closes both windows while the session that the form was built on still exists.
    dialog.reject();
    form.reject();
}

bool QuestionScreen::goTo(int index)
{
    for (int i = session.currentQuestion; i < index; ++i) {
        // Table rows count from 0, sheet items from 1: from question 0, goTo(3) fills rows 0 to 2
        // as items 1 to 3.
        const QuestionItem &item = session.table.row(i);
        session.sheet.replaceItem(i + 1, answerLines(i + 1, item, passingAnswers(item)));
    }
    // The screen restores what the sheet holds, so each press passes the checks.
    const QuestionItem &current = session.table.row(session.currentQuestion);
    // Covers an index that is not beyond the current question, as in goTo(0) on a fresh screen,
    // where the loop above writes nothing.
    session.sheet.replaceItem(session.currentQuestion + 1,
                              answerLines(session.currentQuestion + 1, current,
                                          passingAnswers(current)));
    form.hide();
    form.open(); // shows item 0 again with the answers restored
    while (session.currentQuestion < index) {
        // An unchanged position after the click means the item was refused; without this
        // comparison the loop would never end.
        const int from = session.currentQuestion;
        click("NextBut");
        if (session.currentQuestion == from)
            return false; // refused: PlannedAnswers has failed the test with the box
    }
    return true;
}

QCheckBox *QuestionScreen::radio(int n) const
{
    return form.findChild<QCheckBox *>(QStringLiteral("Answer%1Radio").arg(n));
}

QComboBox *QuestionScreen::box(int n) const
{
    return form.findChild<QComboBox *>(QStringLiteral("Answer%1Box").arg(n));
}

QPushButton *QuestionScreen::button(const char *objectName) const
{
    return form.findChild<QPushButton *>(QString::fromLatin1(objectName));
}

QString QuestionScreen::question() const
{
    return form.findChild<QLabel *>(QStringLiteral("AnswerLabel"))->text();
}

void QuestionScreen::click(const char *objectName)
{
    QTest::mouseClick(button(objectName), Qt::LeftButton);
}

std::shared_ptr<QString> answerFreeTextDialog(const QString &typed, const QString &button)
{
    auto caption = std::make_shared<QString>();
    pollForModal(caption, [caption = std::weak_ptr<QString>(caption), typed,
                           button](QWidget *dialog) {
        if (dialog->objectName() != QLatin1String("OtvetForm"))
            return false;
        // The title is read before the typing and the press, while the dialog is still open.
        if (const auto shown = caption.lock())
            *shown = dialog->windowTitle();
        auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("OtvetMemo"));
        typeText(memo, typed);
        if (button.isEmpty())
            dialog->close();
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        return true;
    });
    return caption;
}

} // namespace testsupport
