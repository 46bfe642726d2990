#!/usr/bin/env bash
# The collector's benchmark: a synthetic survey of N result files (default
# 100 000), then in alternating rounds the floor (every file found and read
# once by a plain C reader on as many threads as the collector uses, warm
# cache; cat of every file beside it), the shell pipeline that makes the same
# long table with no checks (the fastest peer), anketa-collect with the
# database and CSV, each alone, with every output, with the workbook, the
# SPSS data and the report each alone, pandas reading the collector's long
# table, and the pandas reference script; medians of wall time and peak
# memory, each against the floor, the sizes of the two long tables, and the
# ratios. COLLECT_BENCH_LARGE=N adds one run on N files (10^6), for its
# peak memory and, against the runs on the rounds' files right after it, its
# time. Then a survey of N respondents of questionnaire 28 alone, as
# the default build collects it: the data-quality stage (every pair of
# respondents compared, each respondent's closest match tested) against the
# database-and-CSV run on the same files, in the same rounds, and the test's
# share of the stage. The Windows build's collector (scripts/test-windows.sh)
# runs in the same rounds under Wine, with the database and CSV and with
# every output, beside the Linux build's; COLLECT_BENCH_WINE=0 leaves it
# out. Needs about 5 GB of disk per 10^5 files for inputs and outputs.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/bench"
files="${COLLECT_BENCH_FILES:-100000}"
rounds="${COLLECT_BENCH_ROUNDS:-3}"
large="${COLLECT_BENCH_LARGE:-}"
wine_runs="${COLLECT_BENCH_WINE:-1}"
# Wine and the cross compiler with the test tools.
if [ "$wine_runs" = 1 ]; then "$root/scripts/install-deps.sh" test; else "$root/scripts/install-deps.sh"; fi
windows="$root/build/windows/collect/anketa-collect.exe"
# The whole benchmark within one Wine session (tests/windows/wine-session.sh),
# so that no run pays for Wine's start.
if [ "$wine_runs" = 1 ] && [ -z "${ANKETA_BENCH_IN_WINE:-}" ]; then
    "$root/scripts/test-windows.sh" --build-only > /dev/null
    ANKETA_BENCH_IN_WINE=1 exec "$root/tests/windows/wine-session.sh" "$0" "$@"
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target anketa-collect collect_generate collect_readfloor collect_quality > /dev/null
collect="$build/collect/anketa-collect"
work="$build/collect-bench"
mkdir -p "$work"

survey() { # N [CODE]: the folder of a synthetic survey of N files, made once
    local data="$work/survey-$1${2:+-q$2}"
    if [ ! -f "$data/.complete" ]; then
        rm -rf "$data"
        "$build/bench/collect_generate" "$data" "$1" 1 ${2:-} > "$data.txt"
        touch "$data/.complete"
    fi
    echo "$data"
}


timed() { # NAME COMMAND...: appends "NAME seconds kilobytes" to the results
    local name="$1"; shift
    rm -rf "$work/out"
    cut -d' ' -f1 /proc/loadavg >> "$work/load.txt" # the machine's load as each run starts
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" > /dev/null 2> "$work/stderr.txt" \
        || { cat "$work/stderr.txt" >&2; exit 1; }
    echo "$name $(cat "$work/time.txt")" >> "$work/results.txt"
    # What a run left to be written goes to the disk now, untimed, rather
    # than during the next run.
    sync
}

data="$(survey "$files")"
echo "survey of $files respondents: $(cat "$data.txt")"
# The codebook the reference script checks against, from a run on one file
# (a run that reads no file writes nothing).
rm -rf "$work/one" "$work/codebook" && mkdir -p "$work/one"
cp "$(find "$data" -name '*.dat' -print -quit)" "$work/one/"
"$collect" "$work/one" -o "$work/codebook" --formats sqlite > /dev/null
data28="$(survey "$files" 28)"
echo "survey of $files respondents of questionnaire 28: $(cat "$data28.txt")"
floor=("$build/bench/collect_readfloor" "$data")
cat=(sh -c "find '$data' -name '*.dat' -print0 | xargs -0 cat > /dev/null")
"${cat[@]}" # warm the cache
: > "$work/results.txt"
: > "$work/load.txt"
: > "$work/quality-parts.txt"
for round in $(seq "$rounds"); do
    timed floor "${floor[@]}"
    timed cat "${cat[@]}"
    timed "shell pipeline" "$root/bench/collect/shellpeer.sh" "$data" "$work/peer.csv"
    timed "sqlite,csv" "$collect" "$data" -o "$work/out" --formats sqlite,csv
    timed sqlite "$collect" "$data" -o "$work/out" --formats sqlite
    timed csv "$collect" "$data" -o "$work/out" --formats csv
    mv "$work/out/answers.csv" "$work/answers.csv"
    timed "pandas reads answers.csv" /usr/bin/python3 -c \
        'import pandas, sys; pandas.read_csv(sys.argv[1], sep=";", encoding="utf-8-sig")' \
        "$work/answers.csv"
    timed "all outputs" "$collect" "$data" -o "$work/out"
    if [ "$wine_runs" = 1 ]; then
        timed "sqlite,csv under Wine" wine "$windows" "$data" -o "$work/out" --formats sqlite,csv
        timed "all outputs under Wine" wine "$windows" "$data" -o "$work/out"
    fi
    for format in xlsx sav html; do
        timed "$format" "$collect" "$data" -o "$work/out" --formats "$format"
    done
    timed "sqlite,csv q28" "$collect" "$data28" -o "$work/out" --formats sqlite,csv
    "$build/bench/collect_quality" "$data28" > "$work/quality.txt"
    read -r _ add _ results _ _ _ _ _ search _ test < "$work/quality.txt"
    echo "quality q28 $(/usr/bin/python3 -c "print($add + $results)") 0" >> "$work/results.txt"
    echo "$search $test" >> "$work/quality-parts.txt"
    timed pandas /usr/bin/python3 "$root/bench/collect/reference.py" \
        "$work/codebook/results.sqlite" "$data" "$work/out"
