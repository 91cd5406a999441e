#!/usr/bin/env bash
# quorvella-split --to=utf-8 against what users do today to get UTF-8 parts of a GBK book:
# iconv -f gbk -t utf-8 BOOK > utf8.txt && split -n l/10 utf8.txt, on the 1 GiB benchmark
# novel (tmpfs by default), runs of the two interleaved, each writing into a fresh folder of
# its own. Checks once that the parts' text is the converted book's, then prints the medians of
# wall time, CPU time (user + system) and peak memory, and the median of the pair-by-pair
# ratios.
#
#   bench/convert-bench.sh [PARTS]     (default 10; QUORVELLA_BENCH_RUNS, default 5;
#                                       QUORVELLA_BENCH_DIR, default /dev/shm/quorvella-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh time coreutils libc-bin
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DQUORVELLA_TESTS=OFF \
  -DQUORVELLA_DESKTOP=OFF -DQUORVELLA_BENCH=ON >/dev/null
parts=${1:-10}
runs=${QUORVELLA_BENCH_RUNS:-5}
work=$(realpath -m "${QUORVELLA_BENCH_DIR:-/dev/shm/quorvella-bench}")
mkdir -p "$work/books"
split_tool=$(realpath build-release/quorvella-split)
source=$work/books/ordinary.txt
[ -s "$source" ] || build-release/quorvella-make-book 1073741824 "$source" 1

median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# measure COMMAND...: prints "wall cpu peak-KiB"
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>&1
  tail -n 1 "$work/time" | awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}'
}
# Fresh folders: the book (a link to the source) beside quorvella-split's parts, and the
# converted book beside split's.
fresh() {
  rm -rf "$work/q" "$work/s" && mkdir -p "$work/q" "$work/s"
  ln "$source" "$work/q/book.txt" 2>/dev/null || cp "$source" "$work/q/book.txt"
}
run_q() { measure "$split_tool" --to=utf-8 "$work/q/book.txt" "$parts"; }
run_s() {
  measure sh -c 'iconv -f gbk -t utf-8 "$1" >"$2/utf8.txt" && split -n "l/$3" "$2/utf8.txt" "$2/x"' \
    sh "$source" "$work/s" "$parts"
}

# The parts' text, headers taken off, is the converted book but for the line break a count
# leaves out before its last part.
fresh
run_q >/dev/null
run_s >/dev/null
header_bytes=$(printf '本书使用<Quorvella>分割' | wc -c)
joined=$work/q/joined.txt
: >"$joined"
for ((i = 1; i <= parts; i++)); do
  if ((i < parts)); then tail -c +$((header_bytes + 1)) "$work/q/book$i.txt"; else
    printf '\r\n'
    cat "$work/q/book$i.txt"
  fi
done >>"$joined"
cmp -s "$joined" "$work/s/utf8.txt" || { echo "convert-bench.sh: the parts are not the converted book" >&2; exit 1; }
echo "The $parts parts' text is iconv's UTF-8 of the book."

q_wall="" q_cpu="" q_peak=0 s_wall="" s_cpu="" s_peak=0 ratios=""
for ((i = 1; i <= runs; i++)); do
  fresh
  read -r qw qc qp < <(run_q)
  read -r sw sc sp < <(run_s)
  q_wall+="$qw " q_cpu+="$qc " s_wall+="$sw " s_cpu+="$sc "
  q_peak=$((qp > q_peak ? qp : q_peak)) s_peak=$((sp > s_peak ? sp : s_peak))
  ratios+="$(awk -v q="$qw" -v s="$sw" 'BEGIN {print q / s}') "
done
rm -rf "$work/q" "$work/s"
printf '%-34s | %7s %7s %7s\n' "" "wall s" "cpu s" "MiB"
printf '%-34s | %7s %7s %7.1f\n' "quorvella-split --to=utf-8" "$(median <<<"$q_wall")" \
  "$(median <<<"$q_cpu")" "$(awk -v k=$q_peak 'BEGIN {print k / 1024}')"
printf '%-34s | %7s %7s %7.1f\n' "iconv -f gbk -t utf-8 && split" "$(median <<<"$s_wall")" \
  "$(median <<<"$s_cpu")" "$(awk -v k=$s_peak 'BEGIN {print k / 1024}')"
printf 'wall ratio (median of pairs): %.2f\n' "$(median <<<"$ratios")"
