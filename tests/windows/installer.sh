#!/usr/bin/env bash
# The Windows installer under Wine, within wine-session.sh, made by
# `cpack -G NSIS` of the build: what its finish page starts, the program's
# resources, a silent install without the Start-menu entry and its
# uninstall, an install and an uninstall refused while the program runs, and
# an install whose entry starts the program, with only its own libraries, to
# answer one respondent (the probe, loaded as a Qt plugin, clicks through the
# screens offscreen) into the results folder, which an install makes again
# when it was removed; then the uninstall, which leaves the result file and
# nothing else. With the collector chosen as well: its window started from
# its own Start-menu entry with the results folder, as "Send to" gives it,
# collects that file (the probe presses «Собрать»), as the installed command
# line does; the uninstall keeps what they wrote.
#   installer.sh BUILD_DIRECTORY PROBE_PLUGIN
# It works in a Wine prefix of its own, a copy of the project's: the
# programs it starts are waited for by waiting for that prefix's Wine
# server, which ends with the last of them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
probe="$2"
scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/prefix"
cleanup() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$WINEPREFIX"
cp -a "$ANKETA_WINE_PREFIX/." "$WINEPREFIX/"

drive="$WINEPREFIX/drive_c"
program="$drive/Program Files/anketa"
results="$drive/users/Public/Documents/Анкетирование"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
entry="$menu/Анкетирование 2014∕2015.lnk"
collector_entry="$menu/Сбор результатов анкетирования.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\anketa'
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
quietly() { "$@" </dev/null >>"$scratch/wine.log" 2>&1; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# Every Windows process of the prefix has ended (its server with them).
settled() { timeout 120 wineserver -w || fail "Wine's processes still run after two minutes"; }
menu_entries() { (cd "$menu" && find . | sort); }
# The program a Start-menu entry starts: the local path of the link's
# information (a .lnk is a header, the list of the target's item IDs when
# flagged, then that information when flagged).
link_target() {
    /usr/bin/python3 -c 'import struct, sys
link = open(sys.argv[1], "rb").read()
flags, = struct.unpack_from("<I", link, 0x14)
offset = 0x4C
if flags & 1:
    offset += 2 + struct.unpack_from("<H", link, offset)[0]
if flags & 2:
    path = offset + struct.unpack_from("<I", link, offset + 16)[0]
    print(link[path:link.index(b"\0", path)].decode("cp1251"))' "$1"
}
# The installed program's entry in the list of installed programs, as a .reg text.
uninstall_entry() {
    rm -f "$scratch/entry.reg"
    quietly wine reg export "$key" "$(windows_path "$scratch/entry.reg")" || return 0
    iconv -f UTF-16 -t UTF-8 "$scratch/entry.reg" | tr -d '\r'
}

cpack -G NSIS -B "$scratch/package" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log"; fail "cpack -G NSIS"; }
setup="$scratch/package/anketa-1.0-setup.exe"
[ -f "$setup" ] || fail "no $setup"
ls -l "$setup"

# The finish page's «Запустить», ticked, calls a function of the script:
# read with its names expanded by makensis' preprocessor, it starts the
# installed program in the results folder (both checked on the installed
# files below).
script="$scratch/package/_CPack_Packages/win64/NSIS/project.nsi"
makensis -INPUTCHARSET UTF8 -PPO "$script" 2>"$scratch/makensis.log" | tr -d '\r' >"$scratch/script.nsi" \
    || { cat "$scratch/makensis.log"; fail "makensis -PPO"; }
run="$(sed -n '/^SendMessage $mui.FinishPage.Run 0x00F0 /,/^FunctionEnd$/s/^Call "\(.*\)"$/\1/p' \
    "$scratch/script.nsi")"
[ -n "$run" ] || fail "the finish page starts nothing"
finish_run="$(sed -n "/^Function $run\$/,/^FunctionEnd\$/p" "$scratch/script.nsi")"
grep -qxF 'SetOutPath "$DOCUMENTS\Анкетирование"' <<<"$finish_run" \
    || fail "the finish page does not start the program in the results folder: $finish_run"
grep -qxF "Exec '\"\$INSTDIR\\anketa.exe\"'" <<<"$finish_run" \
    || fail "the finish page does not start anketa.exe of the installed folder: $finish_run"

# The programs' resources: the icon that Qt's windows take, the version
# information in Russian, the manifest.
for described in "anketa.exe=Программа электронного анкетирования" \
    "collect/anketa-collect.exe=Сбор результатов анкетирования: командная строка" \
    "collect/window/anketa-collect-window.exe=Сбор результатов анкетирования"; do
    executable="${described%%=*}"
    resources="$(x86_64-w64-mingw32-windres -i "$build/$executable" -O rc | grep -v '^  0x')"
    version_value() {
        local text
        text="$(sed -n "s/^ *VALUE \"$1\", L\?\"\(.*\)\"\$/\1/p" <<<"$resources")"
        printf '%b' "${text//\\x/\\u}"
    }
    grep -q '^"IDI_ICON1" 14 /\* RT_GROUP_ICON \*/$' <<<"$resources" || fail "$executable: no icon IDI_ICON1"
    [ "$(version_value ProductName)" = "Анкетирование 2014/2015" ] \
        || fail "$executable: ProductName $(version_value ProductName)"
    [ "$(version_value ProductVersion)" = "1.0" ] \
        || fail "$executable: ProductVersion $(version_value ProductVersion)"
    [ "$(version_value FileDescription)" = "${described#*=}" ] \
        || fail "$executable: FileDescription $(version_value FileDescription)"
    [ "$(version_value CompanyName)" = "Разработчики программы анкетирования" ] \
        || fail "$executable: CompanyName $(version_value CompanyName)"
    grep -qF 'VALUE "Translation", 0x419, 1200' <<<"$resources" \
        || fail "$executable: the version is not in Russian"
    for part in 'requestedExecutionLevel level=""asInvoker""' 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' \
        '>PerMonitorV2</dpiAwareness>' '>true/pm</dpiAware>'; do
        grep -qF "$part" <<<"$resources" || fail "$executable: the manifest lacks $part"
    done
