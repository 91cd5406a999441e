#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test: the build that packagers run
# (Release, Debian's own compiler flags, warnings as errors) with the engine, command-line,
# HTTP and window tests, the Debian package and its checks, `sudo scripts/run.sh` for an
# ordinary user, the engine and the window under AddressSanitizer and UndefinedBehaviorSanitizer,
# the engine again under ThreadSanitizer, the Windows side cross-built and tested under Wine, and the
# formatting check. The window tests run on a virtual display (Xvfb, with a small window
# manager) that this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh clang-format xvfb xauth openbox dpkg-dev strace
scripts/build-package.sh build

display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
window_manager=$!
trap 'kill $window_manager $xvfb 2>/dev/null || true' EXIT
ctest --test-dir build --output-on-failure -j"$(nproc)"
drive=$(mktemp -d)
# A configuration folder of its own: the window starts with no heading rule kept.
XDG_RUNTIME_DIR=$(mktemp -d) XDG_CONFIG_HOME="$drive/config" \
  scripts/drive-window.sh "$drive" "$drive" build/quorvella
rm -rf "$drive"
scripts/package.sh build
scripts/test-run-with-sudo.sh

# The window's tests too: a use of freed memory in a handler reached users unseen once.
scripts/build.sh build-sanitize -DQUORVELLA_SANITIZE=ON -DQUORVELLA_DESKTOP=ON \
  -DCMAKE_BUILD_TYPE=Debug -DQUORVELLA_WERROR=ON
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
scripts/build.sh build-tsan -DQUORVELLA_TSAN=ON -DQUORVELLA_DESKTOP=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DQUORVELLA_WERROR=ON
ctest --test-dir build-tsan --output-on-failure -j"$(nproc)"
scripts/test-windows.sh
find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
echo "All tests passed."
