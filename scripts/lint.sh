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

ours='(app|setup|intro|questionnaire|sheet|freetext|tests|bench)'
status=0

checks="-*,bugprone-*,clang-analyzer-*,performance-*,misc-*,cert-dcl58-cpp"
checks+=",cppcoreguidelines-slicing,cppcoreguidelines-virtual-class-destructor"
checks+=",modernize-use-override,modernize-use-nullptr,modernize-use-equals-delete"
checks+=",readability-misleading-indentation,readability-duplicate-include"
checks+=",readability-inconsistent-declaration-parameter-name,readability-redundant-smartptr-get"
# Not faults: parameters of one type side by side, Qt's int and qsizetype
# mixed, public members of plain records, recursion, padding of structs.
checks+=",-bugprone-easily-swappable-parameters,-bugprone-narrowing-conversions"
checks+=",-misc-non-private-member-variables-in-classes,-misc-no-recursion"
# The analyzer takes the slot object that QTimer::singleShot hands to Qt for a
# leak; leaks are LeakSanitizer's to find, in the test command.
checks+=",-clang-analyzer-cplusplus.NewDeleteLeaks"
checks+=",-clang-analyzer-optin.performance.Padding"
run-clang-tidy -p "$build" -quiet -j "$jobs" -config="{Checks: '$checks', WarningsAsErrors: '*'}" \
    -header-filter="^$root/$ours/" "^$root/$ours/.*\.cpp$" || status=1

# The sources moc makes, which the tests include, are the build's, not ours.
(cd "$root" && cppcheck --project="$build/compile_commands.json" -i"$build" \
    --enable=warning,performance,portability --inconclusive --library=qt \
    --suppress=missingIncludeSystem --suppress="*:$build/*" --suppress="*:/usr/*" \
    --inline-suppr --error-exitcode=1 --quiet -j "$jobs") || status=1

mapfile -t sources < <(git -C "$root" ls-files '*.cpp' '*.h')
(cd "$root" && clang-format --dry-run --Werror "${sources[@]}") || status=1

"$root/scripts/check-windows.sh" || status=1

exit "$status"
