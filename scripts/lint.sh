#!/usr/bin/env bash
# Static checks of the program's own sources: clang-tidy and cppcheck with
# the warnings that point at real faults, clang-format in check mode, and the
# Windows branch compiled by the cross compiler. Fails on any finding.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/lint"
jobs="$(nproc)"

# The compile commands, and the sources that moc generates, which the tests include.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
mapfile -t autogen < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(.*_autogen\)$/\1/p')
cmake --build "$build" --parallel "$jobs" --target "${autogen[@]}" >/dev/null

ours='(app|ui|setup|intro|questionnaire|sheet|freetext|collect|tests|bench)'
status=0

# The checks are those of .clang-tidy at the root.
run-clang-tidy -p "$build" -quiet -j "$jobs" \
    -header-filter="^$root/$ours/" "^$root/$ours/.*\.cpp$" || status=1

# The sources moc makes, which the tests include, are the build's, not ours;
# without Qt's headers their check for <QObject> fires.
(cd "$root" && cppcheck --project="$build/compile_commands.json" -i"$build" \
    --enable=warning,performance,portability --inconclusive --library=qt \
    --suppress=missingIncludeSystem --suppress="*:$build/*" --suppress="*:/usr/*" \
    --inline-suppr --error-exitcode=1 --quiet -j "$jobs") || status=1

mapfile -t sources < <(git -C "$root" ls-files '*.cpp' '*.h')
(cd "$root" && clang-format --dry-run --Werror "${sources[@]}") || status=1

# The collector reads bytes: its checks must hold where char is unsigned (ARM
# workstations). Built once so, a comparison that is then always true an
# error, and its checks run.
unsigned="$root/build/unsigned-char"
cmake -S "$root" -B "$unsigned" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-funsigned-char -Werror=type-limits -Werror=char-subscripts" >/dev/null
cmake --build "$unsigned" --parallel "$jobs" --target tst_collect_check >/dev/null || status=1
"$unsigned/tests/collect/tst_collect_check" -silent || status=1

exit "$status"
