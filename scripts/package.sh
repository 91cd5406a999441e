#!/usr/bin/env bash
# Builds the Debian package quorvella_<version>_amd64.deb in the given build folder (default build/,
# configured as packagers build: Release, Debian's own compiler flags) and checks it: the
# programs, the desktop entry, the metainfo, the icons and the manual pages are there and
# nothing else, the desktop entry and metainfo pass their validators, and lintian finds no
# error and no warning.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh dpkg-dev file desktop-file-utils appstream lintian
[ -n "${QUORVELLA_INSTALL_ONLY:-}" ] && exit 0
dir=${1:-build}
(cd "$dir" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
deb=$dir/quorvella_${version}_amd64.deb
[ -f "$deb" ] || { echo "package.sh: $deb was not made" >&2; exit 1; }

expected=$(cat <<'LIST'
./usr/bin/quorvella
./usr/bin/quorvella-split
./usr/share/applications/org.quorvella.Quorvella.desktop
./usr/share/doc/quorvella/changelog.gz
./usr/share/doc/quorvella/copyright
./usr/share/icons/hicolor/128x128/apps/org.quorvella.Quorvella.png
./usr/share/icons/hicolor/16x16/apps/org.quorvella.Quorvella.png
./usr/share/icons/hicolor/24x24/apps/org.quorvella.Quorvella.png
./usr/share/icons/hicolor/32x32/apps/org.quorvella.Quorvella.png
./usr/share/icons/hicolor/48x48/apps/org.quorvella.Quorvella.png
./usr/share/icons/hicolor/scalable/apps/org.quorvella.Quorvella.svg
./usr/share/man/man1/quorvella-split.1.gz
./usr/share/man/man1/quorvella.1.gz
./usr/share/metainfo/org.quorvella.Quorvella.metainfo.xml
LIST
)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
if [ "$actual" != "$(sort <<<"$expected")" ]; then
  echo "package.sh: the package does not hold exactly what it should:" >&2
  diff <(sort <<<"$expected") <(echo "$actual") >&2 || true
  exit 1
fi
for field in "Section: text" "Recommends: xdg-utils$" "Maintainer: "; do
  dpkg-deb -f "$deb" | grep -q "^$field" || { echo "package.sh: no '$field'" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
  { echo "package.sh: Depends names no Qt library" >&2; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'fonts-noto-cjk |' ||
  { echo "package.sh: Depends names no CJK font" >&2; exit 1; }

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents/usr/share/applications/org.quorvella.Quorvella.desktop"
appstreamcli validate --no-net "$contents/usr/share/metainfo/org.quorvella.Quorvella.metainfo.xml"
echo "Package: $deb ($(stat -c %s "$deb") bytes)"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

# Debian's own checks of the package: no error and no warning.
lintian --fail-on error,warning "$deb" >&2 ||
  { echo "package.sh: lintian found problems in $deb" >&2; exit 1; }
