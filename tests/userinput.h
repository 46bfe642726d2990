#pragma once

// A respondent's clicks, picks and typing as input events, for the tests and
// for the tools that drive the real screens.

#include <QString>
#include <Qt>

#include <functional>

class QCheckBox;
class QComboBox;
class QTimer;
class QWidget;

namespace userinput {

// A click released on the box's own square, where a left click toggles it.
void clickCheckBox(QCheckBox *box, Qt::MouseButton button = Qt::LeftButton);

// Picks entry index in a drop-down by keys on the closed list, which reports
// the pick as a user's ("activated").
void pickEntry(QComboBox *box, int index);

// Types any text, Cyrillic included, as key presses and releases; "\n" is
// the Enter key, a character outside the basic plane one key.
void typeText(QWidget *widget, const QString &text);

// Offers the active modal window, every intervalMs, to tryAct until it takes
// it (returns true) or timeoutMs have passed (never, when negative). The poll
// belongs to the application, so that one still waiting when the program ends
// goes with it; deleting it gives up waiting. Tests poll every few
// milliseconds; the benchmarks' respondent at every turn of the event loop,
// so that no wait of its own is counted against the program.
QTimer *pollModal(const std::function<bool(QWidget *)> &tryAct, int timeoutMs, int intervalMs = 5);

} // namespace userinput
