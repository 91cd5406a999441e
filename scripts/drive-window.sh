#!/usr/bin/env bash
# Works the window as a person would, with xdotool (and xclip to paste the rule) on the display
# in $DISPLAY: the sample book cut 每10章 (the preview "分割预览" comes up; Enter writes the parts
# it lists, and closes the box that names the folder where nothing opens it), then 每2K (the
# preview again; Esc writes nothing); then 每1章 with a heading rule typed in the preview
# (Shift+Tab twice from 确定 reaches its box; Enter there previews again, Enter once more writes
# the parts), and Esc closes the window. Started again, the window's preview of 每1章 still
# follows the rule: Enter writes the same parts. The program must start with no rule kept.
#
#   scripts/drive-window.sh FOLDER TYPED_FOLDER PROGRAM [ARGUMENT ...]
#
# FOLDER is where the book is put and its parts are looked for; TYPED_FOLDER is the same folder
# as the program spells it (Z:\… under Wine). Used for the Qt window and, under Wine, for the
# Win32 one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh xdotool xclip >/dev/null
folder=$1 typed=$2
shift 2
# Says what went wrong, and which windows were shown then (a box or dialog in the way).
fail() {
  echo "drive-window.sh: $*" >&2
  echo "drive-window.sh: windows shown: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null |
    tr '\n' '|')" >&2
  echo "drive-window.sh: files in the folder: $(cd "$folder" && ls | tr '\n' ' ')" >&2
  exit 1
}
# wait_for SECONDS COMMAND...: until the command succeeds, or fails after SECONDS.
wait_for() {
  local tries=$(($1 * 10)); shift
  for _ in $(seq "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
window_named() { xdotool search --onlyvisible --name "$1" | head -1 | grep .; }
parts() { find "$folder" -maxdepth 1 -name 'sample?*.txt' | sort; }
case $typed in *\\*) book="$typed\\sample.txt" ;; *) book="$typed/sample.txt" ;; esac

cp samples/sample.txt "$folder/sample.txt"
chmod a+rw "$folder/sample.txt"
# Starts the program and waits for its window.
start() {
  "$@" >/dev/null 2>&1 &
  program=$!
  trap 'kill $program 2>/dev/null || true' EXIT
  wait_for 60 window_named '^Quorvella V[0-9.]*$' || fail "the window did not appear"
  sleep 2  # the page view joins the window (on Qt its native window is made anew)
  window=$(window_named '^Quorvella V[0-9.]*$')
}
# Esc closes the window, and the program ends.
close() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key Escape
  wait_for 20 sh -c "! kill -0 $program" || fail "Esc did not close the window"
  trap - EXIT
}
# Pastes $1 where the focus is, over what is there.
paste() {
  xdotool key ctrl+a
  # Pasted, not typed: xdotool types a character the keyboard lacks by remapping a key for a
  # moment, and the window may read the key before or after, so 每 or 章 was now and then lost.
  printf '%s' "$1" | xclip -selection clipboard -t UTF8_STRING >/dev/null 2>&1
  wait_for 5 sh -c "[ \"\$(xclip -selection clipboard -t UTF8_STRING -o)\" = '$1' ]" ||
    fail "the clipboard did not take $1"
  xdotool key ctrl+v
}
# Closes a box that names the folder, where nothing opens it (Enter, as a person would), or the
# folder's window where a file manager opens it (Explorer under Wine, Alt+F4): a window that
# comes up late would take the keys meant for the program.
folder_window="^$(basename "$folder")\$"
close_folder_box() {
  if wait_for "$1" window_named '^信息：$'; then
    xdotool windowactivate --sync "$(window_named '^信息：$')" >/dev/null 2>&1 || true
    xdotool key Return
    wait_for 10 sh -c '! xdotool search --onlyvisible --name "^信息：$" | grep -q .' ||
      fail "Enter left the box naming the folder"
  fi
  if window_named "$folder_window" >/dev/null; then
    xdotool windowactivate --sync "$(window_named "$folder_window")" >/dev/null 2>&1 || true
    xdotool key alt+F4
    wait_for 10 sh -c "! xdotool search --onlyvisible --name '$folder_window' | grep -q ." ||
      fail "Alt+F4 left the folder's window"
  fi
}
start "$@"

# Types the book's path and the rule $1, then presses 确定 (Tab order: the book box, 打开..., the count
# box, 确定).
split_by() {
  # A box that names the folder may come late: close it first.
  close_folder_box 0
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  # A click in the book box (the control table's place: 80,34, 176×24): the focus may be
  # anywhere, in Qt's page view while it loads or on 确定 after a split.
  xdotool mousemove --window "$window" 168 46 click 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$book"
  xdotool key Tab Tab
  paste "$1"
  xdotool key Tab space
}

split_by "每10章"
wait_for 30 window_named '^分割预览$' || fail "no preview for 每10章"
xdotool key Return
# The sample has 58 chapters: six parts.
wait_for 30 test -s "$folder/sample6.txt" || fail "Enter in the preview wrote no parts"
sleep 1
[ "$(parts | wc -l)" -eq 6 ] || fail "the preview's Enter wrote $(parts | wc -l) parts, not 6"
parts | xargs rm -f
wait_for 10 sh -c '! xdotool search --onlyvisible --name "^分割预览$" | grep -q .' ||
  fail "the preview stayed"
# Where nothing can open the folder (no file manager here), a box says where the parts are:
# Enter closes it.
close_folder_box 5

split_by "每2K"
wait_for 30 window_named '^分割预览$' || fail "no preview for 每2K"
xdotool key Escape
wait_for 10 sh -c '! xdotool search --onlyvisible --name "^分割预览$" | grep -q .' ||
  fail "Esc left the preview"
sleep 1
[ "$(parts | wc -l)" -eq 0 ] || fail "Esc in the preview wrote $(parts | wc -l) parts"

# A rule of the user's own: the chapters whose numbers end in 0, five parts (58 without it).
rule='^第[0-9]*0章'
split_by "每1章"
wait_for 30 window_named '^分割预览$' || fail "no preview for 每1章"
first=$(window_named '^分割预览$')
xdotool windowactivate --sync "$first" >/dev/null 2>&1 || true
xdotool key shift+Tab shift+Tab
paste "$rule"
xdotool key Return
wait_for 30 sh -c "xdotool search --onlyvisible --name '^分割预览\$' | grep -vx '$first' | grep -q ." ||
  fail "Enter in the rule box previewed nothing again"
xdotool windowactivate --sync "$(window_named '^分割预览$')" >/dev/null 2>&1 || true
xdotool key Return
wait_for 30 test -s "$folder/sample5.txt" || fail "the rule's preview wrote no parts"
sleep 1
[ "$(parts | wc -l)" -eq 5 ] || fail "the rule $rule wrote $(parts | wc -l) parts, not 5"
parts | xargs rm -f
close_folder_box 5
close

start "$@"
split_by "每1章"
wait_for 30 window_named '^分割预览$' || fail "no preview for 每1章 after a restart"
xdotool windowactivate --sync "$(window_named '^分割预览$')" >/dev/null 2>&1 || true
xdotool key Return
wait_for 30 test -s "$folder/sample5.txt" || fail "after a restart, the preview wrote no parts"
sleep 1
[ "$(parts | wc -l)" -eq 5 ] ||
  fail "after a restart, 每1章 wrote $(parts | wc -l) parts, not the rule's 5"
parts | xargs rm -f
close_folder_box 5
close
echo "drive-window.sh: 每10章 wrote the 6 parts the preview listed; 每2K and Esc wrote nothing;" \
  "the rule $rule typed in the preview wrote 5 parts, and again after a restart."
