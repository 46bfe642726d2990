#!/usr/bin/env bash
# A network share that goes away while the collector reads it, within
# wine-session.sh: Wine reads \\anketa-server\results from its prefix's
# dosdevices/unc/anketa-server/results, here a link to a folder of 3000
# result files in 300 folders, which is removed once tst_collect_windows
# makes the mark file (shareGoneWhileRead).
#   collect_lost_share.sh TST_COLLECT_WINDOWS_EXE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1"
scratch="$(mktemp -d)"
share="$WINEPREFIX/dosdevices/unc/anketa-server/results"
trap 'rm -f "$share"; rm -rf "$scratch"' EXIT

# Questionnaire 28 as the screens save it, each file with a comment of its own.
body="$(printf '14.03.2017\r\n28\r\n15\r\n2'; for n in $(seq 44); do printf '\r\n%d,1,1' "$n"; done)"
for folder in $(seq 300); do
    mkdir -p "$scratch/share/in/ПК $folder"
    for n in $(seq 0 9); do
        printf '%s\r\n45,1,comment %d-%d\r\n' "$body" "$folder" "$n" \
            >"$scratch/share/in/ПК $folder/$((30000000 + folder * 10 + n)).dat"
    done
done
mkdir -p "$(dirname "$share")"
ln -s "$scratch/share" "$share"
(while [ ! -e "$scratch/mark" ]; do sleep 0.1; done; rm -f "$share") &

ANKETA_LOST_SHARE='//anketa-server/results' ANKETA_LOST_SHARE_MARK="Z:${scratch//\//\\}\\mark" \
    "$here/../windows/wine-run.sh" "$program" shareGoneWhileRead
