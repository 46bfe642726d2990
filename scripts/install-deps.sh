#!/usr/bin/env bash
# Installs the Debian packages that the programs need, and only those that are
# missing.
#   install-deps.sh run    what building and running the programs needs
#   install-deps.sh test   that, and the tools of the tests, the static checks
#                          and the packages (the default)
set -euo pipefail
profile="${1:-test}"

run_packages=(
    cmake g++ make              # the build
    qt6-base-dev                # Qt 6 Widgets, Core and Test
    qt6-translations-l10n       # Russian texts of Qt's standard controls
    fonts-liberation            # Arial-compatible faces with Cyrillic glyphs
    fonts-dejavu-core           # fallback faces with Cyrillic glyphs
    libarchive-dev              # the collector: archives of result files
    libsqlite3-dev              # the collector: its database
    libxlsxwriter-dev           # the collector: spreadsheets
    libreadstat-dev             # the collector: SPSS data files
    libmimalloc-dev             # the collector: memory freed across threads without a lock
    pkgconf                     # finds the collector's libraries when configuring
)
test_packages=(
    xvfb xauth                  # a real X display for the windowed test
    xdotool                     # pointer and keys for the windowed test
    x11-xkb-utils               # setxkbmap: the windowed test's Russian layout
    locales                     # ru_RU.UTF-8, the locale of the workstations
    dpkg-dev                    # dpkg-shlibdeps, for the Debian package (cpack)
    rpm                         # rpmbuild, for the RPM package (cpack)
    desktop-file-utils          # desktop-file-validate: the packages' menu entries
    clang-tidy cppcheck clang-format  # the static checks of scripts/lint.sh
    g++-mingw-w64-x86-64-posix  # the Windows build: the cross compiler
    ninja-build qt6-base-dev-tools  # the Windows Qt's build; its moc, rcc and uic come from the host
    tcl                         # the Windows collector's SQLite: its build generates its sources with tclsh
    wine wine64                 # runs the Windows build's tests
    nsis                        # makensis: the Windows installer (cpack -G NSIS)
    librsvg2-bin icoutils       # rsvg-convert, icotool: the Windows program's icon from its SVG
    python3-pandas              # the collector's tests read its outputs back; its benchmark's reference
    pspp python3-openpyxl chromium  # the collector's SPSS data, workbook and report read back as their users open them
    poppler-utils               # pdftotext: the collector's report as Chromium prints it
    p7zip-full                  # the collector's tests: 7z archives and protected zips
    zstd                        # the collector's tests: zips compressed with Zstandard
    clang libclang-rt-14-dev    # the collector's fuzzers: clang's libFuzzer
)

case "$profile" in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Windows builds fetch Debian's source packages of the host's versions
# (apt-get source), which needs deb-src entries: made from the machine's own
# deb entries when there are none, so the sources come from the same archive
# as the packages.
if [ "$profile" = test ] && [ -z "$(apt-cache showsrc qt6-base 2>/dev/null)" ]; then
    echo "Adding deb-src entries for the source packages of the Windows builds"
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] && grep -q '^Types:.*\bdeb\b' "$list" || continue
        sed 's/^Types:.*/Types: deb-src/' "$list" \
            | $sudo tee "/etc/apt/sources.list.d/anketa-src-$(basename "$list")" >/dev/null
    done
    if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list \
            | $sudo tee /etc/apt/sources.list.d/anketa-src.list >/dev/null
    fi
    $sudo apt-get update -qq
fi

# The tests run under the Russian locale too; Debian generates only the
# locales that /etc/locale.gen enables.
if [ "$profile" = test ] && ! locale -a | grep -qix 'ru_RU\.utf-\?8'; then
    echo "Generating the locale ru_RU.UTF-8"
    $sudo sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen
fi
