#!/usr/bin/env bash
# Key to exit in every wait mode, over many runs: each run types its key at
# another moment of the animation (the key comes 0.3 s after the start plus
# 13.7 ms a run, so the keys fall across the steps, their delays and the
# pause after a pass), and the table shows the median, the 99th percentile
# and the largest. The modes run side by side. Never part of `make test`.
#
#   bench/key_latency.sh [-b BUILD_DIR] [-n RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
runs=100
while getopts "b:n:" o; do
  case $o in
    b) build=$OPTARG ;;
    n) runs=$OPTARG ;;
    *) sed -n 2,8p "$0" >&2; exit 2 ;;
  esac
done
case $build in /*) ;; *) build=$PWD/$build ;; esac
. "$root/bench/lib.sh"
bench_programs "$build"
harness=$(bench_tool "$build" bench/ptybench.cpp)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

modes=("kliv" "kliv /D0" "kliv /P" "kliv /N" "kliv /KQ" "minipause")
for i in "${!modes[@]}"; do
  (
    read -r prog args <<< "${modes[$i]} "
    for ((r = 0; r < runs; r++)); do
      at=$(awk -v r="$r" 'BEGIN { printf "%.4f", 0.3 + r * 0.0137 }')
      # shellcheck disable=SC2086
      "$harness" --key-at "$at" --limit 10 --key "$([ "$args" = "/KQ" ] && echo q || echo x)" \
        -- "$build/$prog" $args 2>/dev/null | grep -o 'key_exit=[0-9.]*' | cut -d= -f2
    done > "$work/$i"
  ) &
done
wait

printf '%-12s %6s %9s %9s %9s\n' mode runs median p99 max
for i in "${!modes[@]}"; do
  sort -n "$work/$i" | awk -v name="${modes[$i]}" '
    { v[NR] = $1 }
    END {
      if (NR == 0) { printf "%-12s %6d %9s %9s %9s\n", name, 0, "-", "-", "-"; exit }
      p = int(NR * 0.99 + 0.999); if (p > NR) p = NR
      printf "%-12s %6d %8.2fms %8.2fms %8.2fms\n", name, NR, v[int((NR + 1) / 2)], v[p], v[NR]
    }'
done
