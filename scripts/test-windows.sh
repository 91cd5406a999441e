#!/usr/bin/env bash
# Cross-builds the Windows side with MinGW-w64 and runs its tests under Wine: as an ordinary
# user with a Wine prefix of its own (Wine run by root ignores read-only files), with a CJK
# font and a Chinese locale for the names, on the display given (or a virtual one it starts).
# The engine's, the application core's and the command line's tests, then the window's driver, which works quorvella.exe from another
# process; the parts the window wrote must be those the Linux build writes. A Wine that runs
# nothing would pass silently, so the number of tests that ran must be the number built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh wine wine64 locales fonts-wqy-microhei xvfb libc-bin
scripts/build-windows.sh build-windows -DQUORVELLA_TESTS=ON

if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
user=quorvella-wine
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
if [ -z "${DISPLAY:-}" ]; then
  display=99
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  export DISPLAY=":$display"
fi
run_wine() {
  runuser -u "$user" -- env HOME="$home" WINEPREFIX="$home/wine" WINEDEBUG=-all DISPLAY="$DISPLAY" \
    QUORVELLA_WINDOW_SPLIT_DIR="${QUORVELLA_WINDOW_SPLIT_DIR:-}" \
    WINEDLLOVERRIDES="mscoree,mshtml=" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$@"
}
run_wine wineboot --init >/dev/null 2>&1 || true
# A new prefix goes on being made after wineboot returns; windows started meanwhile wait many
# seconds for the focus. Wait until it is done.
runuser -u "$user" -- env HOME="$home" WINEPREFIX="$home/wine" wineserver -w

# The tests and the programs they run, where the user can read them whoever owns the clone.
stage=$(mktemp -d /tmp/quorvella-windows-tests.XXXXXX)
trap 'rm -rf "$stage"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; true' EXIT
cp build-windows/tests/engine_tests.exe build-windows/tests/app_tests.exe build-windows/tests/cli_tests.exe \
  build-windows/quorvella-split.exe build-windows/quorvella.exe \
  build-windows/quorvella-*-setup.exe \
  build-windows/tests/win32_window_tests.exe build-windows/tests/win32_window_probe.exe "$stage/"
mkdir "$stage/split"
chown "$user" "$stage/split"
chmod -R a+rX "$stage"

# run_tests NAME: runs the GoogleTest program NAME.exe under Wine and checks that every test
# it holds ran and passed.
run_tests() {
  local tests=$stage/$1.exe log=$stage/$1.log status=0 built ran
  built=$(run_wine "$tests" --gtest_list_tests 2>/dev/null | tr -d '\r' | grep -c '^  ' || true)
  run_wine "$tests" 2>&1 | tr -d '\r' | tee "$log" || status=$?
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | tail -1)
  echo "Windows $1: $built built, ${ran:-0} ran under Wine."
  if [ "$built" -eq 0 ] || [ "${ran:-0}" != "$built" ]; then
    echo "test-windows.sh: not every test of $1 ran under Wine" >&2
    exit 1
  fi
  grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log" && [ "$status" -eq 0 ] || {
    echo "test-windows.sh: $1 failed" >&2
    exit 1
  }
}
run_tests engine_tests
run_tests app_tests
run_tests cli_tests
QUORVELLA_WINDOW_SPLIT_DIR="Z:${stage//\//\\}\\split" run_tests win32_window_tests
# The window worked with xdotool as a person works it: 每10章, the preview, Enter; 每2K, Esc;
# a heading rule typed in the preview, and kept after a restart.
mkdir "$stage/drive"
chown "$user" "$stage/drive"
run_wine reg delete 'HKCU\Software\Quorvella' /f >/dev/null 2>&1 || true  # no heading rule kept
scripts/drive-window.sh "$stage/drive" "Z:${stage//\//\\}\\drive" \
  runuser -u "$user" -- env HOME="$home" WINEPREFIX="$home/wine" WINEDEBUG=-all DISPLAY="$DISPLAY" \
  WINEDLLOVERRIDES="mscoree,mshtml=" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$stage/quorvella.exe"
run_wine wineserver -k >/dev/null 2>&1 || true

# The parts the Win32 window wrote, against those of the Linux build on the same book.
linux_split=build/quorvella-split
if [ -f build/CMakeCache.txt ]; then
  cmake --build build --target quorvella-split >/dev/null  # up to date with the sources
else
  scripts/build.sh build-linux-split -DQUORVELLA_DESKTOP=OFF -DQUORVELLA_TESTS=OFF >/dev/null
  linux_split=build-linux-split/quorvella-split
