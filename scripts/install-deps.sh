#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the program
# need, and only those that are missing.
set -euo pipefail

packages=(
    cmake g++ make              # the build
    qt6-base-dev                # Qt 6 Widgets, Core and Test
    qt6-translations-l10n       # Russian texts of Qt's standard controls
    fonts-liberation            # Arial-compatible faces with Cyrillic glyphs
    fonts-dejavu-core           # fallback faces with Cyrillic glyphs
    xvfb xauth                  # a real X display for the windowed test
    xdotool                     # pointer and keys for the windowed test
    dpkg-dev                    # dpkg-shlibdeps, for the Debian package (cpack)
    clang-tidy cppcheck clang-format  # the static checks of scripts/lint.sh
    libarchive-dev libsqlite3-dev pkgconf  # the collector: zip archives read in place, results.sqlite
    python3-pandas              # the collector's tests read its outputs back; its benchmark's reference
    # The collector's workbook and SPSS data: run profile, needed when configuring.
    libxlsxwriter-dev libreadstat-dev
    # Its workbook, SPSS data and report read back as their users open them: test profile.
    pspp python3-openpyxl chromium
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
