#!/usr/bin/env bash
# Renders the pictures of the documents into docs/, from the program's real
# screens with the fonts installed here; needs no display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/screenshots"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target anketa_screenshots >/dev/null
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
    "$build/bench/anketa_screenshots" "$root/docs" 2> >(grep -v propagateSizeHints >&2)
