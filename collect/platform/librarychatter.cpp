/*
 * Cuts each piece into lines and writes those without a library tag at the start; the filter
 * carries an unfinished dropped line over.
 */
#include "platform/librarychatter.h"

#include <cerrno>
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
        const auto written = ::write(fd, bytes, size);
        // Interrupted by a signal before any byte went out: try again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= size_t(written);
    }
}

} // namespace

void writeWithoutChatter(ChatterFilter &filter, std::string_view piece)
{
    for (std::string_view rest = piece; !rest.empty();) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == rest.npos ? rest.size() : end + 1);
        if (!filter.dropping)
            filter.dropping = isChatter(line);
        if (!filter.dropping)
            writeAll(filter.fd, line.data(), line.size());
        // Only a newline ends the dropping: after "[ERROR] a" the next piece "b\n" goes too.
        if (end != rest.npos)
            filter.dropping = false;
        rest.remove_prefix(line.size());
    }
}

} // namespace collect
