#!/usr/bin/env bash
# Builds the program and its benchmarks optimised and prints every benchmark's
# figures: start-up, item transitions (on an X display and offscreen) and
# whole respondents. Each figure is the median of many runs, set against a
# baseline measured in the same runs. Takes about a minute; keep the machine
# otherwise idle meanwhile.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" \
    --target anketa bench_minimal anketa_probe bench_runner bench_transition >/dev/null

runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
display=(xvfb-run -a -s "-screen 0 1280x1024x24")
echo "Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6), $(nproc) cores, $(uname -m)"
echo "load average (1, 5, 15 min) at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
"${display[@]}" "$build/bench/bench_runner" \
    "$build/anketa" "$build/bench/bench_minimal" "$build/bench/libanketa_probe.so"
QT_QPA_PLATFORM=xcb "${display[@]}" "$build/bench/bench_transition"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_transition" 2> >(grep -v propagateSizeHints >&2)
echo
echo "load average (1, 5, 15 min) at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
