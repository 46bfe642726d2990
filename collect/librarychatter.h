#pragma once

// The workbook's library prints its failures on the standard error stream in
// English ("[ERROR]…", "[WARNING]…"); the collector tells each of them in
// Russian instead. Only those lines are kept off the terminal: Qt's own
// messages, the C++ runtime's and the collector's pass.

#include <cstdio>

namespace collect {

// An unbuffered stream that writes everything but the library's lines to the
// descriptor, for the program to put in place of stderr; nullptr if none can
// be made. Closing it leaves the descriptor open.
FILE *withoutLibraryChatter(int fd);

} // namespace collect
