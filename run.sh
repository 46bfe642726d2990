#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program and starts it. Result
# files land in the directory this command is run from.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/release" --parallel "$(nproc)" --target anketa
exec "$root/build/release/anketa"
