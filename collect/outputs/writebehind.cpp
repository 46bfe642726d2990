#include "outputs/writebehind.h"

#include <cerrno>
#include <fcntl.h>

namespace collect {

namespace {

// Written out a window at a time; the window before it is waited for and
// dropped, so that at most two windows of the file are in memory.
constexpr qint64 Window = qint64(16) << 20;

} // namespace

bool WriteBehind::written(int fd, qint64 bytes)
{
    m_end += bytes;
    if (m_end - m_started < Window)
        return true;
    if (::sync_file_range(fd, m_started, m_end - m_started, SYNC_FILE_RANGE_WRITE) != 0) {
        m_error = errno;
        return false;
    }
    if (m_started >= Window) {
        const qint64 before = m_started - Window;
        if (::sync_file_range(fd, before, Window,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE
                                  | SYNC_FILE_RANGE_WAIT_AFTER)
            != 0) {
            m_error = errno;
            return false;
        }
        ::posix_fadvise(fd, before, Window, POSIX_FADV_DONTNEED);
    }
    m_started = m_end;
    return true;
}

} // namespace collect
