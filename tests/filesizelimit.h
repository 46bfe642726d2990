#pragma once

#include <sys/resource.h>

// A disk that is full after the given number of bytes, for as long as it
// lives: a write past the limit fails (EFBIG) instead of ending the process.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be set.
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    bool m_set = false;
};
