#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program and runs every test
# headless, under the C locale and under the Russian one of the workstations,
# and the static checks of scripts/lint.sh on that build meanwhile; then
# builds and runs them all again under AddressSanitizer and
# UndefinedBehaviorSanitizer, where any finding fails its test; then
# cross-builds them for Windows and runs them under Wine. Every run
# goes to the end; the command fails when a test or a check failed in any.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/install-deps.sh" test
jobs="$(nproc)"
status=0

# The Windows Qt and the collector's libraries for Windows, built the first
# time on a machine (minutes), meanwhile.
mkdir -p "$root/build"
"$root/scripts/build-windows-qt.sh" >/dev/null 2>"$root/build/windows-qt.log" &
windows_qt=$!
"$root/scripts/build-windows-collector-libs.sh" >/dev/null 2>"$root/build/windows-collector-libs.log" &
windows_libs=$!

build="$root/build/test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build "$build" --parallel "$jobs"

# The static checks on this build's compile commands, beside the tests and
# behind them in the queue for the processor, so that the tests' time limits
# hold on a machine of few cores.
nice -n 10 "$root/scripts/lint.sh" "$build" >"$root/build/lint.log" 2>&1 &
lint=$!
for locale in C ru_RU.UTF-8; do
    echo "Tests under LC_ALL=$locale"
    LC_ALL="$locale" QT_QPA_PLATFORM=offscreen \
        ctest --test-dir "$build" --output-on-failure --parallel "$jobs" || status=1
done

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
asan="$root/build/asan"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers"
cmake --build "$asan" --parallel "$jobs"
# Leaks count as findings; the suppressions name third-party libraries only.
ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1" \
LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
LC_ALL=ru_RU.UTF-8 QT_QPA_PLATFORM=offscreen ctest --test-dir "$asan" --output-on-failure --parallel "$jobs" || status=1

# The collector's fuzzers built with clang's libFuzzer: their tests replay the
# seeds and run a fixed number of mutations under the sanitizers.
fuzz="$root/build/fuzz"
cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DANKETA_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$fuzz" --parallel "$jobs" --target fuzz_filecheck fuzz_archive
LC_ALL=C ctest --test-dir "$fuzz" -R '^fuzz_' --output-on-failure || status=1

if wait "$lint"; then
    echo "Static checks (scripts/lint.sh): no findings"
else
    cat "$root/build/lint.log" >&2
    echo "test.sh: the static checks failed (scripts/lint.sh): their findings are above and in build/lint.log" >&2
    status=1
fi

# The Windows build, its tests under Wine.
windows_built=1
wait "$windows_qt" || { cat "$root/build/windows-qt.log" >&2; windows_built=0; }
wait "$windows_libs" || { cat "$root/build/windows-collector-libs.log" >&2; windows_built=0; }
if [ "$windows_built" -eq 1 ]; then
    "$root/scripts/test-windows.sh" || status=1
else
    status=1
fi
exit "$status"
