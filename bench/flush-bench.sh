#!/usr/bin/env bash
# What putting every part on the disk before it is named costs: quorvella-split BOOK N against
# GNU split -n l/N BOOK followed by `sync -f .` (one flush of the file system), on a fresh ext4
# file system of its own (a loop image; needs root), or in the folder QUORVELLA_BENCH_DIR names
# (a tmpfs, say). Runs alternate; each tool writes into a fresh folder of its own, and the disk
# is synced before each run.
#
#   bench/flush-bench.sh [BYTES [PARTS]]     (default 100 MB into 50 parts)
#   QUORVELLA_OLD_SPLIT=path also times another build of quorvella-split the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh time coreutils e2fsprogs
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DQUORVELLA_TESTS=OFF -DQUORVELLA_DESKTOP=OFF \
  -DQUORVELLA_BENCH=ON >/dev/null

bytes=${1:-100000000}
parts=${2:-50}
runs=${QUORVELLA_BENCH_RUNS:-5}
work=$(realpath -m bench/work/flush)
mkdir -p "$work"
if [ -n "${QUORVELLA_BENCH_DIR:-}" ]; then
  place=$(realpath -m "$QUORVELLA_BENCH_DIR")
  mkdir -p "$place"
else
  place=$work/mnt
  mkdir -p "$place"
  mountpoint -q "$place" && umount "$place"
  truncate -s $((bytes * 4 + (256 << 20))) "$work/ext4.img"
  mkfs.ext4 -q -F "$work/ext4.img"
  mount -o loop "$work/ext4.img" "$place"
  trap 'umount "$place"' EXIT
fi
build-release/quorvella-make-book "$bytes" "$place/book.txt"
sync

declare -A wall
run() {  # NAME COMMAND...: one run in a fresh folder, the book linked into it
  local name=$1
  shift
  rm -rf "$place/run"
  mkdir "$place/run"
  ln "$place/book.txt" "$place/run/book.txt"
  sync
  (cd "$place/run" && /usr/bin/time -f '%e' -o "$work/time" "$@" >/dev/null)
  wall[$name]+="$(cat "$work/time") "
}

for ((i = 1; i <= runs; i++)); do
  run quorvella "$PWD/build-release/quorvella-split" book.txt "$parts"
  run split-sync sh -c 'split -n "l/$1" book.txt x && sync -f .' sh "$parts"
  [ -n "${QUORVELLA_OLD_SPLIT:-}" ] && run old "$QUORVELLA_OLD_SPLIT" book.txt "$parts"
done
rm -rf "$place/run" "$place/book.txt"

echo "Book: $bytes bytes into $parts parts in $place ($(stat -f -c %T "$place")); $runs runs each"
declare -A medians
for name in quorvella split-sync old; do
  [ -z "${wall[$name]:-}" ] && continue
  medians[$name]=$(tr ' ' '\n' <<<"${wall[$name]}" | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  printf '%-12s median %6s s   runs: %s\n' "$name" "${medians[$name]}" "${wall[$name]}"
done
awk -v q="${medians[quorvella]}" -v s="${medians[split-sync]}" \
  'BEGIN {printf "quorvella-split / (split && sync), median wall time: %.2f\n", q / s}'
