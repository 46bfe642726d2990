#!/usr/bin/env bash
# Builds the collector's libraries for 64-bit Windows (MinGW-w64) from
# Debian's own source packages of the host's versions, once per machine, and
# prints the folder they are installed in: static libraries, their headers
# and pkg-config files. The folder lies outside the checkout, in the cache,
# named by a hash of this recipe (this script, the toolchain file, the files
# it builds ReadStat with) and of the versions, so a changed recipe or a
# newer Debian package builds anew and an unchanged one is reused.
#
# Static, so that the Windows collector imports only Windows', Qt's and
# MinGW's own libraries, as the survey program does. libarchive reads zip
# (deflate, bzip2, LZMA, xz, PPMd, zstd), 7z (LZMA, LZMA2, deflate, bzip2,
# PPMd and the BCJ, BCJ2, ARM, ARM-Thumb, PowerPC, SPARC, IA-64 and delta
# filters), RAR and RAR5 as Debian's does. ReadStat is its SPSS writer alone
# (windows-readstat/). No mimalloc: on Windows it takes over the allocator
# only as a DLL beside a prebuilt redirection DLL that Debian's source
# leaves out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$root/cmake/mingw-w64.cmake"
readstat_recipe="$root/scripts/windows-readstat"
cache="${ANKETA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/anketa}"
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8

# Each source package at the version of the host's package that the Linux
# collector links; when the archive no longer holds that version (a newer
# security update replaced it), its newest one.
packages=(zlib1g libbz2-1.0 liblzma5 libzstd1 libarchive-dev libsqlite3-dev
          libxlsxwriter-dev libreadstat-dev)
sources=()
for package in "${packages[@]}"; do
    read -r name version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$package")
    if ! apt-cache showsrc "$name" 2>/dev/null | grep -qx "Version: $version"; then
        version="$(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -V | tail -n 1)"
    fi
    sources+=("$name=$version")
done
recipe="$( { cat "$0" "$toolchain" "$readstat_recipe"/*; printf '%s\n' "${sources[@]}"; } \
          | sha256sum | cut -c1-12)"
prefix="$cache/collector-libs-mingw-$recipe"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/collector-libs-build.lock"
flock 9 # another run building the same libraries: wait for it, then reuse them
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work="$cache/collector-libs-build-$recipe"
rm -rf "$work" "$prefix"
mkdir -p "$work"
log="$work/build.log"
echo "Building the collector's libraries for Windows into $prefix ($jobs jobs; log: $log)" >&2
start=$SECONDS
failed() {
    grep -m 20 -E 'error|Error' "$log" >&2 || true
    tail -n 30 "$log" >&2
    exit 1
}
(cd "$work" && apt-get source -qq "${sources[@]}") >>"$log" 2>&1 || failed
source_dir() { find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1; }

host=x86_64-w64-mingw32
export CC="$host-gcc-posix" CXX="$host-g++-posix" AR="$host-ar" RANLIB="$host-ranlib"
export CFLAGS="-O2" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
# Each library finds the ones built before it in the prefix, and only there.
autotools=(--host="$host" --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)" --prefix="$prefix"
           --disable-shared --enable-static)
cmake_options=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
               -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
build_cmake() { # SOURCE BUILD OPTIONS...
    local source="$1" build="$2"
    shift 2
    cmake -S "$source" -B "$build" "${cmake_options[@]}" "$@" &&
        cmake --build "$build" --parallel "$jobs" && cmake --install "$build"
}
# Fails the build when a library left out a part it should have found.
require() { # FILE LINE...
    local file="$1" line
    shift
    for line in "$@"; do
        grep -qxF "$line" "$file" || { echo "$file lacks: $line" >>"$log"; return 1; }
    done
}

