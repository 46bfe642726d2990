#!/usr/bin/env bash
# The fastest peer of the collector's benchmark: answers.csv of every result
# file below INPUT, in the collector's narrow layout and Excel dialect, made
# by a parallel shell pipeline of Debian's tools with no checks at all (no
# copies told apart, no header or line checked).
#
#   shellpeer.sh INPUT OUTFILE [JOBS]
#
# find lists the files, xargs hands batches of them to JOBS mawk processes,
# each writing a part of its own (parallel writers into one file would tear
# lines), and the parts are joined. The rows are
# respondent;item;option;value;text as the collector writes them: value the
# number the line holds, or 1 for a typed answer, whose text is turned from
# Windows-1251 into UTF-8 by a table that iconv makes once, then quoted and
# kept from running as a formula as the collector's Excel dialect does; a
# byte-order mark and CR LF. Without checks the peer knows no questionnaire:
# a value of digits alone counts as a number, and the respondent is the
# file's name without its extension (the collector's identifier adds six hex
# digits of the answers' digest).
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
    ORS = "\r\n"
    while ((getline letter < table) > 0)
        utf8[sprintf("%c", 128 + n++)] = letter
}
FNR == 1 {
    respondent = FILENAME
    sub(/^.*\//, "", respondent)
    sub(/\.[^.]*$/, "", respondent)
}
FNR <= 4 { next }
{
    sub(/\r$/, "")
    value = substr($0, length($1) + length($2) + 3)
    if (value ~ /^[0-9]+$/) {
        print respondent ";" $1 ";" $2 ";" value ";"
        next
    }
    if (value ~ /[\200-\377]/) {
        decoded = ""
        for (i = 1; i <= length(value); i++) {
            c = substr(value, i, 1)
            decoded = decoded ((c in utf8) ? utf8[c] : c)
        }
        value = decoded
    }
    guard = value ~ /^[-=+@\t]/
    if (guard || value ~ /[";]/) {
        gsub(/"/, "\"\"", value)
        value = "\"" (guard ? "'" : "") value "\""
    }
    print respondent ";" $1 ";" $2 ";1;" value
}
AWK

export LC_ALL=C
find "$input" -iname '*.dat' -type f -print0 |
    xargs -0 -P "$jobs" -n 1000 sh -c \
        'exec mawk -v table="$0/cp1251.txt" -f "$0/long.awk" "$@" > "$0/part.$$"' "$parts"
{
    printf '\357\273\277respondent;item;option;value;text\r\n'
    cat "$parts"/part.*
} > "$out"
