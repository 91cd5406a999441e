#!/usr/bin/env bash
# Cross-builds the Windows side with MinGW-w64 and runs its tests under Wine: as an ordinary
# user with a Wine prefix of its own (Wine run by root ignores read-only files), with a CJK
# font and a Chinese locale for the names. A Wine that runs nothing would pass silently, so the
# number of tests that ran must be the number built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh wine wine64 locales fonts-wqy-microhei
scripts/build-windows.sh build-windows -DQUORVELLA_TESTS=ON

if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
user=quorvella-wine
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
run_wine() {
  runuser -u "$user" -- env HOME="$home" WINEPREFIX="$home/wine" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$@"
}
run_wine wineboot --init >/dev/null 2>&1 || true

# The tests and the program they run, where the user can read them whoever owns the clone.
stage=$(mktemp -d /tmp/quorvella-windows-tests.XXXXXX)
trap 'rm -rf "$stage"' EXIT
cp build-windows/tests/engine_tests.exe build-windows/quorvella-split.exe "$stage/"
chmod -R a+rX "$stage"
tests=$stage/engine_tests.exe
built=$(run_wine "$tests" --gtest_list_tests 2>/dev/null | tr -d '\r' | grep -c '^  ' || true)
log=$stage/log
status=0
run_wine "$tests" 2>&1 | tr -d '\r' | tee "$log" || status=$?
ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | tail -1)
echo "Windows tests: $built built, ${ran:-0} ran under Wine."
if [ "$built" -eq 0 ] || [ "${ran:-0}" != "$built" ]; then
  echo "test-windows.sh: not every Windows test ran under Wine" >&2
  exit 1
fi
grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log" && [ "$status" -eq 0 ] || {
  echo "test-windows.sh: Windows tests failed" >&2
  exit 1
}
