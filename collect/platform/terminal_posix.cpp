// The command line's terminal on Linux.

#include "platform/terminal.h"

#include "platform/librarychatter.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace collect::platform {

bool isTerminal(FILE *stream)
{
    return ::isatty(fileno(stream)) != 0;
}

int terminalColumns(FILE *stream)
{
    winsize window{};
    return ::ioctl(fileno(stream), TIOCGWINSZ, &window) == 0 && window.ws_col > 0 ? window.ws_col
                                                                                  : 80;
}

void writeText(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

namespace {

// Each write of an unbuffered stream is one whole call of printf or fputs.
ssize_t writeFiltered(void *cookie, const char *bytes, size_t size)
{
    writeWithoutChatter(*static_cast<ChatterFilter *>(cookie), std::string_view(bytes, size));
    return ssize_t(size);
}

} // namespace

void keepLibraryChatterOff()
{
    // Static: messages may come until the process ends.
    static ChatterFilter filter{STDERR_FILENO};
    FILE *stream = ::fopencookie(&filter, "w", {nullptr, writeFiltered, nullptr, nullptr});
    if (!stream)
        return;
    std::setvbuf(stream, nullptr, _IONBF, 0);
    stderr = stream;
}

} // namespace collect::platform