done

# Without the Start-menu entry: the program, the results folder and the
# entry of the installed programs; the uninstall takes them all away, the
# results folder too while it is empty.
menu_before="$(menu_entries)"
quietly wine "$setup" /S /NOSHORTCUT || fail "the silent install without the entry"
[ -f "$program/anketa.exe" ] || fail "no anketa.exe in $program"
[ -f "$program/translations/qtbase_ru.qm" ] || fail "no Russian texts of Qt"
for unasked in anketa-collect.exe anketa-collect-window.exe; do
    [ ! -e "$program/$unasked" ] || fail "$unasked installed without the collector chosen"
done
[ -d "$results" ] || fail "no results folder $results without the Start-menu entry"
[ "$(menu_entries)" = "$menu_before" ] || fail "the Start menu changed: $(menu_entries)"
listed="$(uninstall_entry)"
for value in '"DisplayName"="Анкетирование 2014/2015"' '"DisplayVersion"="1.0"' \
    '"Publisher"="Разработчики программы анкетирования"' \
    '"DisplayIcon"="C:\\Program Files\\anketa\\anketa.exe"' \
    '"UninstallString"="\"C:\\Program Files\\anketa\\Uninstall.exe\""' \
    '"QuietUninstallString"="\"C:\\Program Files\\anketa\\Uninstall.exe\" /S"'; do
    grep -qxF "$value" <<<"$listed" || fail "the list of installed programs lacks $value: $listed"
done
quietly wine "$program/Uninstall.exe" /S || fail "the silent uninstall"
settled # the uninstaller runs from a copy of itself
[ ! -e "$program" ] || fail "left installed: $(find "$program")"
[ ! -e "$results" ] || fail "the empty results folder was left"
[ -z "$(uninstall_entry)" ] || fail "still in the list of installed programs"
[ "$(menu_entries)" = "$menu_before" ] || fail "the Start menu changed: $(menu_entries)"

