// The floor of the collector's benchmark: what the machine needs to find the
// result files below the inputs and read each of them once, on as many
// threads as the collector checks files with. Nothing is decoded or checked,
// so that a ratio against it is the collector's own cost.
//
//   collect_readfloor INPUT...
//
// Prints the number of files and of bytes read.

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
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

// Every result file below the folder, depth first, as the collector finds them.
void find(const std::string &folder, std::vector<std::string> &files)
{
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const std::string path = folder + '/' + entry->d_name;
        unsigned char type = entry->d_type;
        struct stat status;
        if (type == DT_UNKNOWN && lstat(path.c_str(), &status) == 0)
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
        if (type == DT_DIR)
            find(path, files);
        else if (type == DT_REG && isResultName(entry->d_name))
            files.push_back(path);
    }
    closedir(dir);
}

// The bytes of one file, read into a buffer that is used again.
long long readWhole(const std::string &path, std::vector<char> &buffer)
{
    // As the collector opens them: without touching the access time where
    // the system lets the user.
    int fd = open(path.c_str(), O_RDONLY | O_NOATIME | O_CLOEXEC);
    if (fd < 0 && errno == EPERM)
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    long long total = 0;
    ssize_t got = 0;
    while ((got = read(fd, buffer.data(), buffer.size())) > 0)
        total += got;
    close(fd);
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
        find(argv[i], files);

    const unsigned threads = std::max(1, QThread::idealThreadCount());
    std::atomic<size_t> next{0};
    std::atomic<long long> bytes{0};
    std::vector<std::thread> readers;
    for (unsigned t = 0; t < threads; ++t) {
        readers.emplace_back([&] {
            std::vector<char> buffer(1 << 16);
            long long mine = 0;
            for (size_t i = next++; i < files.size(); i = next++)
                mine += readWhole(files[i], buffer);
            bytes += mine;
        });
    }
    for (std::thread &reader : readers)
        reader.join();
    std::printf("%zu files, %lld bytes, %u threads\n", files.size(), bytes.load(), threads);
    return 0;
}
