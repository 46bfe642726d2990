#pragma once

// Helpers for driving the real screens from a test: answering the modal
// windows that a step opens, and clicking controls the way a person does.

#include "userinput.h"

#include "questionnaire/questionitem.h"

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

// A fresh temporary directory that is the working directory for as long as
// it lives, where the screens save their result files.
class TemporaryWorkingDirectory
{
public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();

    QString path() const { return m_directory.path(); }
    QString filePath(const QString &name) const { return m_directory.filePath(name); }

private:
    QString m_previous;
    QTemporaryDir m_directory;
};

// A kind "1" item with the choices and options given.
QuestionItem itemOf(const QString &choices, const QStringList &options);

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

// Answers the message boxes that open one after another, each by its button
// in turn.
[[nodiscard]] std::shared_ptr<QList<SeenMessage>>
answerMessageBoxes(const QList<QMessageBox::StandardButton> &buttons);

// Runs act once on the next modal window whose object name is given, as soon
// as it is active; returns a flag that tells whether it ran.
[[nodiscard]] std::shared_ptr<bool> whenModalActive(const QString &objectName,
                                                    const std::function<void(QWidget *)> &act);

using userinput::clickCheckBox;
using userinput::pickEntry;
using userinput::typeText;

// Space pressed and released on a check box, with the focus on it.
void pressSpace(QCheckBox *box);

} // namespace testsupport

#include "freetext/otvetdialog.h"
#include "questionnaire/answersscreen.h"
#include "questionnaire/surveysession.h"

namespace testsupport {

// The question screen with its free-text dialog, open on a questionnaire as
// the setup screen leaves it: a started sheet, the code set.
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
    TOtvetForm dialog;
    TAnswersForm form{session};
};

// Types into the free-text dialog once it is open, then presses its button
// "Button1" ("Сохранить") or "Button2" ("Отмена"), or closes it by its close
// box when button is empty. Returns the caption the dialog showed.
[[nodiscard]] std::shared_ptr<QString> answerFreeTextDialog(const QString &typed,
                                                            const QString &button);

} // namespace testsupport
