#!/usr/bin/env bash
# A hundred generated books of mixed encodings (GBK, UTF-8 with and without a mark, UTF-16LE)
# and sizes (64 KiB to 4 MiB), split by chapters in one command (a folder given for the books,
# the parts into a folder of their own) against the same hundred done one command per book,
# runs of the two interleaved, each into a fresh folder. Checks once that every book's parts,
# their header lines taken off, join back to it. Prints the medians of wall and CPU time.
#
#   bench/many-books-bench.sh     (QUORVELLA_BENCH_RUNS, default 5; QUORVELLA_BENCH_DIR, default
#                                  /dev/shm/quorvella-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh time libc-bin python3
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DQUORVELLA_TESTS=OFF \
  -DQUORVELLA_DESKTOP=OFF -DQUORVELLA_BENCH=ON >/dev/null
runs=${QUORVELLA_BENCH_RUNS:-5}
work=$(realpath -m "${QUORVELLA_BENCH_DIR:-/dev/shm/quorvella-bench}")/many
split_tool=$(realpath build-release/quorvella-split)
rule=--chapters=5

if [ ! -s "$work/books/book099.txt" ]; then
  rm -rf "$work/books" && mkdir -p "$work/books"
  for ((i = 0; i < 100; i++)); do
    name=$(printf 'book%03d' "$i")
    size=$(((64 << 10) << (i % 7)))  # 64 KiB to 4 MiB
    build-release/quorvella-make-book "$size" "$work/$name.gbk" "$((i + 1))" 40
    case $((i % 4)) in
      0) mv "$work/$name.gbk" "$work/books/$name.txt" ;;
      1) iconv -f GB18030 -t UTF-8 "$work/$name.gbk" >"$work/books/$name.txt" ;;
      2) { printf '\xef\xbb\xbf'; iconv -f GB18030 -t UTF-8 "$work/$name.gbk"; } >"$work/books/$name.txt" ;;
      3) { printf '\xff\xfe'; iconv -f GB18030 -t UTF-16LE "$work/$name.gbk"; } >"$work/books/$name.txt" ;;
    esac
    rm -f "$work/$name.gbk"
  done
fi

median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# measure COMMAND...: prints "wall cpu"
measure() {
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>&1
  tail -n 1 "$work/time" | awk '{printf "%s %.2f\n", $1, $2 + $3}'
}
one_command() { "$split_tool" "$rule" --out-dir="$work/one" "$work/books"; }

rm -rf "$work/one" && one_command >/dev/null
python3 - "$work/books" "$work/one" <<'EOF'
import os, sys
books, parts = sys.argv[1], sys.argv[2]
header = "本书使用<Quorvella>分割"
for name in sorted(os.listdir(books)):
    book = open(os.path.join(books, name), "rb").read()
    stem = name[:-4]
    found = sorted(p for p in os.listdir(parts) if p.startswith(stem) and p[len(stem):-4].isdigit())
    if book.startswith(b"\xff\xfe"):
        mark, encoding = b"\xff\xfe", "utf-16le"
    elif book.startswith(b"\xef\xbb\xbf"):
        mark, encoding = b"\xef\xbb\xbf", "utf-8"
    else:
        mark = b""
        encoding = "utf-8" if int(stem[4:]) % 4 == 1 else "gb18030"
    text = book[len(mark):]
    first_break = "\r\n" if "\r\n" in text[:4096].decode(encoding, "ignore") else "\n"
    prefix = mark + (header + first_break).encode(encoding)
    joined = b""
    for i, part in enumerate(found):
        data = open(os.path.join(parts, part), "rb").read()
        cut = prefix if i + 1 < len(found) else mark
        assert data.startswith(cut), (part, data[:40])
        joined += data[len(cut):]
    assert joined == text, name
print("Every book's parts join back to it (%d books)." % len(os.listdir(books)))
EOF

one_wall="" one_cpu="" each_wall="" each_cpu=""
for ((i = 1; i <= runs; i++)); do
  rm -rf "$work/one" "$work/each"
  read -r w c < <(measure "$split_tool" "$rule" --out-dir="$work/one" "$work/books")
  one_wall+="$w " one_cpu+="$c "
  read -r w c < <(measure bash -c 'for book in "$3"/books/*.txt; do
      "$1" "$2" --out-dir="$3/each" "$book" || exit 1; done' sh "$split_tool" "$rule" "$work")
  each_wall+="$w " each_cpu+="$c "
done
rm -rf "$work/one" "$work/each"
printf '%-40s | %7s %7s\n' "" "wall s" "cpu s"
printf '%-40s | %7s %7s\n' "one command for the folder of 100 books" "$(median <<<"$one_wall")" \
  "$(median <<<"$one_cpu")"
printf '%-40s | %7s %7s\n' "one command per book" "$(median <<<"$each_wall")" \
  "$(median <<<"$each_cpu")"
