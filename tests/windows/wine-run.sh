#!/usr/bin/env bash
# Runs one Windows program under Wine, within wine-session.sh, as CTest's
# emulator of the Windows build. Wine hands a program no Unix QT_ variable
# but takes WINEQT_ ones for them, so each QT_ variable goes that way. The
# output goes through a file: Wine's background processes must not inherit
# CTest's pipe.
set -uo pipefail
while IFS='=' read -r name value; do
    export "WINE$name=$value"
done < <(env | grep '^QT_[A-Z_]*=')
export WINEQT_QPA_FONTDIR="$ANKETA_WINE_FONTS"
# Qt's messages and QtTest's log to the output, not to the debugger.
export WINEQT_FORCE_STDERR_LOGGING=1
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
wine "$@" </dev/null >"$output" 2>&1
status=$?
cat "$output"
exit "$status"