# With the entry. Only the driver's own files come from outside the
# installed folder: the probe, QtTest that it links, and the offscreen
# platform.
quietly wine "$setup" /S || fail "the silent install"
[ -f "$entry" ] || fail "no Start-menu entry $entry"
[ "$(menu_entries)" = "$(printf '%s\n' "$menu_before" ./Анкетирование\ 2014∕2015.lnk | sort)" ] \
    || fail "the Start menu holds more than the entry: $(menu_entries)"
[ -d "$results" ] || fail "no results folder $results"
mkdir -p "$scratch/plugins/generic" "$scratch/plugins/platforms" "$scratch/driver"
cp "$probe" "$scratch/plugins/generic/"
cp "$ANKETA_WINDOWS_QT/plugins/platforms/qoffscreen.dll" "$scratch/plugins/platforms/"
cp "$ANKETA_WINDOWS_QT/bin/Qt6Test.dll" "$scratch/driver/"
export WINEPATH="$(windows_path "$scratch/driver")" WINEQT_PLUGIN_PATH="$(windows_path "$scratch/plugins")" \
    WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR="$ANKETA_WINE_FONTS" WINEQT_FORCE_STDERR_LOGGING=1

# While the program runs from the installed folder, neither an install nor
# an uninstall touches it: each asks for it to be closed, and a silent one
# gives up with exit code 2. The uninstaller runs in place (_?=) to give its
# exit code; _?= takes no quotes, so cmd passes the folder on as written.
wine "$program/anketa.exe" </dev/null >>"$scratch/wine.log" 2>&1 &
running=$!
for _ in $(seq 300); do
    grep -qF "$program/Qt6Core.dll" "/proc/$running/maps" 2>/dev/null && break
    sleep 0.1
done
grep -qF "$program/Qt6Core.dll" "/proc/$running/maps" || fail "the installed program did not start"
rm "$program/translations/qtbase_ru.qm"
status=0
quietly wine "$setup" /S || status=$?
[ "$status" -eq 2 ] || fail "an install over the running program gave $status, not 2"
[ ! -e "$program/translations/qtbase_ru.qm" ] || fail "an install over the running program copied files"
status=0
quietly wine cmd /c 'C:\Program Files\anketa\Uninstall.exe' /S '_?=C:\Program' 'Files\anketa' || status=$?
[ "$status" -eq 2 ] || fail "an uninstall of the running program gave $status, not 2"
[ -f "$program/anketa.exe" ] || fail "an uninstall of the running program removed it"
kill "$running"
wait "$running" || true
quietly wine "$setup" /S || fail "the silent install once the program is closed"
[ -f "$program/translations/qtbase_ru.qm" ] || fail "the install once the program is closed copied nothing"

# A results folder removed after installing: installing again makes it.
rm -rf "$results"
quietly wine "$setup" /S || fail "the silent install again"
[ -d "$results" ] || fail "installing again did not make the results folder"

# The entry starts the program in the results folder; it answers one
# respondent and ends.
started="$(date +%d.%m.%Y)"
ANKETA_PROBE=respondents=1 WINEQT_QPA_GENERIC_PLUGINS=anketaprobe \
    quietly wine start /unix "$entry" || fail "the Start-menu entry"
settled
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

# The collector chosen over the installed program: its entry beside the
# program's, each starting its own executable.
quietly wine "$setup" /S /COLLECTOR || fail "the silent install with the collector"
[ "$(menu_entries)" = "$(printf '%s\n' "$menu_before" ./Анкетирование\ 2014∕2015.lnk \
    ./Сбор\ результатов\ анкетирования.lnk | sort)" ] \
    || fail "the Start menu with the collector: $(menu_entries)"
[ "$(link_target "$entry")" = 'C:\Program Files\anketa\anketa.exe' ] \
    || fail "the program's entry starts $(link_target "$entry")"
[ "$(link_target "$collector_entry")" = 'C:\Program Files\anketa\anketa-collect-window.exe' ] \
    || fail "the collector's entry starts $(link_target "$collector_entry")"
# The size in the list of installed programs, in KiB, the collector's with it.
size="$(find "$program" -type f -printf '%s\n' | awk '{ total += $1 } END { printf "%08x", int(total / 1024) }')"
grep -qxF "\"EstimatedSize\"=dword:$size" <<<"$(uninstall_entry)" \
    || fail "the list of installed programs does not give the size $size: $(uninstall_entry)"
