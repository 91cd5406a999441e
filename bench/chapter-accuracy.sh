#!/usr/bin/env bash
# How well `--chapters=1` follows the chapters of real books: each `.txt` in FOLDER is previewed
# and its parts' first headings are checked to go on by one in their kind (bench/chapter_check.cpp).
# Prints a line per book (parts, in sequence, unnumbered, out of sequence, or why it was refused)
# and a summary. Writes nothing beside the books. Try it on books the rules were not made from.
#
#   bench/chapter-accuracy.sh FOLDER [QUORVELLA_SPLIT]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath "$1")
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DQUORVELLA_TESTS=OFF \
  -DQUORVELLA_DESKTOP=OFF -DQUORVELLA_BENCH=ON >/dev/null
split_tool=$(realpath "${2:-build-release/quorvella-split}")
check=build-release/quorvella-chapter-check
books=0 refused=0 whole=0 all_parts=0 all_out=0
while IFS= read -r -d '' book; do
  books=$((books + 1))
  if ! preview=$("$split_tool" --preview --chapters=1 "$book" 2>&1); then
    refused=$((refused + 1))
    printf '%s: refused: %s\n' "$(basename "$book")" "${preview##*！ }"
    continue
  fi
  read -r parts in_sequence unnumbered out <<<"$("$check" <<<"$preview")"
  all_parts=$((all_parts + parts)) all_out=$((all_out + out))
  [ "$out" -eq 0 ] && whole=$((whole + 1))
  printf '%s: %d parts, %d in sequence, %d unnumbered, %d out of sequence\n' \
    "$(basename "$book")" "$parts" "$in_sequence" "$unnumbered" "$out"
done < <(find "$folder" -maxdepth 1 -name '*.txt' -print0 | sort -z)
echo "books: $books; refused (no heading): $refused; every part in sequence: $whole of" \
  "$((books - refused)); parts: $all_parts, out of sequence: $all_out"
