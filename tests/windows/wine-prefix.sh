#!/usr/bin/env bash
# Makes the project's Wine prefix, once per machine, in the cache outside the
# checkout, named by the Wine version and a hash of this recipe, and prints
# its folder. It is made under ru_RU.UTF-8 (code page 1251, OEM 866), with
# faces that stand in for Windows' own and a folder of faces for Qt's
# offscreen platform. No test runs in it: each works in a copy
# (wine-session.sh, installer.sh), so that it stays as made.
set -euo pipefail
cache="${ANKETA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/anketa}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
recipe="$(sha256sum "$0" | cut -c1-12)"
export WINEPREFIX="$cache/$(wine --version | cut -d" " -f1)-$recipe"
if [ -f "$WINEPREFIX/.complete" ]; then
    echo "$WINEPREFIX"
    exit 0
fi

mkdir -p "$cache"
exec 8>"$cache/wine-prefix.lock"
flock 8 # another run making the same prefix: wait for it, then reuse it
if [ ! -f "$WINEPREFIX/.complete" ]; then
    echo "Making the Wine prefix $WINEPREFIX" >&2
    rm -rf "$WINEPREFIX" "$WINEPREFIX.log"
    # Wine's background processes must not hold the caller's pipes open.
    quiet() { "$@" </dev/null >>"$WINEPREFIX.log" 2>&1; }
    LC_ALL=ru_RU.UTF-8 quiet wineboot --init
    # Windows' usual faces are missing: the faces that stand in for them, as
    # Qt's windows platform asks Wine for them by name.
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
echo "$WINEPREFIX"
