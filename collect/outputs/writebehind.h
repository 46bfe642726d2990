#pragma once

// A file written front to back is sent to the disk as it grows, and what
// has reached the disk leaves the page cache. A table of gigabytes then
// cycles through the same few megabytes of memory instead of taking fresh
// pages for all of it (on a machine short of free memory, or a virtual one
// that hands memory back to its host, fresh pages cost more than the
// writing itself), and the fsync before the outputs are moved into place
// finds little left to do.

#include <QString>

namespace collect {

class WriteBehind
{
public:
    // After bytes were appended to the file; false with the system's error
    // code in error() when what was written could not reach the disk.
    bool written(int fd, qint64 bytes);
    int error() const { return m_error; }

private:
    qint64 m_end = 0;     // the file's size so far
    qint64 m_started = 0; // where the writing out last started
    int m_error = 0;
};

} // namespace collect
