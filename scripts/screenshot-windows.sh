#!/usr/bin/env bash
# Renders the setup screen and the collector's window of the Windows build as
# Windows draws them (Qt's windows platform and the Windows style, under Wine
# on an X display of Xvfb, code page and formats of a Russian workstation)
# into docs/setup-screen-windows.png and docs/collect-window-windows.png,
# beside the Linux pictures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/test-windows.sh" --build-only >/dev/null
pictures="$(mktemp -d)"
trap 'rm -rf "$pictures"' EXIT
LC_ALL=ru_RU.UTF-8 QT_QPA_PLATFORM=windows xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$root/tests/windows/wine-session.sh" "$root/tests/windows/wine-run.sh" \
    "$root/build/windows/bench/anketa_screenshots.exe" "Z:${pictures//\//\\}"
for picture in setup-screen collect-window; do
    cp "$pictures/$picture.png" "$root/docs/$picture-windows.png"
done
