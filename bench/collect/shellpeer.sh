#!/usr/bin/env bash
# The fastest peer of the collector's benchmark: the long CSV of every result
# file below INPUT made by a parallel shell pipeline of Debian's tools, with
# no checks at all (no copies told apart, no header or line checked).
#
#   shellpeer.sh INPUT OUTFILE [JOBS]
#
# find lists the files, xargs hands batches of them to JOBS mawk processes,
# each writing a part of its own (parallel writers into one file would tear
# lines), and the parts are joined. Values are turned from Windows-1251 into
# UTF-8 by a table that iconv makes once; the rows are
# file;date;questionnaire;age_group;territory;item;option;value.
set -euo pipefail
input="$1"
out="$2"
jobs="${3:-$(nproc)}"
parts="$(mktemp -d)"
trap 'rm -rf "$parts"' EXIT

# Byte 128 to 255 of Windows-1251 in UTF-8, one a line (0x98 has no letter).
for byte in $(seq 128 255); do
    printf "\\$(printf %03o "$byte")" | iconv -f cp1251 -t utf-8 2>/dev/null || printf '?'
    printf '\n'
done > "$parts/cp1251.txt"

cat > "$parts/long.awk" <<'AWK'
BEGIN {
    FS = ","
    while ((getline letter < table) > 0)
        utf8[sprintf("%c", 128 + n++)] = letter
}
FNR == 1 { date = ""; code = ""; group = ""; territory = "" }
{ sub(/\r$/, "") }
FNR == 1 { date = $0; next }
FNR == 2 { code = $0; next }
FNR == 3 { group = $0; next }
FNR == 4 { territory = $0; next }
{
    value = substr($0, length($1) + length($2) + 3)
    if (value ~ /[\200-\377]/) {
        decoded = ""
        for (i = 1; i <= length(value); i++) {
            c = substr(value, i, 1)
            decoded = decoded ((c in utf8) ? utf8[c] : c)
        }
        value = decoded
    }
    if (value ~ /[";]/) {
        gsub(/"/, "\"\"", value)
        value = "\"" value "\""
    }
    print FILENAME ";" date ";" code ";" group ";" territory ";" $1 ";" $2 ";" value
}
AWK

export LC_ALL=C
find "$input" -iname '*.dat' -type f -print0 |
    xargs -0 -P "$jobs" -n 1000 sh -c \
        'exec mawk -v table="$0/cp1251.txt" -f "$0/long.awk" "$@" > "$0/part.$$"' "$parts"
{
    echo "file;date;questionnaire;age_group;territory;item;option;value"
    cat "$parts"/part.*
} > "$out"
