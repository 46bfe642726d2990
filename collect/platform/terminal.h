#pragma once

// The command line's terminal, in one form for Linux (terminal_posix.cpp) and
// Windows (terminal_windows.cpp). On Linux the text goes out in the locale's
// bytes; on Windows a console is given it in UTF-16, since its code page is
// the OEM one and would lose letters, and a file or a pipe gets UTF-8.

#include <QString>

#include <cstdio>

namespace collect::platform {

// True when the stream (stdout or stderr) is a terminal or a console.
bool isTerminal(FILE *stream);

// The terminal's width in characters; 80 when it does not tell.
int terminalColumns(FILE *stream);

// Writes the text to the stream (stdout or stderr), at once.
void writeText(FILE *stream, const QString &text);

// Keeps the workbook's library's lines (librarychatter.h) off the standard
// error stream from now until the process ends.
void keepLibraryChatterOff();

} // namespace collect::platform
