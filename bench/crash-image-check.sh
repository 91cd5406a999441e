#!/usr/bin/env bash
# A power cut right after quorvella-split exits: on a fresh ext4 file system of its own (a loop
# image; needs root) the book is split, the image is copied the moment the program exits (what
# the disk holds then), and the copy, checked with e2fsck and mounted, must hold every part
# whole: the same bytes as the same split on another file system.
#
#   bench/crash-image-check.sh [BYTES [PARTS]]     (default 20 MB into 50 parts)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh e2fsprogs coreutils
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DQUORVELLA_TESTS=OFF -DQUORVELLA_DESKTOP=OFF \
  -DQUORVELLA_BENCH=ON >/dev/null
bytes=${1:-20000000}
parts=${2:-50}
split_tool=$PWD/build-release/quorvella-split
work=$(mktemp -d /var/tmp/quorvella-crash.XXXXXX)
mkdir "$work/mnt" "$work/copy" "$work/reference"
cleanup() {
  mountpoint -q "$work/mnt" && umount "$work/mnt"
  mountpoint -q "$work/copy" && umount "$work/copy"
  rm -rf "$work"
}
trap cleanup EXIT
truncate -s $((bytes * 4 + (256 << 20))) "$work/ext4.img"
mkfs.ext4 -q -F "$work/ext4.img"
mount -o loop "$work/ext4.img" "$work/mnt"
build-release/quorvella-make-book "$bytes" "$work/mnt/book.txt"
sync
cp "$work/mnt/book.txt" "$work/reference/book.txt"
(cd "$work/reference" && "$split_tool" book.txt "$parts" >/dev/null)
(cd "$work/mnt" && "$split_tool" book.txt "$parts" >/dev/null)
cp --sparse=always "$work/ext4.img" "$work/copy.img"  # the disk as a power cut leaves it
umount "$work/mnt"
e2fsck -fy "$work/copy.img" >/dev/null 2>&1 || true
mount -o loop,ro "$work/copy.img" "$work/copy"
whole=0
for ((i = 1; i <= parts; i++)); do
  cmp -s "$work/reference/book$i.txt" "$work/copy/book$i.txt" && whole=$((whole + 1))
done
echo "$parts parts: $whole whole on the disk as a power cut right after the split leaves it"
[ "$whole" -eq "$parts" ]
