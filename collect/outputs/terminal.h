#pragma once

// Texts for the terminal and the report: a name taken from an input may hold
// control characters that would set the window's title or clear the screen,
// a line feed that would begin a line of its own, or a right-to-left
// override that would make its line read otherwise.

#include <QString>

namespace collect {

// The text with every control character but the line feed shown as "\xHH"
// ("\x1B" for an escape), and every character that reorders the text
// around it as "\uHHHH" ("\u202E"), so that the terminal prints it and does
// not obey it.
QString visibleOnTerminal(const QString &text);

// The same, line feeds shown as "\x0A" too: a message of one line, or a
// name put into a line of the program's own.
QString visibleOnOneLine(const QString &text);

// For a table's cell: every control character but the tab, CR and LF shown
// as "\xHH", so that no escape reaches whoever prints the table.
QString visibleControls(QStringView text);

// For the report: escaped as HTML text, its controls shown as on the terminal.
QString htmlText(const QString &text);

} // namespace collect
