#!/usr/bin/env bash
# Cross-builds the program and its tests for Windows with the project's
# Windows Qt and the collector's libraries (scripts/build-windows-qt.sh,
# scripts/build-windows-collector-libs.sh, each built once per machine) and
# runs the tests under Wine, headless, with the code page of a Russian
# workstation (1251); some tests run under other code pages of their own.
#   test-windows.sh [--build-only]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8
qt="$("$root/scripts/build-windows-qt.sh")"
libs="$("$root/scripts/build-windows-collector-libs.sh")"
host_cmake="$(qmake6 -query QT_INSTALL_LIBS)/cmake"
# The collector's libraries are static: pkg-config gives what linking them
# takes (--static), from their folder only, never the host's.
export PKG_CONFIG_LIBDIR="$libs/lib/pkgconfig"

# The Linux build's collector, whose outputs the Windows one's are compared
# with (tests/collect/collect_windows_outputs.sh), and its survey generator.
linux="$root/build/test"
[ -f "$linux/CMakeCache.txt" ] || cmake -S "$root" -B "$linux" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$linux" --parallel "$jobs" --target anketa-collect collect_generate >/dev/null

build="$root/build/windows"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt;$libs" -DCMAKE_FIND_ROOT_PATH="$qt;$libs" -DPKG_CONFIG_ARGN=--static \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine-run.sh" \
    -DANKETA_LINUX_BUILD="$linux"
cmake --build "$build" --parallel "$jobs"
[ "${1:-}" != --build-only ] || exit 0
echo "Windows tests under Wine, code page 1251"
LC_ALL=ru_RU.UTF-8 QT_QPA_PLATFORM=offscreen "$root/tests/windows/wine-session.sh" \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
