#!/usr/bin/env bash
# The Windows installer under Wine, within wine-session.sh: made by
# `cpack -G NSIS` of the build and installed silently. The installed program,
# started by its Start-menu entry with only its own libraries, answers one
# respondent (the probe, loaded as a Qt plugin, clicks through the screens
# offscreen); the result file lands in the results folder the installer made,
# the entry's working folder; the uninstaller removes the program and leaves
# the result file.
#   installer.sh BUILD_DIRECTORY PROBE_PLUGIN
set -euo pipefail
build="$1"
probe="$2"
scratch="$(mktemp -d)"
drive="$WINEPREFIX/drive_c"
program="$drive/Program Files/anketa"
results="$drive/users/Public/Documents/Анкетирование"
entry="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Анкетирование 2014∕2015.lnk"
cleanup() {
    rm -rf "$scratch" "$results"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
quietly() { "$@" </dev/null >>"$scratch/wine.log" 2>&1; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

cpack -G NSIS -B "$scratch/package" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log"; fail "cpack -G NSIS"; }
setup="$scratch/package/anketa-1.0-setup.exe"
[ -f "$setup" ] || fail "no $setup"
ls -l "$setup"

rm -rf "$results"
quietly wine "$setup" /S || fail "the silent install"
[ -f "$program/anketa.exe" ] || fail "no anketa.exe in $program"
[ -f "$program/translations/qtbase_ru.qm" ] || fail "no Russian texts of Qt"
[ -d "$results" ] || fail "no results folder $results"
[ -f "$entry" ] || fail "no Start-menu entry $entry"

# Only the driver's own files come from outside the installed folder: the
# probe, QtTest that it links, and the offscreen platform.
mkdir -p "$scratch/plugins/generic" "$scratch/plugins/platforms" "$scratch/driver"
cp "$probe" "$scratch/plugins/generic/"
cp "$ANKETA_WINDOWS_QT/plugins/platforms/qoffscreen.dll" "$scratch/plugins/platforms/"
cp "$ANKETA_WINDOWS_QT/bin/Qt6Test.dll" "$scratch/driver/"
started="$(date +%d.%m.%Y)"
WINEPATH="$(windows_path "$scratch/driver")" WINEQT_PLUGIN_PATH="$(windows_path "$scratch/plugins")" \
    WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR="$ANKETA_WINE_FONTS" \
    WINEQT_QPA_GENERIC_PLUGINS=anketaprobe WINEQT_FORCE_STDERR_LOGGING=1 \
    ANKETA_PROBE=respondents=1 \
    quietly wine start /unix "$entry" || fail "the Start-menu entry"
# Started through its entry the program is not waited for: its result file is.
for _ in $(seq 300); do
    compgen -G "$results/*.dat" >/dev/null && break
    sleep 0.2
done
for _ in $(seq 100); do
    pgrep -f 'anketa\.exe' >/dev/null || break
    sleep 0.2
done
! pgrep -f 'anketa\.exe' >/dev/null || fail "the program is still running after «Выход»"
files=("$results"/*.dat)
[ -f "${files[0]}" ] || { cat "$scratch/wine.log"; fail "no result file in $results"; }
[ ${#files[@]} -eq 1 ] || fail "more than one result file: ${files[*]}"
# The header and the closing comment, in Windows-1251 with CR LF.
expected_start="$(printf '%s\r\n' "$started" 28 15 8 | od -An -tx1)"
expected_end="$(printf '45,1,\xd1\xef\xe0\xf1\xe8\xe1\xee, \xe2\xee\xef\xf0\xee\xf1\xfb \xef\xee\xed\xff\xf2\xed\xfb\xe5\r\n' | od -An -tx1)"
[ "$(head -c 23 "${files[0]}" | od -An -tx1)" = "$expected_start" ] \
    || fail "the header of ${files[0]}: $(head -c 23 "${files[0]}" | od -c)"
[ "$(tail -c 32 "${files[0]}" | od -An -tx1)" = "$expected_end" ] \
    || fail "the last line of ${files[0]}: $(tail -c 32 "${files[0]}" | od -c)"
saved="$(sha256sum <"${files[0]}")"

quietly wine "$program/Uninstall.exe" /S || fail "the silent uninstall"
# The uninstaller runs from a copy of itself: wait until it has done.
for _ in $(seq 100); do
    [ -e "$program/anketa.exe" ] || [ -e "$entry" ] || break
    sleep 0.2
done
[ ! -e "$program/anketa.exe" ] || fail "anketa.exe is still installed"
[ ! -e "$entry" ] || fail "the Start-menu entry is still there"
[ "$(sha256sum <"${files[0]}")" = "$saved" ] || fail "the result file did not survive the uninstall"
echo "installed, a respondent saved to ${files[0]#"$drive/"}, uninstalled, the file kept"
