#pragma once

// Helpers for driving the real screens from a test: answering the modal
// windows that a step opens, and clicking controls the way a person does.

#include "passinganswers.h"
#include "testitems.h"
#include "userinput.h"

#include "freetext/otvetdialog.h"
#include "questionnaire/answersscreen.h"
#include "questionnaire/itemanswers.h"
#include "questionnaire/questionitem.h"
#include "questionnaire/surveysession.h"
#include "ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace testsupport {

// Where a session works in a test: a fresh temporary directory for its result
// files and a clock that stands still at the moment given, until moved on.
class TestWorkplace
{
public:
    // Tuesday 22 December 2026, 14:05:09.537.
    static QDateTime defaultMoment();

    explicit TestWorkplace(SurveySession &session, const QDateTime &moment = defaultMoment());

    void setTime(const QDateTime &moment) { *m_moment = moment; }
    QString path() const { return m_directory.path(); }
    QString filePath(const QString &name) const { return m_directory.filePath(name); }
    // The names in the directory, hidden ones included.
    QStringList files() const;
    QByteArray contents(const QString &name) const;

private:
    QTemporaryDir m_directory;
    std::shared_ptr<QDateTime> m_moment;
};

enum class Answer { Ok, Cancel };

// Answers the program's message boxes, in place of a respondent, with the
// answers planned in turn, and keeps the boxes it was shown. A box with no
// answer left fails the test at once, naming its caption and text, and is
// answered "Отмена" where it can be, "ОК" where not; so is a box planned
// "Отмена" that has no such button. Answers still planned when it goes fail
// the test too.
class PlannedAnswers final : public messagebox::Responder
{
    Q_DISABLE_COPY_MOVE(PlannedAnswers)

public:
    explicit PlannedAnswers(QList<Answer> plan = {});
    ~PlannedAnswers() override;

    void plan(Answer answer) { m_plan.append(answer); }
    const QList<messagebox::Box> &shown() const { return m_shown; }
    // The last box shown; an empty one when none was.
    messagebox::Box last() const;

    bool answer(const messagebox::Box &box) override;

private:
    QList<Answer> m_plan;
    QList<messagebox::Box> m_shown;
};

using testitems::itemOf;

// The boxes below are the real ones, for the tests that show them.

// What a message box said before the test answered it.
struct SeenMessage
{
    bool seen = false;
    QString caption;
    QString text;
};

// Each helper below answers a window that the next step opens, for as long
// as the test holds the handle it returns.

// Answers the next message box that opens by clicking the given button.
[[nodiscard]] std::shared_ptr<SeenMessage> answerMessageBox(QMessageBox::StandardButton button);

// Runs act once on the next modal window whose object name is given, as soon
// as it is active; returns a flag that tells whether it ran.
[[nodiscard]] std::shared_ptr<bool> whenModalActive(const QString &objectName,
                                                    const std::function<void(QWidget *)> &act);

using userinput::clickCheckBox;
using userinput::pickEntry;
using userinput::typeText;

// Space pressed and released on a check box, with the focus on it.
void pressSpace(QCheckBox *box);

// The question screen with its free-text dialog, open on a questionnaire as
// the setup screen leaves it: a started sheet, the code set; its message
// boxes answered as planned in `answers`, its result files in `workplace`.
class QuestionScreen
{
public:
    explicit QuestionScreen(int questionnaireCode);
    ~QuestionScreen();

    // Writes valid answers for the items before index into the sheet and
    // presses "Следующий" until the screen shows that item; false when an
    // item was refused on the way.
    bool goTo(int index);

    QCheckBox *radio(int n) const;
    QComboBox *box(int n) const;
    QPushButton *button(const char *objectName) const;
    QString question() const;

    // Presses a navigation button with a real click.
    void click(const char *objectName);

    SurveySession session;
    TestWorkplace workplace{session};
    PlannedAnswers answers;
    TOtvetForm dialog;
    TAnswersForm form{session};
};

// Types into the free-text dialog once it is open, then presses its button
// "Button1" ("Сохранить") or "Button2" ("Отмена"), or closes it by its close
// box when button is empty. Returns the caption the dialog showed.
[[nodiscard]] std::shared_ptr<QString> answerFreeTextDialog(const QString &typed,
                                                            const QString &button);

} // namespace testsupport