fi
mkdir "$stage/linux"
cp "$stage/split/novel.txt" "$stage/linux/novel.txt"
"$linux_split" "$stage/linux/novel.txt" 3 >/dev/null
for part in novel1.txt novel2.txt novel3.txt; do
  cmp "$stage/split/$part" "$stage/linux/$part" || {
    echo "test-windows.sh: the window's $part differs from the Linux build's" >&2
    exit 1
  }
done
echo "The Win32 window's parts are byte for byte the Linux build's."

# quorvella-split.exe against the Linux build on the sample in UTF-8 and UTF-16, with a mark and
# without: both decide the encoding from the book alone.
mkdir "$stage/encodings" "$stage/encodings-linux"
iconv -f GB18030 -t UTF-8 samples/sample.txt >"$stage/encodings/utf8.txt"
{ printf '\xef\xbb\xbf'; cat "$stage/encodings/utf8.txt"; } >"$stage/encodings/utf8mark.txt"
iconv -f GB18030 -t UTF-16LE samples/sample.txt >"$stage/encodings/utf16le.txt"
iconv -f GB18030 -t UTF-16BE samples/sample.txt >"$stage/encodings/utf16be.txt"
{ printf '\xff\xfe'; cat "$stage/encodings/utf16le.txt"; } >"$stage/encodings/utf16mark.txt"
# A Big5 book (code page 950), told from GBK by its own bytes on both systems.
for chapter in $(seq 200); do
  printf '第%s章 許功蓋\r\n他說：「這是我們的書，每一行都有許、功、蓋。」\r\n' "$chapter"