done
if [ -n "$large" ]; then
    big="$(survey "$large")"
    echo "survey of $large respondents: $(cat "$big.txt")"
    timed "sqlite,csv on $large" "$collect" "$big" -o "$work/out" --formats sqlite,csv
    # The run on 10^5 files again, in the state the large run left the
    # machine in (memory taken and freed), for a ratio of like with like.
    for round in $(seq "$rounds"); do
        timed "sqlite,csv after $large" "$collect" "$data" -o "$work/out" --formats sqlite,csv
    done
fi
stat -c "%s" "$work/answers.csv" "$work/peer.csv" > "$work/sizes.txt"
rm -rf "$work/out" "$work/peer.csv" "$work/answers.csv"

/usr/bin/python3 - "$work/results.txt" "$work/load.txt" "$work/quality-parts.txt" \
    "$work/sizes.txt" <<'PY'
import statistics, sys
load = [float(line) for line in open(sys.argv[2])]
print(f"load average (1 min) as the runs started: {min(load):.1f} to {max(load):.1f}, median {statistics.median(load):.1f}")
runs = {}
for line in open(sys.argv[1]):
    *name, seconds, kilobytes = line.split()
    runs.setdefault(" ".join(name), []).append((float(seconds), int(kilobytes)))
median = {name: (statistics.median(s for s, _ in r), statistics.median(k for _, k in r) / 1024)
          for name, r in runs.items()}
floor, full, pandas = median["floor"][0], median["sqlite,csv"][0], median["pandas"][0]
print(f"{'run':<28}{'wall s':>9}{'peak MiB':>10}{'/ floor':>9}{'runs':>6}")
for name, (seconds, mib) in median.items():
    print(f"{name:<28}{seconds:>9.2f}{mib:>10.1f}{seconds / floor:>9.1f}{len(runs[name]):>6}")
collector, peer = (int(line) for line in open(sys.argv[4]))
print(f"answers.csv {collector / 1e6:.0f} MB, the shell pipeline's {peer / 1e6:.0f} MB")
print(f"sqlite,csv / floor: {full / floor:.1f} (goal at most 8)")
print(f"shell pipeline / csv: {median['shell pipeline'][0] / median['csv'][0]:.2f} (goal at least 1.5)")
print(f"pandas / sqlite,csv: {pandas / full:.1f}")
print(f"all outputs / sqlite,csv: {median['all outputs'][0] / full:.2f} (goal at most 2)")
for name in ("sqlite,csv", "all outputs"):
    if name + " under Wine" in median:
        wine, linux = median[name + " under Wine"], median[name]
        print(f"the Windows build under Wine / the Linux build, {name}: {wine[0] / linux[0]:.2f}"
              f" in time, {wine[1] / linux[1]:.2f} in peak memory")
print(f"quality checks / sqlite,csv, questionnaire 28: "
      f"{median['quality q28'][0] / median['sqlite,csv q28'][0]:.2f} (goal at most 0.5)")
parts = [tuple(map(float, line.split())) for line in open(sys.argv[3])]
search, test = (statistics.median(p[k] for p in parts) for k in (0, 1))
print(f"of the quality checks, the pair search alone {search:.2f} s, the test of each "
      f"respondent's closest match {test:.2f} s: {test / median['quality q28'][0]:.2f} of them")
for name, (seconds, _) in median.items():
    if name.startswith("sqlite,csv on "):
        after = median[name.replace(" on ", " after ")][0]
        print(f"{name} / sqlite,csv: {seconds / full:.1f} against the rounds, "
              f"{seconds / after:.1f} against the runs right after it (goal at most 10.5)")
PY
