#!/usr/bin/env bash
# The Windows build's collector beside the Linux build's, within
# wine-session.sh: the same inputs, made here (a synthetic survey, names that
# Windows-1251 cannot hold, a path past 260 characters, archives of every
# format and the bad inputs the collector rejects), collected by each in a
# folder of its own under the same relative names. Then, on the Linux side:
# the same exit status, summary and messages; every CSV and SPSS syntax file
# byte for byte; the database as Python's sqlite3 dumps it, the .sav as PSPP
# lists it, the workbook as openpyxl reads it and the report as headless
# Chromium reads it, the Windows build's against the Linux build's.
#   collect_windows_outputs.sh ANKETA_COLLECT_EXE LINUX_BUILD
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
windows_collector="$1"
linux_build="$2"
linux_collector="$linux_build/collect/anketa-collect"
generate="$linux_build/bench/collect_generate"
for program in "$linux_collector" "$generate"; do
    [ -x "$program" ] || { echo "FAIL: no $program (scripts/test-windows.sh builds it)" >&2; exit 1; }
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The inputs.
in="$scratch/fixture/in"
mkdir -p "$in"
"$generate" "$in/опрос" 200 7 >/dev/null
mapfile -t generated < <(cd "$in/опрос" && find . -name '*.dat' | sort | head -n 6)
piece() { cp "$in/опрос/${generated[$1]}" "$2"; }
mkdir -p "$in/Школа № 5 — ПК ①" "$in/Школа 7/архивы"
piece 0 "$in/Школа № 5 — ПК ①/10000001.dat"
piece 1 "$in/Школа № 5 — ПК ①/ответ ①.dat"
long="$in/$(printf 'Муниципальное общеобразовательное учреждение %s/' 1 2 3 4 5 6 7)"
mkdir -p "$long"
piece 2 "$long/10000002.dat"
[ "${#long}" -gt 300 ] || fail "the long path is only ${#long} characters"
# Archives of result files, each format as schools send them.
(cd "$scratch" && piece 3 a.dat && piece 4 b.dat)
cd "$in/Школа 7/архивы"
zip() { /usr/bin/python3 "$here/make_zip.py" "$@"; }
zip utf8.zip "utf8:ПК 1/10000003.dat=$scratch/a.dat" "utf8:ПК ①/10000004.dat=$scratch/b.dat"
zip cp866.zip "cp866:ПК 2/10000003.dat=$scratch/a.dat"
(mkdir -p in7 && cp "$scratch/a.dat" "in7/10000005.dat" && cp "$scratch/b.dat" "in7/10000006.dat" &&
    7z a -bd -bso0 -m0=BCJ -m1=LZMA2 -ms=on solid.7z in7 && rm -r in7)
