#!/usr/bin/env bash
# Packs a configured and built build directory as a Debian and as an RPM
# package and checks that both hold exactly the files that its installation
# puts in place, and that each menu entry starts a program of it; prints the
# files and each package's dependencies.
#   scripts/check-packages.sh BUILD-DIRECTORY
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD-DIRECTORY}" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G "DEB;RPM" -B "$scratch/packages" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; exit 1; }
deb="$(echo "$scratch"/packages/*.deb)"
rpm="$(echo "$scratch"/packages/*.rpm)"

# Files and links only: the folders that hold them are each system's own.
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
(cd "$scratch/root" && find . ! -type d | sed 's|^\.||' | sort) >"$scratch/installed"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\.||' | sort >"$scratch/deb"
rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" | grep -v '^d' | cut -d' ' -f2- \
    | sort >"$scratch/rpm"

echo "Files of $(basename "$deb") and $(basename "$rpm"):"
cat "$scratch/installed"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Requires: $(rpm -qpR "$rpm" | grep -v '^rpmlib(' | paste -sd' ')"
status=0
# Every menu entry is valid and starts a program of the package, with an icon of it.
while read -r entry; do
    desktop-file-validate "$scratch/root$entry" || status=1
    program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$scratch/root$entry")"
    icon="$(sed -n 's/^Icon=//p' "$scratch/root$entry")"
    grep -qx "/usr/bin/$program" "$scratch/installed" \
        || { echo "$entry starts $program, which is not installed" >&2; status=1; }
    grep -q "^/usr/share/icons/hicolor/.*/$icon\.\(svg\|png\)\$" "$scratch/installed" \
        || { echo "$entry shows the icon $icon, which is not installed" >&2; status=1; }
done < <(grep '^/usr/share/applications/.*\.desktop$' "$scratch/installed")
diff -u --label installed --label "$(basename "$deb")" "$scratch/installed" "$scratch/deb" || status=1
diff -u --label installed --label "$(basename "$rpm")" "$scratch/installed" "$scratch/rpm" || status=1
[ -s "$scratch/installed" ] || { echo "nothing is installed" >&2; status=1; }
exit "$status"
