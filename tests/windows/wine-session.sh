#!/usr/bin/env bash
# Runs a command (ctest of the Windows build) with Wine ready for the Windows
# programs: a Wine prefix of the project's own, made once per machine in the
# cache outside the checkout, and one Wine server for the whole command.
#   wine-session.sh COMMAND [ARGS...]
# The code page of each Windows process follows its LC_ALL: ru_RU.UTF-8
# gives 1251, C gives 1252.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cache="${ANKETA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/anketa}"
qt="$("$root/scripts/build-windows-qt.sh")"

recipe="$(sha256sum "$0" | cut -c1-12)"
export WINEDEBUG=-all
export WINEPREFIX="$cache/$(wine --version | cut -d" " -f1)-$recipe"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# Wine's own background processes would hold ctest's pipes open: every Wine
# process of this script starts without them.
quiet() { "$@" </dev/null >>"$WINEPREFIX.log" 2>&1; }

if [ ! -f "$WINEPREFIX/.complete" ]; then
    mkdir -p "$cache"
    exec 8>"$cache/wine-prefix.lock"
    flock 8
    if [ ! -f "$WINEPREFIX/.complete" ]; then
        echo "Making the Wine prefix $WINEPREFIX" >&2
        rm -rf "$WINEPREFIX" "$WINEPREFIX.log"
        LC_ALL=ru_RU.UTF-8 quiet wineboot --init
        # Windows' usual faces are missing: the faces that stand in for them,
        # as Qt's windows platform asks Wine for them by name.
        replacements='HKCU\Software\Wine\Fonts\Replacements'
        quiet wine reg add "$replacements" /v Arial /d "Liberation Sans" /f
        quiet wine reg add "$replacements" /v "Arial Narrow" /d "Liberation Sans Narrow" /f
        quiet wine reg add "$replacements" /v Tahoma /d "DejaVu Sans" /f
        quiet wine reg add "$replacements" /v "MS Shell Dlg" /d "Liberation Sans" /f
        quiet wine reg add "$replacements" /v "MS Shell Dlg 2" /d "Liberation Sans" /f
        quiet wineserver -w
        # The offscreen platform reads the faces of one folder, not its subfolders.
        mkdir -p "$WINEPREFIX/anketa-fonts"
        ln -sf /usr/share/fonts/truetype/liberation/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf \
            "$WINEPREFIX/anketa-fonts/"
        touch "$WINEPREFIX/.complete"
    fi
    flock -u 8
fi

# A Unix path as Windows sees it: drive Z: is the root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
compiler=x86_64-w64-mingw32-g++-posix
runtime="$(dirname "$("$compiler" -print-file-name=libstdc++-6.dll)")"
threads="$(dirname "$("$compiler" -print-file-name=libwinpthread-1.dll)")"
# The libraries of the programs under test: Qt's, then MinGW's.
export WINEPATH="$(windows_path "$qt/bin");$(windows_path "$runtime");$(windows_path "$threads")"
export ANKETA_WINE_FONTS="$(windows_path "$WINEPREFIX/anketa-fonts")"
export ANKETA_WINDOWS_QT="$qt"

# As root the session runs in a mount namespace of its own, with two small
# disks for the save failures that need one (tst_resultfile): a write-protected
# one and one to fill.
disks=""
if [ "$(id -u)" -eq 0 ] && [ -z "${ANKETA_WINE_NAMESPACE:-}" ] && unshare --mount true 2>/dev/null; then
    ANKETA_WINE_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi
if [ -n "${ANKETA_WINE_NAMESPACE:-}" ]; then
    disks="$(mktemp -d)"
    mkdir "$disks/read-only" "$disks/small"
    mount -t tmpfs -o ro,size=64k anketa-read-only "$disks/read-only"
    mount -t tmpfs -o size=64k anketa-small "$disks/small"
    export ANKETA_READ_ONLY_DISK="$(windows_path "$disks/read-only")"
    export ANKETA_SMALL_DISK="$(windows_path "$disks/small")"
fi

quiet wineserver -p
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true
      [ -z "$disks" ] || { umount "$disks/read-only" "$disks/small"; rm -rf "$disks"; }' EXIT
LC_ALL=ru_RU.UTF-8 quiet wineboot
"$@"
