#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from Debian's own source package
# of the host's Qt version, once per machine, and prints the folder it is
# installed in. The folder lies outside the checkout, in the cache, named by
# the Qt version and a hash of this recipe (this script and the toolchain
# file), so a changed recipe builds anew and an unchanged one is reused.
#
# Only what the program and its tests need: Core, Gui, Widgets, Test, the
# windows and offscreen platform plugins. No SQL, network, D-Bus, OpenGL or
# ICU: code pages come from Windows' own tables (sheet/resultfile.cpp).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$root/cmake/mingw-w64.cmake"
cache="${ANKETA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/anketa}"
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8

version="$(dpkg-query -W -f='${source:Version}' qt6-base-dev)"
recipe="$(cat "$0" "$toolchain" | sha256sum | cut -c1-12)"
prefix="$cache/qt-$version-mingw-$recipe"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/qt-build.lock"
flock 9 # another run building the same Qt: wait for it, then reuse it
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work="$cache/qt-build-$version-$recipe"
rm -rf "$work" "$prefix"
mkdir -p "$work"
log="$work/build.log"
echo "Building Qt $version for Windows into $prefix ($jobs jobs; log: $log)" >&2
start=$SECONDS
(
    cd "$work"
    apt-get source -qq "qt6-base=$version"
) >>"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
source_dir="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"

# The toolchain file goes with the installed Qt, whose own toolchain file
# loads it by its absolute path: the checkout may move, the cache stays.
mkdir -p "$prefix/share/anketa"
cp "$toolchain" "$prefix/share/anketa/mingw-w64.cmake"

features_off=(sql network dbus printsupport concurrent xml opengl direct2d1_1
              tabletevent icu pkg_config vulkan zstd system_zlib)
options=()
for feature in "${features_off[@]}"; do
    options+=("-DFEATURE_$feature=OFF")
done
# The +dfsg source has no wintab and MinGW no wintab.h: no tablet events.
# Without direct2d the windows plugin does not link, so only 1.1 is off.
host_cmake="$(qmake6 -query QT_INSTALL_LIBS)/cmake"
if ! {
    cmake -S "$source_dir" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/share/anketa/mingw-w64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DINPUT_opengl=no "${options[@]}" &&
    cmake --build "$work/build" --parallel "$jobs" &&
    cmake --install "$work/build"
} >>"$log" 2>&1; then
    grep -m 20 -E 'error|Error' "$log" >&2 || true
    tail -n 30 "$log" >&2
    exit 1
fi
touch "$prefix/.complete"
rm -rf "$work"
echo "Qt $version for Windows built in $((SECONDS - start)) s" >&2
echo "$prefix"
