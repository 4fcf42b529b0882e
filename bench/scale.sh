#!/usr/bin/env bash
# What a bigger terminal costs, side by side with 80x25 in one run: the
# instructions of one animation step of the default prompt (callgrind: the
# instructions of a long run less those of a short one, over the steps
# between them) and the memory of a waiting kliv (its anonymous resident
# pages, read from /proc while it waits, and the peak RSS getrusage gives).
# Needs valgrind and Linux. Never part of `make test`.
#
#   bench/scale.sh [-b BUILD_DIR] [-g ROWSxCOLS] [-r ROUNDS]
#
#   -b  the build folder with kliv (default: build)
#   -g  the big terminal (default 150x500; the host keeps up to 255 columns)
#   -r  rounds of the memory figures; medians are shown (default 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
big=150x500
rounds=5
while getopts "b:g:r:h" opt; do
  case $opt in
    b) build=$OPTARG ;;
    g) big=$OPTARG ;;
    r) rounds=$OPTARG ;;
    *) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
case $build in /*) ;; *) build=$PWD/$build ;; esac
command -v valgrind >/dev/null || { echo "bench/scale.sh: needs valgrind" >&2; exit 2; }
. "$root/bench/lib.sh"
bench_programs "$build"
harness=$(bench_tool "$build" bench/ptybench.cpp)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() { tr ' ' '\n' <"$1" | sed -n "s/^$2=//p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }

# instructions SIZE: the instructions of one step on a terminal of SIZE.
instructions() {
  local rows=${1%x*} cols=${1#*x} t
  for t in 2 5; do
    "$harness" --rows "$rows" --cols "$cols" --key-at $t --limit 60 -- \
      valgrind --tool=callgrind --callgrind-out-file="$work/cg.$t" "$build/kliv" >"$work/run.$t" 2>/dev/null
  done
  awk -v i2="$(sed -n 's/^summary: //p' "$work/cg.2")" -v i5="$(sed -n 's/^summary: //p' "$work/cg.5")" \
      -v s2="$(field "$work/run.2" steps)" -v s5="$(field "$work/run.5" steps)" \
      'BEGIN { if (s5 > s2) printf "%d", (i5 - i2) / (s5 - s2); else print "-" }'
}

# memory SIZE: "anonymous-KiB peak-KiB", medians over the rounds.
memory() {
  local rows=${1%x*} cols=${1#*x} k anon=() peak=()
  for ((k = 0; k < rounds; k++)); do
    "$harness" --rows "$rows" --cols "$cols" --key-at 1.5 --limit 10 -- "$build/kliv" >"$work/mem" &
    local pb=$! kp=
    sleep 0.7
    kp=$(pgrep -P "$pb" | head -1 || true)
    [ -n "$kp" ] && anon+=("$(awk '/^RssAnon:/ { print $2 }' "/proc/$kp/status" 2>/dev/null || true)")
    wait "$pb"
    peak+=("$(field "$work/mem" maxrss_kb)")
  done
  echo "$(printf '%s\n' "${anon[@]}" | median) $(printf '%s\n' "${peak[@]}" | median)"
}

echo "measuring 25x80 and $big ..." >&2
small_i=$(instructions 25x80)
big_i=$(instructions "$big")
read -r small_anon small_peak <<<"$(memory 25x80)"
read -r big_anon big_peak <<<"$(memory "$big")"

printf '\nkliv, the default prompt; %s (%s)\n\n' "$(uname -sm)" "$(basename "$build")"
printf '%-34s %10s %10s %16s\n' "" "25x80" "$big" "big vs 25x80"
printf '%-34s %10s %10s %16s\n' "instructions per step (callgrind)" "$small_i" "$big_i" \
  "$(awk -v a="$small_i" -v b="$big_i" 'BEGIN { if (a > 0) printf "%.2fx", b / a }')"
printf '%-34s %10s %10s %16s\n' "anonymous resident KiB (waiting)" "$small_anon" "$big_anon" \
  "$(awk -v a="$small_anon" -v b="$big_anon" 'BEGIN { printf "%+.2f MB", (b - a) / 1024 }')"
printf '%-34s %10s %10s %16s\n' "peak RSS KiB (getrusage)" "$small_peak" "$big_peak" \
  "$(awk -v a="$small_peak" -v b="$big_peak" 'BEGIN { printf "%+.2f MB", (b - a) / 1024 }')"
echo
echo "Peak RSS includes the file pages of the program and the C library, which"
echo "scatter by a tenth of a megabyte from run to run; the anonymous pages do not."
