#!/usr/bin/env bash
# Writes tests/content/q<code>.txt anew from the questionnaires as the program
# loads them, for a change of their text made on purpose: the content test
# compares the question tables with these files, and the change is reviewed
# in their diff.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/test"
jobs="$(nproc)"
[ "$jobs" -le 6 ] || jobs=6
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --parallel "$jobs" --target dump-content >/dev/null
rm -f "$root"/tests/content/q*.txt
mkdir -p "$root/tests/content"
"$build/tests/dump-content" "$root/tests/content"
git -C "$root" status --short -- tests/content
