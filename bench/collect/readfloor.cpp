// The floor of the collector's benchmark: what the machine needs to find the
// result files below the inputs and read each of them once, as a plain C
// reader does it. Nothing is decoded or checked, so that a ratio against it
// is the collector's own cost.
//
//   collect_readfloor INPUT...
//
// Every thread (as many as the collector checks files with) takes a folder
// from one shared stack, lists it by its handle with getdents64, pushes the
// folders it finds and reads the result files itself, each opened relative to
// its folder into the thread's one buffer. Prints the number of files and of
// bytes read.

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool isResultName(const char *name)
{
    const size_t length = std::strlen(name);
    return length > 4 && strcasecmp(name + length - 4, ".dat") == 0;
}

// The folders not yet listed, as open handles; the walk is over when the
// stack is empty and no thread is listing a folder that may add to it.
class Folders
{
public:
    void push(int folder)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stack.push_back(folder);
        }
        m_more.notify_one();
    }

    // The next folder, or -1 once there is none left.
    int take()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_more.wait(lock, [this] { return !m_stack.empty() || m_listing == 0; });
        if (m_stack.empty()) {
            m_more.notify_all();
            return -1;
        }
        const int folder = m_stack.back();
        m_stack.pop_back();
        ++m_listing;
        return folder;
    }

    void listed()
    {
        bool over = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            over = --m_listing == 0 && m_stack.empty();
        }
        if (over)
            m_more.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_more;
    std::vector<int> m_stack;
    int m_listing = 0;
};

// As the collector opens them: without touching the access time where the
// system lets the user.
int openFile(int folder, const char *name)
{
    const int fd = openat(folder, name, O_RDONLY | O_NOATIME | O_CLOEXEC);
    if (fd < 0 && errno == EPERM)
        return openat(folder, name, O_RDONLY | O_CLOEXEC);
    return fd;
}

struct Totals
{
    std::atomic<long long> files{0};
    std::atomic<long long> bytes{0};
};

void walkAndRead(Folders &folders, Totals &totals)
{
    std::vector<char> entries(1 << 16);
    std::vector<char> buffer(1 << 16);
    long long files = 0, bytes = 0;
    for (int folder = folders.take(); folder >= 0; folder = folders.take()) {
        ssize_t got = 0;
        while ((got = getdents64(folder, entries.data(), entries.size())) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(entries.data() + at);
                at += entry->d_reclen;
                const char *name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                unsigned char type = entry->d_type;
                struct stat status;
                if (type == DT_UNKNOWN && fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                    type = S_ISDIR(status.st_mode)   ? DT_DIR
                           : S_ISREG(status.st_mode) ? DT_REG
                                                     : DT_UNKNOWN;
                if (type == DT_DIR) {
                    const int below = openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    if (below >= 0)
                        folders.push(below);
                } else if (type == DT_REG && isResultName(name)) {
                    const int fd = openFile(folder, name);
                    if (fd < 0)
                        continue;
                    ssize_t read = 0;
                    while ((read = ::read(fd, buffer.data(), buffer.size())) > 0)
                        bytes += read;
                    close(fd);
                    ++files;
                }
            }
        }
        close(folder);
        folders.listed();
    }
    totals.files += files;
    totals.bytes += bytes;
}

unsigned threadCount()
{
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0)
        return unsigned(CPU_COUNT(&cpus));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    Folders folders;
    for (int i = 1; i < argc; ++i) {
        const int input = open(argv[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (input < 0) {
            std::fprintf(stderr, "%s: %s\n", argv[i], std::strerror(errno));
            return 1;
        }
        folders.push(input);
    }
    const unsigned threads = threadCount();
    Totals totals;
    std::vector<std::thread> walkers;
    for (unsigned t = 0; t < threads; ++t)
        walkers.emplace_back(walkAndRead, std::ref(folders), std::ref(totals));
    for (std::thread &walker : walkers)
        walker.join();
    std::printf("%lld files, %lld bytes, %u threads\n", totals.files.load(), totals.bytes.load(),
                threads);
    return 0;
}
