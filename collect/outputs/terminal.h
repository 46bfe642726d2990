#pragma once

// Texts for the terminal: a name taken from an input may hold control
// characters that would set the window's title or clear the screen.

#include <QString>

namespace collect {

// The text with every control character but the line feed shown as "\xHH"
// ("\x1B" for an escape), so that the terminal prints it and does not obey it.
QString visibleOnTerminal(const QString &text);

} // namespace collect
