#!/usr/bin/env bash
# The start-up and respondent benchmarks of the Windows build under Wine:
# builds it as scripts/test-windows.sh does and runs bench_runner in a Wine
# session (tests/windows/wine-session.sh), Qt's windows platform on an X
# display of Xvfb for the start-up runs, the probe loaded as a Qt plugin.
# Keep the machine otherwise idle meanwhile.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/test-windows.sh" --build-only >/dev/null
build="$root/build/windows"
# A Unix path as Windows sees it: drive Z: is the root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
echo "Wine $(wine --version 2>/dev/null), $(nproc) cores"
echo "load average (1, 5, 15 min) at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$root/tests/windows/wine-session.sh" "$root/tests/windows/wine-run.sh" \
    "$build/bench/bench_runner.exe" "$(windows_path "$build/anketa.exe")" \
    "$(windows_path "$build/bench/bench_minimal.exe")" \
    "$(windows_path "$build/plugins/generic/libanketa_probe.dll")" "$@"
echo
echo "load average (1, 5, 15 min) at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
