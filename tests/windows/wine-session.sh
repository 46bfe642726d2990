#!/usr/bin/env bash
# Runs a command (ctest of the Windows build) with Wine ready for the Windows
# programs: a copy of the project's Wine prefix (wine-prefix.sh) for this
# session alone, the programs' libraries on Wine's path, and one Wine server
# for the whole command.
#   wine-session.sh COMMAND [ARGS...]
# The code page of each Windows process follows its LC_ALL: ru_RU.UTF-8
# gives 1251, C gives 1252.
set -euo pipefail
# As root the session runs in a mount namespace of its own, with two small
# disks for the save failures that need one (tst_resultfile): a read-only one
# and one to fill.
if [ "$(id -u)" -eq 0 ] && [ -z "${ANKETA_WINE_NAMESPACE:-}" ] && unshare --mount true 2>/dev/null; then
    ANKETA_WINE_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
qt="$("$root/scripts/build-windows-qt.sh")"

cached="$("$here/wine-prefix.sh")"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# Wine's own background processes would hold ctest's pipes open: every Wine
# process of this script starts without them.
quiet() { "$@" </dev/null >/dev/null 2>&1; }

# A Unix path as Windows sees it: drive Z: is the root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
compiler=x86_64-w64-mingw32-g++-posix
runtime="$(dirname "$("$compiler" -print-file-name=libstdc++-6.dll)")"
threads="$(dirname "$("$compiler" -print-file-name=libwinpthread-1.dll)")"
# The libraries of the programs under test: Qt's, then MinGW's.
export WINEPATH="$(windows_path "$qt/bin");$(windows_path "$runtime");$(windows_path "$threads")"
export ANKETA_WINDOWS_QT="$qt"
export ANKETA_WINE_PREFIX="$cached"

# The session works in a copy of the cached prefix, with a Wine server of its
# own: another session on the machine (a second ./test.sh) neither sees its
# programs nor is ended with it.
export WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/anketa-wine.XXXXXX")"
disks=""
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true
      rm -rf "$WINEPREFIX"
      [ -z "$disks" ] || { umount "$disks/read-only" "$disks/small"; rm -rf "$disks"; }' EXIT
cp -a "$cached/." "$WINEPREFIX/"
export ANKETA_WINE_FONTS="$(windows_path "$WINEPREFIX/anketa-fonts")"

if [ -n "${ANKETA_WINE_NAMESPACE:-}" ]; then
    disks="$(mktemp -d)"
    mkdir "$disks/read-only" "$disks/small"
    mount -t tmpfs -o ro,size=64k anketa-read-only "$disks/read-only"
    mount -t tmpfs -o size=64k anketa-small "$disks/small"
    export ANKETA_READ_ONLY_DISK="$(windows_path "$disks/read-only")"
    export ANKETA_SMALL_DISK="$(windows_path "$disks/small")"
fi

quiet wineserver -p
LC_ALL=ru_RU.UTF-8 quiet wineboot
"$@"