/usr/bin/python3 "$here/make_rar.py" stored.rar "ПК 3/10000007.dat=$scratch/a.dat"
zip inner.zip "utf8:ПК 4/10000008.dat=$scratch/b.dat"
zip nested.zip "utf8:внутри.zip=inner.zip"
rm inner.zip
# What the collector rejects, each with its reason.
# The middle of the first entry's deflated data: a byte changed there, and
# the second entry's cut there.
middle() { # ARCHIVE ENTRY
    /usr/bin/python3 -c "import sys, zipfile
i = zipfile.ZipFile(sys.argv[1]).infolist()[int(sys.argv[2])]
print(i.header_offset + 30 + len(i.filename.encode()) + i.compress_size // 2)" "$1" "$2"
}
zip damaged.zip "utf8:10000009.dat=$scratch/a.dat" "utf8:10000010.dat=$scratch/b.dat"
/usr/bin/python3 -c "import sys; b = bytearray(open('damaged.zip', 'rb').read())
b[int(sys.argv[1])] ^= 0xFF; open('damaged.zip', 'wb').write(b)" "$(middle damaged.zip 0)"
zip cut.zip "utf8:10000011.dat=$scratch/a.dat" "utf8:10000012.dat=$scratch/b.dat"
truncate -s "$(middle cut.zip 1)" cut.zip
7z a -bd -bso0 -tzip -psecret secret.zip "$scratch/a.dat"
7z a -bd -bso0 -psecret -mhe=on secret.7z "$scratch/a.dat"
/usr/bin/python3 "$here/make_rar.py" named.zip "10000013.dat=$scratch/a.dat"
printf 'PK\003\004 not really' >notazip.zip
zip empty.zip
zip names.zip 'raw:1.dat\x00.txt='"$scratch/a.dat" 'flagged:\xcf\xca/2.dat='"$scratch/b.dat"
/usr/bin/python3 -c "import zipfile; z = zipfile.ZipFile('shapes.zip', 'w')
i = zipfile.ZipInfo('1.dat'); i.create_system = 3; i.external_attr = 0o120777 << 16
z.writestr(i, '/etc/passwd'); z.writestr('2.dat/', '')"
zip e.zip "utf8:10000014.dat=$scratch/a.dat"
zip d.zip utf8:e.zip=e.zip && zip c.zip utf8:d.zip=d.zip && zip b.zip utf8:c.zip=c.zip
zip deep.zip utf8:b.zip=b.zip # nested five deep
rm b.zip c.zip d.zip e.zip
cd "$in"
: >"Школа 7/пустой.dat"
head -c $((17 << 20)) /dev/zero | tr '\0' 'x' >"Школа 7/большой.dat"
printf 'не анкета\r\n' >"Школа 7/10000015.dat"
mkdir -p "Школа 7/папка.dat" "Школа 7/пустая папка"
printf 'notes' >"Школа 7/notes.txt"

# Each build in a copy of its own, under the same names.
for build in linux windows; do
    cp -a "$scratch/fixture" "$scratch/$build"
done
collect() { # BUILD COLLECTOR...: the run in the build's copy, its status in BUILD/status
    local build="$1" status=0
    shift
    (cd "$scratch/$build" && "$@" in -o out >stdout 2>stderr </dev/null) || status=$?
    echo "$status" >"$scratch/$build/status"
}
collect linux "$linux_collector"
collect windows wine "$windows_collector"
linux="$scratch/linux" windows="$scratch/windows"
same() { # WHAT FILE...: the files of both builds byte for byte
    local what="$1" file
    shift
    for file in "$@"; do
        cmp -s "$linux/$file" "$windows/$file" ||
            { diff <(cat -v "$linux/$file") <(cat -v "$windows/$file") | head -n 20 >&2
              fail "$what $file differs"; }
    done
}
same "the exit status" status
same "the summary" stdout
same "the messages" stderr
grep -q 'Школа № 5 — ПК ①/ответ ①.dat;' "$windows/out/files.csv" || fail "the name ① not in files.csv"
grep -q 'Муниципальное общеобразовательное учреждение 7/10000002.dat;' "$windows/out/files.csv" ||
    fail "the long path not in files.csv"
mapfile -t outputs < <(cd "$linux/out" && ls)
mapfile -t windows_outputs < <(cd "$windows/out" && ls -A)
[ "${outputs[*]}" = "${windows_outputs[*]}" ] ||
    fail "the outputs differ: ${outputs[*]} against ${windows_outputs[*]}"
mapfile -t texts < <(cd "$linux" && ls out/*.csv out/*.sps)
same "the output" "${texts[@]}"

dump() { # BUILD: what the users' programs read of its outputs, in $BUILD/read/
    local build="$1" sav
    mkdir -p "$build/read"
    /usr/bin/python3 -c "import sqlite3, sys
for line in sqlite3.connect(sys.argv[1]).iterdump(): print(line)" "$build/out/results.sqlite" \
        >"$build/read/database" || fail "sqlite3 on $build"
    /usr/bin/python3 "$here/read_outputs.py" workbook "$build/out/results.xlsx" \
        >"$build/read/workbook" || fail "openpyxl on $build"
    for sav in "$build"/out/*.sav; do
        printf "GET FILE='%s'.\nDISPLAY DICTIONARY.\nLIST.\n" "$sav" >"$build/read/sav.sps"
        LC_ALL=C.UTF-8 pspp -O format=csv -o "$build/read/$(basename "$sav").csv" \
            "$build/read/sav.sps" >/dev/null 2>&1 || fail "pspp on $sav"
    done
    rm "$build/read/sav.sps"
    chromium "${sandbox[@]}" --headless --disable-gpu \
        --no-first-run --disable-background-networking --disable-component-update \
        --disable-sync --user-data-dir="$build/read/profile" --dump-dom \
        "file://$build/out/report.html" >"$build/read/report" 2>/dev/null || fail "chromium on $build"
    rm -rf "$build/read/profile"
}
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
dump "$linux"
dump "$windows"
mapfile -t read < <(cd "$linux" && ls read/*)
same "as its users' programs read it," "${read[@]}"
grep -q 'Школа № 5 — ПК ①' "$windows/read/report" || fail "the name ① not in the report"
echo "The Windows build's outputs are the Linux build's: ${#texts[@]} CSV and syntax files," \
    "the database, $(ls "$linux"/out/*.sav | wc -l) .sav files, the workbook and the report"
