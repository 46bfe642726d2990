#!/usr/bin/env bash
# Static checks of the program's own sources: clang-tidy and cppcheck with
# the warnings that point at real faults, clang-format in check mode, and the
# collector's checks built and run where char is unsigned. Fails on any
# finding.
#   lint.sh         on build/test, configured here and its generated sources made
#   lint.sh BUILD   on a build made already with CMAKE_EXPORT_COMPILE_COMMANDS
#                   (./test.sh hands over its own, which its tests are using)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"

if [ $# -eq 0 ]; then
    build="$root/build/test"
    # The compile commands, and the sources that moc generates, which the tests include.
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
    mapfile -t autogen < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(.*_autogen\)$/\1/p')
    cmake --build "$build" --parallel "$jobs" --target "${autogen[@]}" >/dev/null
else
    build="$(cd "$1" && pwd)"
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "lint.sh: $build has no compile_commands.json: configure it with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 2
fi

ours='(app|ui|setup|intro|questionnaire|sheet|freetext|collect|tests|bench)'
status=0
failed() {
    echo "lint.sh: $1" >&2
    status=1
}

# The checks are those of .clang-tidy at the root.
run-clang-tidy -p "$build" -quiet -j "$jobs" \
    -header-filter="^$root/$ours/" "^$root/$ours/.*\.cpp$" || failed "clang-tidy found the faults above"

# The sources moc makes, which the tests include, are the build's, not ours;
# without Qt's headers their check for <QObject> fires.
(cd "$root" && cppcheck --project="$build/compile_commands.json" -i"$build" \
    --enable=warning,performance,portability --inconclusive --library=qt \
    --suppress=missingIncludeSystem --suppress="*:$build/*" --suppress="*:/usr/*" \
    --inline-suppr --error-exitcode=1 --quiet -j "$jobs") || failed "cppcheck found the faults above"

mapfile -t sources < <(git -C "$root" ls-files '*.cpp' '*.h')
(cd "$root" && clang-format --dry-run --Werror "${sources[@]}") \
    || failed "the files above are not formatted as .clang-format says (clang-format -i FILE)"

# The collector reads bytes: its checks must hold where char is unsigned (ARM
# workstations). Built once so, a comparison that is then always true an
# error, and its checks run.
unsigned="$root/build/unsigned-char"
cmake -S "$root" -B "$unsigned" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-funsigned-char -Werror=type-limits -Werror=char-subscripts" >/dev/null
if cmake --build "$unsigned" --parallel "$jobs" --target tst_collect_check >/dev/null; then
    "$unsigned/tests/collect/tst_collect_check" -silent || failed "the collector's checks failed where char is unsigned"
else
    failed "the collector's checks do not build where char is unsigned"
fi

exit "$status"
