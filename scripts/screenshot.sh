#!/usr/bin/env bash
# Takes docs/window.png: the program's window, just started with its notice read from our own
# site (site/), on a virtual X display with a small window manager for the frame; then
# docs/preview.png: the preview of the bundled sample, a table of contents put before it, cut
# 每10章, typed and clicked as a person would (the notes under the table say what was not cut).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh xvfb xauth openbox xdotool imagemagick python3
scripts/build.sh build >/dev/null
number=87
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
display=:$number
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
site/serve.sh 8766 >/dev/null 2>&1 &
server=$!
trap 'kill $xvfb $server 2>/dev/null || true' EXIT
export QUORVELLA_SITE=http://127.0.0.1:8766/
export QUORVELLA_NOTICE_URL=http://127.0.0.1:8766/blog/notice-board.html?timeStamp=1765432100000
export DISPLAY=$display XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
sleep 1
openbox >/dev/null 2>&1 &
# shown_window TITLE WHAT: the shown window whose title matches TITLE, waited for up to 5 s;
# the script ends saying WHAT did not appear when none does.
shown_window() {
  local found
  for _ in $(seq 50); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$found" ] &&
      echo "$found" && return
    sleep 0.1
  done
  echo "The $2 did not appear." >&2
  exit 1
}
build/quorvella >/dev/null 2>&1 &
program=$!
window=$(shown_window "^Quorvella V[0-9.]*$" window)
sleep 2  # the notice and the page arrive
# The window's native window is made anew once the page view joins it: look it up again.
window=$(xdotool search --onlyvisible --name "^Quorvella V[0-9.]*$" | head -1)
mkdir -p docs
import -frame -window "$window" docs/window.png
echo "Wrote docs/window.png"

# The sample, 每10章, then 确定, each clicked at the middle of its control (the control table's
# places: the book box at 80,34 176×24, the count box at 80,73 64×24, 确定 at 264,73 56×24).
book=$(mktemp -d)/sample.txt
{
  printf '目录\r\n'
  iconv -f gbk -t utf-8 samples/sample.txt | grep '^第[0-9]*章'
  printf '\r\n'
} | iconv -f utf-8 -t gbk >"$book"
cat samples/sample.txt >>"$book"
xdotool windowactivate --sync "$window"
xdotool mousemove --window "$window" 168 46 click 1
xdotool type --delay 20 "$book"
xdotool mousemove --window "$window" 112 85 click 1 key ctrl+a
xdotool type --delay 50 "每10章"
xdotool mousemove --window "$window" 292 85 click 1
preview=$(shown_window "^分割预览$" preview)
sleep 1
import -frame -window "$preview" docs/preview.png
xdotool key Escape
kill $program
rm -rf "$(dirname "$book")"
echo "Wrote docs/preview.png"
