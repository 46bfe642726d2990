#!/usr/bin/env bash
# Compiles every source of the program that has a Windows branch (Q_OS_WIN,
# _WIN32) with the MinGW-w64 cross compiler, syntax only, against this
# machine's Qt headers: nothing else here builds those lines. Any error, or
# any warning, fails the check.
#
# Seen failing as it should: a line "GetACP(;" put inside the Windows branch
# of workstationCodePage() in sheet/resultfile.cpp made the compiler stop with
# "expected primary-expression before ';' token" and the check exit 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
compiler=x86_64-w64-mingw32-g++-posix
qt="$(qmake6 -query QT_INSTALL_HEADERS)"

mapfile -t sources < <(cd "$root" && grep -rlE --include='*.cpp' --include='*.h' \
    --exclude-dir=build --exclude-dir=.git 'Q_OS_WIN|_WIN32' . | sed 's|^\./||' | sort)
if [ ${#sources[@]} -eq 0 ]; then
    echo "no source has a Windows branch" >&2
    exit 1
fi

# The Linux build's Qt headers stand in for Windows' own; the one warning they
# give there is about Qt's export attributes, not about the program.
flags=(-std=c++17 -fsyntax-only -x c++ -Wall -Wextra -Werror -Wno-attributes
       -DQT_NO_KEYWORDS -I"$root" -I"$qt")
for module in QtCore QtGui QtWidgets QtTest; do
    flags+=(-I"$qt/$module")
done

status=0
for source in "${sources[@]}"; do
    # A header is compiled as a source that includes it.
    echo "#include \"$source\"" | "$compiler" "${flags[@]}" - || status=1
done
[ "$status" -eq 0 ] && echo "Windows branch compiles: ${sources[*]}"
exit "$status"
