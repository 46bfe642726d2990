#pragma once

// Acting on the program's screens as a respondent does: clicks, keys and
// typed text delivered as input events, each followed by what the screen
// does before the respondent acts again (layout, painting), and answers to
// the modal windows that a step opens. Only Qt and the controls' object
// names are used, so the same code drives the real program from inside its
// process.

#include <QString>

#include <functional>

class QComboBox;
class QTimer;
class QWidget;

namespace driving {

// Runs act once on the next modal window whose object or class name is
// given, as soon as it is active: the step that opens it returns only when
// it has closed. Deleting the returned poll gives up waiting.
QTimer *whenModal(const QString &name, const std::function<void(QWidget *)> &act);

// The child control of that name; ends the process when there is none.
QWidget *control(QWidget *window, const QString &name);

// A left click on the middle of the named button.
void click(QWidget *window, const QString &button);

// A left click on "ОК" of a message box.
void pressOk(QWidget *messageBox);

// A left click on the square of answer check box n of the question screen.
void tick(QWidget *questions, int n);

// Opens the list with the keys and walks to the entry, as a user picks it.
void pick(QWidget *window, const QString &list, int index);

// Key presses and releases for each character, Cyrillic included.
void type(QWidget *widget, const QString &text);

} // namespace driving
