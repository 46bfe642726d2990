#!/usr/bin/env bash
# The collector's libraries for Windows under Wine, within wine-session.sh:
# archives of two result files made here by 7z and the tests' own scripts,
# read by tst_collect_libraries.exe under Wine, which then writes a .sav, a
# workbook and a database that PSPP, openpyxl and Python's sqlite3 read here.
#   collect_libraries.sh TST_COLLECT_LIBRARIES_EXE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
cd "$scratch"

mkdir "Школа 1"
for n in 1 2; do
    {
        printf '28\r\n15\r\n8\r\n'
        for line in $(seq 40); do printf '%d,%d,Ответ номер %d\r\n' "$line" "$n" "$line"; done
    } >"Школа 1/$n.dat"
done
sevenzip() { # ARCHIVE OPTIONS...
    local archive="$1"
    shift
    7z a -bd -bso0 "$@" "$archive" "Школа 1/1.dat" "Школа 1/2.dat" || fail "7z $archive"
}
sevenzip lzma2-bcj.7z -m0=BCJ -m1=LZMA2 -ms=on
sevenzip lzma.7z -m0=LZMA
sevenzip ppmd.7z -m0=PPMd
sevenzip bzip2.7z -m0=BZip2
sevenzip deflate.7z -m0=Deflate
sevenzip bcj2.7z -m0=BCJ2 -m1=LZMA -m2=LZMA -m3=LZMA -mb0:1 -mb0s1:2 -mb0s2:3
sevenzip delta.7z -m0=Delta:4 -m1=LZMA2
for filter in ARM ARMT PPC SPARC IA64; do
    sevenzip "${filter,,}.7z" -m0="$filter" -m1=LZMA2
done
for method in BZip2 LZMA PPMd; do
    sevenzip "${method,,}.zip" -tzip -mm="$method"
done
entries=("Школа 1/1.dat=Школа 1/1.dat" "Школа 1/2.dat=Школа 1/2.dat")
/usr/bin/python3 "$here/make_zip.py" deflate.zip "${entries[@]/#/utf8:}"
/usr/bin/python3 "$here/make_zip.py" cp866.zip "${entries[@]/#/cp866:}"
/usr/bin/python3 "$here/make_zip.py" --zstd zstd.zip "${entries[@]/#/utf8:}"
/usr/bin/python3 "$here/make_rar.py" stored.rar "${entries[@]}"

"$here/../windows/wine-run.sh" "$program" || fail "tst_collect_libraries"

# PSPP's English wording and number format, whatever the locale.
cat >check.sps <<'EOF'
GET FILE='q28.sav'.
DISPLAY DICTIONARY.
LIST.
EOF
LC_ALL=C.UTF-8 pspp -O format=csv -o sav.csv check.sps >pspp.log 2>&1 || { cat pspp.log; fail "pspp"; }
expected_sav='Table: Variables
Name,Position,Label,Measurement Level,Role,Width,Alignment,Print Format,Write Format
school,1,Школа,Nominal,Input,8,Left,A40,A40
q1,2,Вам нравится в школе?,Nominal,Input,8,Right,F8.0,F8.0
date,3,,Scale,Input,8,Right,DATE11,DATE11

Table: Value Labels
Variable Value,,Label
Вам нравится в школе?,1,Да
,2,Нет

Table: Data List
school,q1,date
Школа № 5 — гимназия,1,12-MAR-2015
,.,12-MAR-2015'
[ "$(tr -d '\r' <sav.csv)" = "$expected_sav" ] || { cat sav.csv; fail "q28.sav as PSPP reads it"; }

workbook="$(/usr/bin/python3 "$here/read_outputs.py" workbook results.xlsx)" || fail "openpyxl"
# The library's own workbook sets no printing.
no_printing='{"orientation": null, "paper": null, "fit_width": null, "repeated_rows": null}'
expected_workbook='{"names": ["Свод", "q28 данные"], "sheets": {"Свод": {"rows": [[["Респонденты", "s"], [2, "n"]], [[null, "n"], [0.625, "n"]]], "charts": 0, "print": '"$no_printing"'}, "q28 данные": {"rows": [[["school", "s"], ["q1", "s"]], [["Школа № 5 — гимназия", "s"], [1, "n"]], [["Школа № 5 — гимназия", "s"], [2, "n"]], [["Школа № 5 — гимназия", "s"], [3, "n"]]], "charts": 0, "print": '"$no_printing"'}}}'
[ "$workbook" = "$expected_workbook" ] || fail "results.xlsx as openpyxl reads it: $workbook"

database="$(/usr/bin/python3 "$here/read_back.py" sql результаты.sqlite 'SELECT * FROM respondents')" \
    || fail "sqlite3"
[ "$database" = '[["Школа № 5 — ПК ①", 0.5, null]]' ] \
    || fail "результаты.sqlite as sqlite3 reads it: $database"
echo "The collector's libraries for Windows read every archive and wrote what PSPP, openpyxl and sqlite3 read"
