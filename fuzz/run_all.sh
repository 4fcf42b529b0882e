#!/usr/bin/env bash
# Runs every fuzz target of a build for a set time, one after another, each
# niced, and prints the executions, the speed and the findings per target.
#
# usage: fuzz/run_all.sh [-b BUILD_DIR] [-t SECONDS] [SURFACE...]
#   BUILD_DIR  a build configured with -DKLIV_FUZZ=ON (default: build-asan)
#   SECONDS    time per target (default 15)
#   SURFACE    only these targets (e.g. options help_library); default: all
# Each target keeps its growing corpus in BUILD_DIR/fuzz/work/SURFACE (seeded
# from fuzz/corpus/SURFACE) and writes what it finds (crash-*, leak-*,
# timeout-*, oom-*) to BUILD_DIR/fuzz/findings/. Reproduce a finding with
# BUILD_DIR/fuzz/fuzz_SURFACE FILE. Exit status 1 when anything was found.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build-asan"
seconds=15
while getopts "b:t:" opt; do
  case $opt in
    b) build="$OPTARG" ;;
    t) seconds="$OPTARG" ;;
    *) sed -n '4,12p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build="$(cd "$build" 2>/dev/null && pwd)" || { echo "run_all.sh: no build directory" >&2; exit 2; }

targets=()
if [ $# -gt 0 ]; then
  for s in "$@"; do targets+=("$build/fuzz/fuzz_$s"); done
else
  for t in "$build"/fuzz/fuzz_*; do [ -x "$t" ] && [ -f "$t" ] && targets+=("$t"); done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "run_all.sh: no fuzz targets in $build/fuzz (configure with -DKLIV_FUZZ=ON)" >&2
  exit 2
fi

mkdir -p "$build/fuzz/findings" "$build/fuzz/logs"
total_found=0
printf '%-16s %12s %10s %9s  %s\n' target executions exec/s findings status
for t in "${targets[@]}"; do
  surface="$(basename "$t")"; surface="${surface#fuzz_}"
  if [ ! -x "$t" ]; then
    printf '%-16s %12s %10s %9s  %s\n' "$surface" - - - "not built"
    total_found=$((total_found + 1))
    continue
  fi
  work="$build/fuzz/work/$surface"
  mkdir -p "$work"
  seeds=()
  [ -d "$here/corpus/$surface" ] && seeds=("$here/corpus/$surface")
  prefix="$build/fuzz/findings/$surface-"
  before=$(ls "$prefix"* 2>/dev/null | wc -l)
  log="$build/fuzz/logs/$surface.log"
  nice -n 19 "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$prefix" "$work" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  after=$(ls "$prefix"* 2>/dev/null | wc -l)
  found=$((after - before))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  status=ok
  if [ "$found" -gt 0 ]; then
    status="FOUND: $(ls -t "$prefix"* | head -1)"
  elif [ $rc -ne 0 ]; then
    status="exit $rc, see $log"
    found=1
  fi
  total_found=$((total_found + found))
  printf '%-16s %12s %10s %9s  %s\n' "$surface" "${runs:--}" "${speed:--}" "$found" "$status"
  if [ "$found" -gt 0 ]; then
    grep -m1 -E "ERROR:|fuzz finding|runtime error" "$log" | sed 's/^/    /'
  fi
done
[ "$total_found" -eq 0 ]
