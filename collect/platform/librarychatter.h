#pragma once

// The workbook's library prints its failures on the standard error stream in
// English ("[ERROR]…", "[WARNING]…"); the collector tells each of them in
// Russian instead. Only those lines are kept off the terminal: Qt's own
// messages, the C++ runtime's and the collector's pass. The platform's
// terminal (platform/terminal.h) puts the filter in the stream's way.

#include <string_view>

namespace collect {

// What the filter writes to, and where within the text it is.
struct ChatterFilter
{
    int fd = -1;
    bool dropping = false; // within a line of the library's, continued in the next piece
};

// Writes the piece to the filter's descriptor but for the library's lines.
// A piece begins a line as much as a line of a progress bar does: each is
// one whole call of printf or fputs.
void writeWithoutChatter(ChatterFilter &filter, std::string_view piece);

} // namespace collect
