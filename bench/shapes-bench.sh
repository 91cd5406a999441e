#!/usr/bin/env bash
# quorvella-split against GNU split -n l/N on the book shapes that make a split work hardest,
# on an ordinary novel in GBK, UTF-8 and UTF-16LE, cut by chapters and by size (against GNU
# split into 10 parts), and on a split over the parts of an earlier one: wall time, CPU time (user + system) and peak memory, runs of the two interleaved on the
# same file, on tmpfs by default. Prints the medians of each and the median of the pair-by-pair
# ratios.
#
#   bench/shapes-bench.sh [CASE ...]     (default: every case; QUORVELLA_BENCH_RUNS, default 5;
#                                         QUORVELLA_BENCH_DIR, default /dev/shm/quorvella-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh time coreutils libc-bin
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DQUORVELLA_TESTS=OFF \
  -DQUORVELLA_DESKTOP=OFF -DQUORVELLA_BENCH=ON >/dev/null
runs=${QUORVELLA_BENCH_RUNS:-5}
work=$(realpath -m "${QUORVELLA_BENCH_DIR:-/dev/shm/quorvella-bench}")
mkdir -p "$work/books" "$work/out"
split_tool=build-release/quorvella-split

GiB=1073741824
MiB=1048576
# name: book-file generator-arguments
declare -A books=(
  [ordinary]="make-book $GiB"
  [lf-only]="lf $GiB"
  [long-lines]="make-shape long-lines $((256 * MiB))"
  [one-line]="make-shape one-line $((200 * MiB))"
  [no-break]="make-shape no-break $((200 * MiB))"
  [four-byte]="make-shape four-byte $((256 * MiB))"
  [small]="make-book $MiB"
  # A novel of longer chapters (400 paragraphs, about 50 KiB each): 10 chapters to a part
  # gives about 2000 parts, where the ordinary novel's 200000 chapters would give too many.
  [chapters]="make-book $GiB 400"
  # Books of nothing but heading-like lines: the chapter rule's most work, held to small memory.
  [same-heading]="make-shape same-heading $GiB"
  [alternating-headings]="make-shape alternating-headings $GiB"
  [numbered-headings]="make-shape numbered-headings $GiB"
  [numbered-headings-256m]="make-shape numbered-headings $((256 * MiB))"
  # The same novel in UTF-8 (about 1 GiB from 2/3 GiB of GBK) and in UTF-16LE without a mark.
  [utf-8]="convert UTF-8 $((GiB * 2 / 3))"
  [utf-16le]="convert UTF-16LE $GiB"
)
# case: book parts [again: over the parts of an earlier split of the same book | a rule for
# quorvella-split instead of the count, GNU split still cutting into the parts]
all_cases=(
  "ordinary 10" "chapters 10 --chapters=10" "chapters 10 --heading=^第.+章 --chapters=10"
  "ordinary 10 --size=2M" "ordinary 10 --size=2M --whole-chapters"
  "chapters 10 --size=2M --whole-chapters" "utf-8 10" "utf-16le 10"
  "lf-only 10" "long-lines 10000" "long-lines 1001"
  "long-lines 3001" "one-line 10" "one-line 10000" "no-break 10" "no-break 10000"
  "four-byte 10000" "small 10000" "small 10000 again"
  "same-heading 10 --chapters=1" "alternating-headings 10 --chapters=1"
  "numbered-headings 10 --chapters=10000" "numbered-headings 10 --chapters=1"
  "numbered-headings-256m 10 --chapters=5000" "same-heading 10 --preview --chapters=1"
)

book_file() {
  local name=$1 file=$work/books/$1.txt
  if [ ! -s "$file" ]; then
    read -r kind a b <<<"${books[$name]}"
    case $kind in
      make-book) build-release/quorvella-make-book "$a" "$file" 1 ${b:+"$b"} ;;
      make-shape) build-release/quorvella-make-shape "$a" "$b" "$file" ;;
      lf) build-release/quorvella-make-book "$a" "$file.crlf" && tr -d '\r' <"$file.crlf" >"$file" &&
        rm "$file.crlf" ;;
      convert) build-release/quorvella-make-book "$b" "$file.gbk" &&
        iconv -f GB18030 -t "$a" "$file.gbk" >"$file" && rm "$file.gbk" ;;
    esac
  fi
  echo "$file"
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# measure COMMAND...: one run in an empty output folder (or, with again, in the one the last
# run left); prints "wall cpu peak-KiB"
measure() {
  [ "$again" = again ] || { rm -rf "$work/out" && mkdir -p "$work/out"; }
  # A refusal (too many parts) is measured as well: how soon it comes.
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$work/time" | awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}'
}

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=("${all_cases[@]}")
printf '%-44s %6s | %9s %9s %6s | %9s %9s %6s | %11s %10s\n' book parts "q wall s" "q cpu s" \
  "q MiB" "split s" "split cpu" "MiB" "wall ratio" "cpu ratio"
for entry in "${cases[@]}"; do
  read -r name parts again <<<"$entry"
  again=${again:-}
  rule=()
  if [[ $again == --* ]]; then
    read -r -a rule <<<"$again"
    again=""
  fi
  source=$(book_file "$name")
  book=$work/out-book.txt
  cp "$source" "$book"
  cat "$book" >/dev/null
  if [ "$again" = again ]; then
    rm -rf "$work/out" && mkdir -p "$work/out"
    "$split_tool" "$book" "$parts" >/dev/null
    split -n "l/$parts" "$book" "$work/out/x"
  fi
  q_wall="" q_cpu="" q_peak=0 s_wall="" s_cpu="" s_peak=0 wall_ratios="" cpu_ratios=""
  for ((i = 1; i <= runs; i++)); do
    # quorvella-split writes beside the book: the book sits in the output folder's parent and
    # its parts are removed after each run.
    if [ ${#rule[@]} -gt 0 ]; then
      read -r qw qc qp < <(measure "$split_tool" "${rule[@]}" "$book")
    else
      read -r qw qc qp < <(measure "$split_tool" "$book" "$parts")
    fi
    [ "$again" = again ] || rm -f "$work"/out-book[0-9]*.txt
    read -r sw sc sp < <(measure split -n "l/$parts" "$book" "$work/out/x")
    q_wall+="$qw " q_cpu+="$qc " s_wall+="$sw " s_cpu+="$sc "
    q_peak=$((qp > q_peak ? qp : q_peak)) s_peak=$((sp > s_peak ? sp : s_peak))
    wall_ratios+="$(awk -v q="$qw" -v s="$sw" 'BEGIN {print (s > 0 ? q / s : 1)}') "
    cpu_ratios+="$(awk -v q="$qc" -v s="$sc" 'BEGIN {print (s > 0 ? q / s : 1)}') "
  done
  rm -f "$book"
  printf '%-44s %6s | %9s %9s %6.1f | %9s %9s %6.1f | %11.2f %10.2f\n' \
    "$name${again:+ again}${rule[*]:+ ${rule[*]}}" "$parts" \
    "$(median <<<"$q_wall")" "$(median <<<"$q_cpu")" "$(awk -v k=$q_peak 'BEGIN {print k / 1024}')" \
    "$(median <<<"$s_wall")" "$(median <<<"$s_cpu")" "$(awk -v k=$s_peak 'BEGIN {print k / 1024}')" \
    "$(median <<<"$wall_ratios")" "$(median <<<"$cpu_ratios")"
done
rm -rf "$work/out"
