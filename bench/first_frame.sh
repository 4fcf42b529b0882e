#!/usr/bin/env bash
# Start to first frame, one program at a time: each round starts every row in
# turn on a pseudo-terminal of its own (80x25, cursor on row 10) and takes the
# time from the harness's fork to the first byte that changes a cell. Rows:
# kliv's wait modes, minipause, adscreen and the help menu; the floor, a C
# program that does only what any prompt must before its first frame (raw
# mode, the cursor request and its answer, one line); printf hello, the time to a first byte of a program
# that asks nothing. Each round runs the rows back to back, so the column
# "over the floor" (the median of each round's difference) is what the
# program itself adds, whatever the machine's load did to that round. Never
# part of `make test`.
#
#   bench/first_frame.sh [-b BUILD_DIR] [-c OTHER_DIR] [-n ROUNDS]
#
#   -b  the build folder with kliv and minipause (default: build)
#   -c  a folder with other builds of kliv, minipause and adscreen (an older
#       build, say): each program row is also run from there, in the same
#       rounds, as "NAME [other]", so the two are compared under one load
#   -n  rounds (default 100)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
rounds=100
other=
while getopts "b:c:n:h" opt; do
  case $opt in
    b) build=$OPTARG ;;
    c) other=$OPTARG ;;
    n) rounds=$OPTARG ;;
    *) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
case $build in /*) ;; *) build=$PWD/$build ;; esac
case $other in /* | "") ;; *) other=$PWD/$other ;; esac
. "$root/bench/lib.sh"
bench_first_frame_tools first_frame.sh "$build" "$other"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | command; the floor first: the other rows are measured against it.
rows=(
  "the floor|$floor"
  "kliv (scrolling)|$build/kliv"
  "kliv /P|$build/kliv /P"
  "kliv /D0|$build/kliv /D0"
  "kliv /KYN|$build/kliv /KYN"
  "minipause|$build/minipause"
  "adscreen|$build/adscreen"
  "kliv /? (help menu)|$build/kliv /?"
  "printf hello|printf hello"
)
# The other build's rows go right after this build's, in every round.
if [ -n "$other" ]; then
  both=()
  for row in "${rows[@]}"; do
    both+=("$row")
    command=${row#*|}
    case $command in
      "$build/bench/"*) ;;  # the floor is the same for both
      "$build/"*) both+=("${row%%|*} [other]|$other/${command#"$build/"}") ;;
    esac
  done
  rows=("${both[@]}")
fi
for ((r = 0; r < rounds; r++)); do
  [ $((r % 20)) -eq 0 ] && echo "round $((r + 1)) of $rounds ..." >&2
  for i in "${!rows[@]}"; do
    IFS='|' read -r _ command <<<"${rows[$i]}"
    read -r -a cmd <<<"$command"
    "$harness" --key-at 0.05 --limit 2 -- "${cmd[@]}" 2>/dev/null |
      tr ' ' '\n' | sed -n 's/^first_frame=//p' >>"$work/$i"
  done
done

# p: the quantile of the numbers on standard input (0.5: the median).
quantile() { sort -g | awk -v p="$1" '{ v[NR] = $1 } END {
  if (NR == 0) { print "-"; exit } k = int(NR * p + 0.999); if (k < 1) k = 1; printf "%.2f", v[k] }'; }
printf '\n%s rounds, 25 x 80 pseudo-terminals, one program at a time; %s\n\n' "$rounds" "$(uname -sm)"
printf '%-28s %10s %10s %10s %16s\n' "" "p10 ms" "median ms" "p90 ms" "over the floor"
for i in "${!rows[@]}"; do
  IFS='|' read -r name _ <<<"${rows[$i]}"
  over=-
  if [ "$i" -gt 0 ]; then
    over=$(paste "$work/$i" "$work/0" | awk '$1 != "-" && $2 != "-" { print $1 - $2 }' | quantile 0.5)
    [ "$over" != - ] && over="+$over ms"
    over=${over/+-/-}
  fi
  printf '%-28s %10s %10s %10s %16s\n' "$name" "$(quantile 0.1 <"$work/$i")" "$(quantile 0.5 <"$work/$i")" \
    "$(quantile 0.9 <"$work/$i")" "$over"
done
echo
echo "the floor: bench/first_frame_floor.c; printf hello: its first byte (it asks nothing)."
