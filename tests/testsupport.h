#pragma once

// Helpers for driving the real screens from a test: answering the modal
// windows that a step opens, and clicking controls the way a person does.

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialog;
class QWidget;

namespace testsupport {

// What a message box said before the test answered it.
struct SeenMessage
{
    bool seen = false;
    QString caption;
    QString text;
};

// Answers the next message box that opens by clicking the given button.
std::shared_ptr<SeenMessage> answerMessageBox(QMessageBox::StandardButton button);

// Runs act once on the next modal window whose object name is given, as soon
// as it is active; returns a flag that tells whether it ran.
std::shared_ptr<bool> whenModalActive(const QString &objectName, std::function<void(QWidget *)> act);

// A left click released on the box's own square, where it toggles.
void clickCheckBox(QCheckBox *box, Qt::MouseButton button = Qt::LeftButton);

// Picks entry index in a drop-down as a user does: opening the list, then the entry.
void pickEntry(QComboBox *box, int index);

// Space pressed and released on a check box, with the focus on it.
void pressSpace(QCheckBox *box);

} // namespace testsupport