done | iconv -f UTF-8 -t CP950 >"$stage/encodings/big5.txt"
cp "$stage"/encodings/*.txt "$stage/encodings-linux/"
chown -R "$user" "$stage/encodings"
for book in utf8 utf8mark utf16le utf16be utf16mark big5; do
  run_wine "$stage/quorvella-split.exe" "Z:${stage//\//\\}\\encodings\\$book.txt" 7 >/dev/null
  "$linux_split" "$stage/encodings-linux/$book.txt" 7 >/dev/null
  for i in 1 2 3 4 5 6 7; do
    cmp "$stage/encodings/$book$i.txt" "$stage/encodings-linux/$book$i.txt" || {
      echo "test-windows.sh: quorvella-split.exe's $book$i.txt differs from the Linux build's" >&2
      exit 1
    }
  done
done
# The Big5 book's parts begin with the header in Big5 on both systems.
head -c 23 "$stage/encodings/big51.txt" | cmp - <(printf '\xa5\xbb\xae\xd1\xa8\xcf\xa5\xce<Quorvella>\xa4\xc0\xb3\xce') || {
  echo "test-windows.sh: quorvella-split.exe did not take the Big5 book for Big5" >&2
  exit 1
}
echo "quorvella-split.exe's parts of UTF-8, UTF-16 and Big5 books are byte for byte the Linux build's."

# Ctrl+C while quorvella-split.exe writes its parts (Wine takes it from a terminal as SIGINT):
# the program ends and leaves no temporary file, also of parts still open.
mkdir "$stage/stopped"
{ yes $'AAAA\r\nBBBBBBBB\r\nCCCC\r\nDDDDDD\r' || true; } | head -c 48000000 >"$stage/stopped/novel.txt"
chown -R "$user" "$stage/stopped"
temporaries() { find "$stage/stopped" -name '.quorvella-*' | wc -l; }
run_wine "$stage/quorvella-split.exe" "Z:${stage//\//\\}\\stopped\\novel.txt" 3000 >/dev/null 2>&1 &
split_run=$!
for _ in $(seq 600); do [ "$(temporaries)" -gt 0 ] && break; sleep 0.05; done
[ "$(temporaries)" -gt 0 ] || { echo "test-windows.sh: no temporary file appeared to stop the split at" >&2; exit 1; }
for process in /proc/[0-9]*; do
  case "$({ tr '\0' ' ' <"$process/cmdline"; } 2>/dev/null)" in
    "$stage/quorvella-split.exe "*) kill -INT "${process#/proc/}" 2>/dev/null || true ;;
  esac
done
wait "$split_run" || true
sleep 1
left=$(temporaries)
[ "$left" -eq 0 ] || { echo "test-windows.sh: Ctrl+C left $left temporary files" >&2; exit 1; }
echo "Ctrl+C during quorvella-split.exe's split leaves no temporary file."

# The installer, silent, as the ordinary user: the programs in %LOCALAPPDATA%\Programs\Quorvella,
# a Start menu shortcut and one entry of the installed programs, also after installing again;
# then the uninstaller takes all of it away.
installed="$home/wine/drive_c/users/$user/AppData/Local/Programs/Quorvella"
shortcut="$home/wine/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quorvella.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvella'
setup=$(basename "$stage"/quorvella-*-setup.exe)
for _ in 1 2; do run_wine "$stage/$setup" /S >/dev/null 2>&1; done
for file in quorvella.exe quorvella-split.exe README.txt uninstall.exe; do
  [ -f "$installed/$file" ] || { echo "test-windows.sh: the installer did not put $file in place" >&2; exit 1; }
done
cmp "$installed/quorvella.exe" build-windows/quorvella.exe
# The read-me as Notepad of every Windows shows it: UTF-8 after its mark, CRLF only, Chinese.
readme="$installed/README.txt"
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] &&
  [ "$(grep -c '' "$readme")" = "$(grep -c $'\r$' "$readme")" ] && grep -q '分割' "$readme" || {
  echo "test-windows.sh: README.txt is not UTF-8 with its mark and CRLF line ends" >&2
  exit 1
}
[ -f "$shortcut" ] || { echo "test-windows.sh: no Start menu shortcut" >&2; exit 1; }
entries=$(run_wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null |
  tr -d '\r' | grep -c '\\Quorvella$' || true)
[ "$entries" = 1 ] || { echo "test-windows.sh: $entries entries of installed programs, not one" >&2; exit 1; }
run_wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' >"$stage/entry.txt"
for value in 'DisplayName.*Quorvella' 'DisplayVersion.*[0-9]' 'Publisher' 'DisplayIcon.*quorvella.exe' \
  'UninstallString.*uninstall.exe' 'EstimatedSize.*0x'; do
  grep -q "$value" "$stage/entry.txt" || {
    echo "test-windows.sh: the installed programs' entry lacks $value" >&2
    exit 1
  }
done
# With the window open, neither the uninstaller nor an update may go on: silent, they end with
# status 2 and every file where it was. The uninstaller gives its own status when it runs as
# started (with _?=, from a copy of it elsewhere, as the README shows): run as itself, it would
# hand the work to a copy and end at once with 0.
installed_windows="C:\\users\\$user\\AppData\\Local\\Programs\\Quorvella"
uninstall_copy="C:\\users\\$user\\Temp\\quorvella-uninstall.exe"
uninstall_with_status() {
  cp "$installed/uninstall.exe" "$home/wine/drive_c/users/$user/Temp/quorvella-uninstall.exe"
  chown "$user" "$home/wine/drive_c/users/$user/Temp/quorvella-uninstall.exe"
  run_wine "$uninstall_copy" /S "_?=$installed_windows" >/dev/null 2>&1
}
run_wine "$installed_windows\\quorvella.exe" >/dev/null 2>&1 &
window_run=$!
sleep 5  # the window up (were it not, the uninstaller would remove everything: the check fails)
status=0
uninstall_with_status || status=$?
[ "$status" = 2 ] || { echo "test-windows.sh: the uninstaller ended with $status while the window ran" >&2; exit 1; }
status=0
run_wine "$stage/$setup" /S >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "test-windows.sh: the installer ended with $status while the window ran" >&2; exit 1; }
for file in quorvella.exe quorvella-split.exe README.txt LICENSE.txt uninstall.exe; do
  [ -f "$installed/$file" ] || { echo "test-windows.sh: $file went while the window ran" >&2; exit 1; }
done
[ -f "$shortcut" ] || { echo "test-windows.sh: the shortcut went while the window ran" >&2; exit 1; }
runuser -u "$user" -- env HOME="$home" WINEPREFIX="$home/wine" wineserver -k >/dev/null 2>&1 || true
wait "$window_run" || true
echo "While the window runs, the uninstaller and the installer change nothing and end with status 2."
# Run as started, the uninstaller has removed everything by the time it ends with 0.
status=0
uninstall_with_status || status=$?
[ "$status" = 0 ] || { echo "test-windows.sh: the uninstaller ended with $status" >&2; exit 1; }
[ ! -e "$installed" ] && [ ! -e "$shortcut" ] || { echo "test-windows.sh: the uninstaller left files" >&2; exit 1; }
# Run as itself (uninstall.exe /S, as the installed programs' entry runs it), it also removes
# everything, handing the work to a copy: the files go a moment after it ends.
for _ in 1 2; do run_wine "$stage/$setup" /S >/dev/null 2>&1; done
run_wine "$installed_windows\\uninstall.exe" /S >/dev/null 2>&1
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.2; done
[ ! -e "$installed" ] && [ ! -e "$shortcut" ] || { echo "test-windows.sh: the uninstaller left files" >&2; exit 1; }
if run_wine reg query "$uninstall_key" >/dev/null 2>&1; then
  echo "test-windows.sh: the uninstaller left the installed programs' entry" >&2
  exit 1
fi
echo "The installer installs for the user alone, once, and the uninstaller removes it all."
