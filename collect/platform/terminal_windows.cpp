// The command line's terminal on Windows: a console is written in UTF-16 by
// WriteConsoleW, a file or a pipe in UTF-8; the workbook's library's lines
// are kept off the standard error by a pipe put in its place.

#include "platform/terminal.h"

#include "platform/librarychatter.h"

#include <fcntl.h>
#include <io.h>
#include <thread>

#include <windows.h>

namespace collect::platform {

namespace {

// The C library's standard error goes into a pipe whose reader writes on
// what is not the library's; the collector's own text goes to the standard
// error as it was before, at once.
struct ChatterPipe
{
    int original = -1; // the standard error as it was, duplicated
    ChatterFilter filter;
    std::thread reader;

    // At the process's end: the standard error given back, which closes the
    // pipe, and what the pipe still holds written out.
    ~ChatterPipe()
    {
        if (!reader.joinable())
            return;
        std::fflush(stderr);
        _dup2(original, _fileno(stderr));
        reader.join();
    }
};

ChatterPipe &chatterPipe()
{
    static ChatterPipe pipe;
    return pipe;
}

HANDLE handleOf(FILE *stream)
{
    if (stream == stdout)
        return GetStdHandle(STD_OUTPUT_HANDLE);
    const ChatterPipe &pipe = chatterPipe();
    return pipe.original >= 0 ? HANDLE(_get_osfhandle(pipe.original))
                              : GetStdHandle(STD_ERROR_HANDLE);
}

bool isConsole(HANDLE handle, DWORD &mode)
{
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

} // namespace

bool isTerminal(FILE *stream)
{
    DWORD mode = 0;
    return isConsole(handleOf(stream), mode);
}

int terminalColumns(FILE *stream)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(handleOf(stream), &info))
        return 80;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : 80;
}

void writeText(FILE *stream, const QString &text)
{
    std::fflush(stream); // what the C library holds goes first
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    if (isConsole(handle, mode)) {
        // The progress bar clears the rest of its line by a terminal's sequence.
        if (!(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING))
            SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        for (qsizetype written = 0; written < text.size();) {
            DWORD done = 0;
            if (!WriteConsoleW(handle, text.utf16() + written, DWORD(text.size() - written), &done,
                               nullptr)
                || done == 0)
                return;
            written += done;
        }
        return;
    }
    const QByteArray bytes = text.toUtf8();
    for (qsizetype written = 0; written < bytes.size();) {
        DWORD done = 0;
        if (!WriteFile(handle, bytes.constData() + written, DWORD(bytes.size() - written), &done,
                       nullptr)
            || done == 0)
            return;
        written += done;
    }
}

void keepLibraryChatterOff()
{
    ChatterPipe &pipe = chatterPipe();
    const int error = _fileno(stderr);
    if (pipe.reader.joinable() || error < 0)
        return;
    int ends[2];
    if (_pipe(ends, 1 << 16, _O_BINARY | _O_NOINHERIT) != 0)
        return;
    pipe.original = _dup(error);
    if (pipe.original < 0 || _dup2(ends[1], error) != 0) {
        _close(ends[0]);
        _close(ends[1]);
        if (pipe.original >= 0)
            _close(pipe.original);
        pipe.original = -1;
        return;
    }
    _close(ends[1]);
    pipe.filter.fd = pipe.original;
    const int readEnd = ends[0];
    // Each write of the unbuffered stream is one whole call of printf or
    // fputs, and the pipe hands each over whole.
    pipe.reader = std::thread([&pipe, readEnd] {
        char buffer[1 << 16];
        for (int got; (got = _read(readEnd, buffer, sizeof buffer)) > 0;)
            writeWithoutChatter(pipe.filter, std::string_view(buffer, size_t(got)));
        _close(readEnd);
    });
}

} // namespace collect::platform
