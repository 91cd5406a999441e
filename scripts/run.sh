#!/usr/bin/env bash
# Builds the Debian package, installs it with apt and opens the installed program, with the
# sample book in your home folder (where the first "打开..." dialog opens) and our own small
# site (site/) served on 127.0.0.1 for the notice and the page box. Without a display it splits
# the sample with the installed quorvella-split instead, and says so.
#
# Run with sudo from a desktop user's terminal, it installs as root but builds, puts the sample
# in place and starts the window as the user who called it, on their display.
set -euo pipefail
cd "$(dirname "$0")/.."
as_user=()
home=$HOME
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
  as_user=(runuser -u "$SUDO_USER" -- env HOME="$home" USER="$SUDO_USER" LOGNAME="$SUDO_USER")
  QUORVELLA_INSTALL_ONLY=1 scripts/build-package.sh build
  QUORVELLA_INSTALL_ONLY=1 scripts/package.sh build
  # A build folder an earlier run as root left behind becomes the user's again.
  [ -e build ] && chown -R "$SUDO_USER": build
fi
"${as_user[@]}" scripts/build-package.sh build
"${as_user[@]}" scripts/package.sh build >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
deb=./build/quorvella_${version}_amd64.deb
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # What the package only recommends (the folder opener, xdg-utils, and what that brings) is
  # left to the user: a minimal system stays minimal.
  apt-get install -y --no-install-recommends --reinstall "$deb"
  apt-get clean
else
  echo "Installing $deb needs root: sudo apt-get install $deb" >&2
  exit 1
fi

sample=$home/quorvella-sample.txt
"${as_user[@]}" cp samples/sample.txt "$sample"

has_display() {
  if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/$WAYLAND_DISPLAY" ]; then
    return 0
  fi
  [ -n "${DISPLAY:-}" ] || return 1
  scripts/install-packages.sh x11-utils >/dev/null
  "${as_user[@]}" xdpyinfo >/dev/null 2>&1
}

if ! has_display; then
  echo "No display to open the window on (DISPLAY is unset or nothing answers there):"
  echo "splitting $sample into 5 parts with the installed quorvella-split instead."
  "${as_user[@]}" quorvella-split "$sample" 5
  ls -l "$home"/quorvella-sample*.txt
  exit 0
fi

scripts/install-packages.sh python3 curl >/dev/null
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
site/serve.sh "$port" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
served=no
for _ in $(seq 50); do
  if curl -fsS "http://127.0.0.1:$port/zq/jqq.htm" >/dev/null 2>&1; then served=yes; break; fi
  sleep 0.1
done
if [ "$served" != yes ]; then
  echo "run.sh: cannot serve site/ on 127.0.0.1:$port, so the window would show nothing in its" >&2
  echo "notice strip and page box; not starting it. Check that python3 works and try again." >&2
  exit 1
fi
export QUORVELLA_SITE=http://127.0.0.1:$port/
export QUORVELLA_NOTICE_URL=http://127.0.0.1:$port/blog/notice-board.html?timeStamp=1765432100000
echo "Site served on http://127.0.0.1:$port/. Starting the installed quorvella:"
echo "press \"打开...\", pick $(basename "$sample") in your home folder, type a count, press \"确定\"."
"${as_user[@]}" env QUORVELLA_SITE="$QUORVELLA_SITE" QUORVELLA_NOTICE_URL="$QUORVELLA_NOTICE_URL" \
  quorvella
