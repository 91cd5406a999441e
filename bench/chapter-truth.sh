#!/usr/bin/env bash
# How exactly `--chapters=1` cuts real books: each book listed in bench/chapter-truth/books.tsv
# (public books from several repositories: classical novels, modern and translated ones, books as
# sites publish them) is previewed, and its parts' first headings are compared with the truth
# written for it (bench/chapter-truth/ID.txt: the book's chapter headings, in order, as its lines
# begin). A book is exact when every part begins at a heading of the truth and every heading of
# the truth begins a part. Prints a line per book and the share of exact books.
#
#   bench/chapter-truth.sh [--from CLONES] FOLDER [QUORVELLA_SPLIT]
#
# FOLDER holds the books as ID.txt. With --from, they are first taken from clones of the
# repositories in CLONES, each named OWNER+NAME (git clone https://github.com/OWNER/NAME
# CLONES/OWNER+NAME), at the commit the list names. The books themselves are never committed.
set -euo pipefail
cd "$(dirname "$0")/.."
clones=
if [ "${1:-}" = --from ]; then clones=$2; shift 2; fi
folder=$1
mkdir -p "$folder"
folder=$(realpath "$folder")
truth=bench/chapter-truth
if [ -n "$clones" ]; then
  while IFS=$'\t' read -r id _ repository commit path _; do
    git -C "$clones/${repository/\//+}" show "$commit:$path" >"$folder/$id.txt"
  done < <(grep -v '^#' "$truth/books.tsv")
fi
scripts/install-packages.sh python3 >/dev/null
if [ -z "${2:-}" ]; then
  scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DQUORVELLA_TESTS=OFF \
    -DQUORVELLA_DESKTOP=OFF >/dev/null
fi
split_tool=$(realpath "${2:-build-release/quorvella-split}")
python3 - "$truth" "$folder" "$split_tool" <<'PYTHON'
import re, subprocess, sys

truth, folder, split_tool = sys.argv[1:]
# Headings are compared by their first characters, blanks made one: a heading glued to its
# chapter's text is shown with the text after it.
def key(heading):
    return re.sub(r"[\s\u3000]+", " ", heading).strip()[:12]

books = exact = 0
for row in open(f"{truth}/books.tsv", encoding="utf-8"):
    if row.startswith("#"):
        continue
    book_id, kind = row.split("\t")[:2]
    expected = [key(line) for line in open(f"{truth}/{book_id}.txt", encoding="utf-8") if line.strip()]
    books += 1
    run = subprocess.run([split_tool, "--preview", "--chapters=1", f"{folder}/{book_id}.txt"],
                         capture_output=True)
    out = run.stdout.decode("utf-8", "replace")
    found = [key(m.split(" 至 ")[0]) for m in re.findall(r"  字节 \d+-\d+  \d+ 字节  (.*)", out)]
    if run.returncode != 0:
        print(f"{book_id} ({kind}): refused ({len(expected)} chapters): "
              f"{run.stderr.decode('utf-8', 'replace').strip()}")
        continue
    missed = [h for h in expected if h not in found]
    extra = [h for h in found if h not in expected]
    if found == expected:
        exact += 1
        print(f"{book_id} ({kind}): exact, {len(found)} chapters")
    else:
        print(f"{book_id} ({kind}): {len(found)} parts for {len(expected)} chapters; "
              f"missed {len(missed)} {missed[:3]}, extra {len(extra)} {extra[:3]}")
print(f"exact: {exact} of {books} books ({100 * exact / books:.0f} %)")
PYTHON
