#!/usr/bin/env bash
# The windows on the system's own screen under Wine, within wine-session.sh:
# Qt's windows platform on an X display of Xvfb of each work area, the
# system's scaling in Wine's LogPixels, each in a Wine prefix of its own (a
# copy of the project's, as the display and the DPI are the Wine desktop's).
# The test program reads the screen from Windows as the program does,
# chooses its factor, and checks every window inside the work area.
#   screens.sh TEST_PROGRAM
set -euo pipefail
program="$1"
scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/prefix"
cleanup() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT
status=0
for screen in "1366 728 96" "1920 1032 120" "1920 1032 144"; do
    read -r width height dpi <<<"$screen"
    echo "work area ${width}×${height}, $((dpi * 100 / 96)) %"
    rm -rf "$WINEPREFIX"
    mkdir "$WINEPREFIX"
    cp -a "$ANKETA_WINE_PREFIX/." "$WINEPREFIX/"
    WINEQT_QPA_PLATFORM=windows WINEQT_FORCE_STDERR_LOGGING=1 \
        xvfb-run -a -s "-screen 0 ${width}x${height}x24" bash -c '
            wine reg add "HKCU\Control Panel\Desktop" /v LogPixels /t REG_DWORD /d "$1" /f \
                </dev/null >/dev/null 2>&1 && wineserver -w &&
            wine "$2" -system </dev/null >"$3" 2>&1; status=$?
            wineserver -k </dev/null >/dev/null 2>&1
            exit "$status"' screen "$dpi" "$program" "$scratch/output" || status=1
    grep -a -v -e '^EnableNonClientDpiScaling' -e 'SetProcessDpiAwarenessContext' "$scratch/output" || true
done
exit "$status"
