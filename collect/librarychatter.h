#pragma once

// The workbook's library prints its failures on the standard error stream in
// English ("[ERROR]…", "[WARNING]…"); the collector tells each of them in
// Russian instead. Only those lines are kept off the terminal: Qt's own
// messages, the C++ runtime's and the collector's pass.

#include <cstdio>

namespace collect {

// What the stream writes to, and where within the text it is.
struct ChatterFilter
{
    int fd = -1;
    bool dropping = false; // within a line of the library's, continued in the next write
};

// An unbuffered stream that writes everything but the library's lines to the
// filter's descriptor, for the program to put in place of stderr; nullptr if
// none can be made. The filter must outlast the stream: for stderr, a static
// one, since messages may come until the process ends. Closing the stream
// leaves the descriptor open.
FILE *withoutLibraryChatter(ChatterFilter &filter);

} // namespace collect