if ! {
    # zlib, for the zip and 7z readers, the workbook's zip and the SPSS writer.
    (cd "$(source_dir zlib)" && CHOST="$host" ./configure --static --prefix="$prefix" &&
        make -j"$jobs" libz.a && make install) &&

    # bzip2's library, declared as ordinary functions (BZ_EXPORT): without it
    # bzlib.h declares, on Windows, pointers to be filled from a DLL.
    (cd "$(source_dir bzip2)" &&
        make -j"$jobs" libbz2.a CC="$CC" AR="$AR" RANLIB="$RANLIB" \
            CFLAGS="$CFLAGS -D_FILE_OFFSET_BITS=64 -DBZ_EXPORT" &&
        install -D -m 644 libbz2.a "$prefix/lib/libbz2.a" &&
        install -D -m 644 bzlib.h "$prefix/include/bzlib.h") &&

    # liblzma alone, without xz's programs.
    (cd "$(source_dir xz-utils)" &&
        ./configure "${autotools[@]}" --disable-nls --disable-doc --disable-scripts \
            --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo \
            --disable-lzma-links &&
        make -C src/liblzma -j"$jobs" && make -C src/liblzma install) &&

    build_cmake "$(source_dir libzstd)/build/cmake" "$work/zstd-build" \
        -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF -DZSTD_BUILD_SHARED=OFF &&

    # libarchive with the codecs above; neither its programs nor the
    # libraries of formats the collector does not read (lz4, LZO, XML).
    # Names in other code pages are converted by Windows' own functions, and
    # its cryptography is Windows' own (CNG) where Debian's has Nettle: the
    # collector decrypts nothing, it tells protected archives apart.
    # Debian's patches change only its tests' lists in Makefile.am: the
    # shipped Makefile.in stands (no maintainer mode).
    (cd "$(source_dir libarchive)" &&
        ./configure "${autotools[@]}" --disable-maintainer-mode \
            --disable-bsdtar --disable-bsdcpio --disable-bsdcat --disable-acl --disable-xattr \
            --without-lz4 --without-lzo2 --without-libb2 --without-iconv --without-openssl \
            --without-nettle --without-mbedtls --without-xml2 --without-expat \
            CPPFLAGS="-I$prefix/include -DBZ_EXPORT" LDFLAGS="-L$prefix/lib" &&
        require config.h '#define HAVE_LIBZ 1' '#define HAVE_LIBBZ2 1' '#define HAVE_LIBLZMA 1' \
            '#define HAVE_LIBZSTD 1' &&
        make -j"$jobs" libarchive.la && make install-libLTLIBRARIES install-includeHEADERS \
            install-pkgconfigDATA) &&

    # SQLite with Debian's compile-time options, for Windows (its configure
    # takes that from the programs' suffix); its generators are built for the
    # host and named as such (no .exe), as its Tcl scripts call them.
    (cd "$(source_dir sqlite3)" &&
        options="$(sed -n '/^export CFLAGS += /,/[^\\]$/p' debian/rules \
                   | grep -o -- '-DSQLITE_[A-Z0-9_]*\(=[0-9]*\)\?' | tr '\n' ' ')" &&
        [ -n "$options" ] &&
        CFLAGS="$CFLAGS $options" CROSS_BUILDING=yes BUILD_CC=gcc config_TARGET_EXEEXT=.exe \
            ./configure "${autotools[@]}" --enable-threadsafe --disable-tcl --disable-readline \
                --disable-editline --enable-fts4 --enable-fts5 --enable-json &&
        make -j"$jobs" CROSS_BUILDING=yes BEXE= libsqlite3.la sqlite3.pc &&
        make CROSS_BUILDING=yes BEXE= lib_install &&
        install -m 644 sqlite3.h src/sqlite3ext.h "$prefix/include/" &&
        install -m 644 sqlite3.pc "$prefix/lib/pkgconfig/") &&

    # libxlsxwriter with its own minizip, temporary files and MD5.
    build_cmake "$(source_dir libxlsxwriter)" "$work/xlsxwriter-build" \
        -DUSE_SYSTEM_MINIZIP=OFF -DUSE_OPENSSL_MD5=OFF -DZLIB_ROOT="$prefix" &&

    build_cmake "$readstat_recipe" "$work/readstat-build" \
        -DREADSTAT_SOURCE="$(source_dir readstat)"
} >>"$log" 2>&1; then
    failed
fi
touch "$prefix/.complete"
rm -rf "$work"
echo "The collector's libraries for Windows built in $((SECONDS - start)) s" >&2
echo "$prefix"
