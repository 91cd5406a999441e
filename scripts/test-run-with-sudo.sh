#!/usr/bin/env bash
# Checks what `sudo scripts/run.sh` does for an ordinary user with no display (as root, with
# SUDO_USER set as sudo sets it): the package is installed, and the build folder, the sample
# and its parts belong to that user and sit in their home, not in root's.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "test-run-with-sudo.sh: needs root" >&2; exit 1; }
user=quorvella-reader
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
rm -f "$home"/quorvella-sample*.txt

# The user builds in this tree when they may read it; otherwise in a copy of their own.
tree=$PWD
copy=
if ! runuser -u "$user" -- test -r "$PWD/CMakeLists.txt" -a -x "$PWD/scripts/run.sh"; then
  copy=$(mktemp -d)
  mkdir "$copy/tree"
  tar --exclude='./build*' --exclude=./bench/work -cf - . | tar -xf - -C "$copy/tree"
  chown -R "$user": "$copy"
  tree=$copy/tree
fi
owner=$(stat -c %U "$tree/build" 2>/dev/null || echo root)
root_had_sample=$([ -e /root/quorvella-sample.txt ] && echo yes || echo no)
restore() {
  [ -d "$tree/build" ] && [ -z "$copy" ] && chown -R "$owner": "$tree/build"
  [ -n "$copy" ] && rm -rf "$copy"
  return 0
}
trap restore EXIT

(cd "$tree" && env -u DISPLAY -u WAYLAND_DISPLAY SUDO_USER="$user" scripts/run.sh) >/dev/null

fail() { echo "test-run-with-sudo.sh: $*" >&2; exit 1; }
dpkg -s quorvella >/dev/null 2>&1 || fail "the package is not installed"
for file in "$home/quorvella-sample.txt" "$home"/quorvella-sample{1,2,3,4,5}.txt; do
  [ -f "$file" ] || fail "$file was not made"
  [ "$(stat -c %U "$file")" = "$user" ] || fail "$file belongs to $(stat -c %U "$file")"
done
not_theirs=$(find "$tree/build" ! -user "$user" -print -quit)
[ -z "$not_theirs" ] || fail "$not_theirs in the build folder is not $user's"
if [ "$root_had_sample" = no ] && [ -e /root/quorvella-sample.txt ]; then
  fail "the sample was put in root's home"
fi
echo "sudo scripts/run.sh: installed as root; built, split and owned by $user in $home."
