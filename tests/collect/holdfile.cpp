// Holds a file open as a program does that lets no other read or write it
// (no sharing), until its standard input ends: for the collector's tests on
// Windows.
//   collect_holdfile FILE
// Prints "held" once the file is open; exits 1 when it cannot be opened.

#include <cstdio>

#include <windows.h>

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 2)
        return 2;
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::puts("held");
    std::fflush(stdout);
    for (int c; (c = std::getchar()) != EOF;) {
    }
    CloseHandle(file);
    return 0;
}
