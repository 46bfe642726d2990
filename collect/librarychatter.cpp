#include "librarychatter.h"

#include <cerrno>
#include <string_view>
#include <unistd.h>

namespace collect {

namespace {

bool isChatter(std::string_view line)
{
    return line.substr(0, 7) == "[ERROR]" || line.substr(0, 9) == "[WARNING]";
}

void writeAll(int fd, const char *bytes, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= size_t(written);
    }
}

// Each write of an unbuffered stream is one whole call of printf or fputs:
// a piece that does not begin a line begins one as much as a line of a
// progress bar does.
ssize_t writeFiltered(void *cookie, const char *bytes, size_t size)
{
    ChatterFilter &filter = *static_cast<ChatterFilter *>(cookie);
    for (std::string_view rest(bytes, size); !rest.empty();) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == rest.npos ? rest.size() : end + 1);
        if (!filter.dropping)
            filter.dropping = isChatter(line);
        if (!filter.dropping)
            writeAll(filter.fd, line.data(), line.size());
        if (end != rest.npos)
            filter.dropping = false;
        rest.remove_prefix(line.size());
    }
    return ssize_t(size);
}

} // namespace

FILE *withoutLibraryChatter(ChatterFilter &filter)
{
    FILE *stream = ::fopencookie(&filter, "w", {nullptr, writeFiltered, nullptr, nullptr});
    if (stream)
        std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

} // namespace collect