# The window's outputs go to a new dated folder of the user's Documents,
# which Wine links to the Unix home: a folder of the prefix stands in.
documents="$drive/users/$(id -un)/Documents"
rm -rf "$documents"
mkdir "$documents"
results_folder='C:\users\Public\Documents\Анкетирование'
ANKETA_PROBE=collect WINEQT_QPA_GENERIC_PLUGINS=anketaprobe \
    quietly wine start /unix "$collector_entry" "$results_folder" || fail "the collector's entry"
settled
collected=("$documents"/Результаты\ анкетирования\ *)
[ -f "${collected[0]}/report.html" ] || { cat "$scratch/wine.log"; fail "no report in $documents"; }
[ ${#collected[@]} -eq 1 ] || fail "more than one output folder: ${collected[*]}"
# The respondent's file, accepted, as pandas reads the list of files.
name="$(basename "${files[0]}")"
read_files='import pandas, sys
files = pandas.read_csv(sys.argv[1], sep=";", encoding="utf-8-sig", dtype=str)
for row in files[["file", "status"]].itertuples(index=False):
    print(*row, sep=";")'
listed="$(/usr/bin/python3 -c "$read_files" "${collected[0]}/files.csv")"
[ "$listed" = "C:/users/Public/Documents/Анкетирование/$name;accepted" ] \
    || fail "the window's list of files: $listed"
# The installed command line, on the same folder, writes what the window
# wrote: the same files, each byte for byte but for the creation times that
# the SPSS data and the workbook carry, and the workbook as openpyxl reads it.
typed="$documents/Командная строка"
status=0
quietly wine "$program/anketa-collect.exe" "$results_folder" \
    -o "C:\\users\\$(id -un)\\Documents\\Командная строка" || status=$?
[ "$status" -eq 0 ] || { cat "$scratch/wine.log"; fail "the installed anketa-collect.exe gave $status"; }
[ "$(cd "$typed" && ls)" = "$(cd "${collected[0]}" && ls)" ] \
    || fail "the command line wrote $(cd "$typed" && ls), the window $(cd "${collected[0]}" && ls)"
for output in "$typed"/*; do
    case "$output" in
    *.sav) ;;
    *.xlsx)
        for workbook in "$output" "${collected[0]}/results.xlsx"; do
            /usr/bin/python3 "$here/../collect/read_outputs.py" workbook "$workbook" \
                >"$workbook.read" || fail "openpyxl on $workbook"
        done
        cmp -s "$output.read" "${collected[0]}/results.xlsx.read" \
            || fail "the workbooks of the window and the command line differ"
        rm "$output.read" "${collected[0]}/results.xlsx.read" ;;
    *) cmp -s "$output" "${collected[0]}/$(basename "$output")" \
        || fail "$(basename "$output") of the window and the command line differ" ;;
    esac
done
outputs() { (cd "$documents" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
written="$(outputs)"
# Installed over without /COLLECTOR, as an update is: the collector comes
# again, its program and its entry, here taken away before, made anew.
rm "$program/anketa-collect.exe" "$collector_entry"
quietly wine "$setup" /S || fail "the silent install over the collector"
[ -f "$program/anketa-collect.exe" ] || fail "an install over the collector left it out"
[ "$(link_target "$collector_entry")" = 'C:\Program Files\anketa\anketa-collect-window.exe' ] \
    || fail "an install over the collector left its entry out"

quietly wine "$program/Uninstall.exe" /S || fail "the silent uninstall"
settled
[ ! -e "$program" ] || fail "left installed: $(find "$program")"
[ -z "$(uninstall_entry)" ] || fail "still in the list of installed programs"
[ "$(menu_entries)" = "$menu_before" ] || fail "the Start menu keeps: $(menu_entries)"
[ "$(sha256sum <"${files[0]}")" = "$saved" ] || fail "the result file did not survive the uninstall"
[ "$(outputs)" = "$written" ] || fail "the collector's outputs did not survive the uninstall"
echo "installed, a respondent saved to ${files[0]#"$drive/"} and collected by the window and" \
    "the command line, uninstalled, the files kept"
