#!/usr/bin/env bash
# Runs every fuzz target of a build, one after another, each niced, for a set
# time or a set number of executions, and prints per target the executions,
# the time, the speed, the coverage and the findings.
#
# usage: fuzz/run_all.sh [-b BUILD_DIR] [-t SECONDS] [-n RUNS] [-j JOBS] [SURFACE...]
#   BUILD_DIR  a build configured with -DKLIV_FUZZ=ON (default: build-asan)
#   SECONDS    time per target (default 15, or no limit when RUNS is given)
#   RUNS       executions per target: a target stops when it has made them
#   JOBS       processes per target (default 1), fuzzing at once into one
#              corpus; RUNS is shared among them
#   SURFACE    only these targets (e.g. options help_library); default: all
# Each target keeps its growing corpus in BUILD_DIR/fuzz/work/SURFACE (seeded
# from fuzz/corpus/SURFACE) and writes what it finds (crash-*, leak-*,
# timeout-*, oom-*) to BUILD_DIR/fuzz/findings/; fuzz/dict/SURFACE.dict, when
# there is one, is its dictionary. cov and ft are libFuzzer's, for the corpus
# the run leaves: code edges reached, and features (edges with hit counts and
# the like) seen. Logs: BUILD_DIR/fuzz/logs/SURFACE.log, and with JOBS above 1
# one per process in BUILD_DIR/fuzz/logs/SURFACE/. Reproduce a finding with
# BUILD_DIR/fuzz/fuzz_SURFACE FILE. Exit status 1 when anything was found.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build-asan"
seconds=""
runs=""
jobs=1
usage() { sed -n '6,12p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while getopts "b:t:n:j:" opt; do
  case $opt in
    b) build="$OPTARG" ;;
    t) seconds="$OPTARG" ;;
    n) runs="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
for v in ${seconds:+"$seconds"} ${runs:+"$runs"} "$jobs"; do
  [[ "$v" =~ ^[0-9]+$ ]] || { echo "run_all.sh: not a number: $v" >&2; usage; }
done
[ "$jobs" -ge 1 ] || { echo "run_all.sh: -j needs 1 or more" >&2; exit 2; }
[ -z "$seconds" ] && [ -z "$runs" ] && seconds=15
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

# A run stopped by Ctrl-C or a signal takes its fuzzers with it.
child=""
trap '[ -n "$child" ] && kill -TERM -- "-$child" 2>/dev/null; exit 130' INT TERM HUP

# The largest input a target is given, where its default would let a long
# campaign's inputs grow into runs many times dearer than what they exercise
# needs: a tune or display file through three fills of the text buffer (512
# bytes) with tokens of at most 120 characters; a few hundred terminal bytes
# for a key decoder that holds 64, key records of ten bytes, frame operations
# of four or five. The others take libFuzzer's own (4096 bytes, or the
# largest seed).
max_len_of() {
  case $1 in
    tune|display_file) echo 1600 ;;
    key_decoder|keymap|renderer) echo 1024 ;;
  esac
}

mkdir -p "$build/fuzz/findings" "$build/fuzz/logs"
total_found=0
row() { printf '%-14s %12s %8s %8s %7s %7s %8s  %s\n' "$@"; }
row target executions seconds exec/s cov ft findings status
for t in "${targets[@]}"; do
  surface="$(basename "$t")"; surface="${surface#fuzz_}"
  if [ ! -x "$t" ]; then
    row "$surface" - - - - - - "not built"
    total_found=$((total_found + 1))
    continue
  fi
  work="$build/fuzz/work/$surface"
  mkdir -p "$work"
  seeds=()
  [ -d "$here/corpus/$surface" ] && seeds=("$here/corpus/$surface")
  flags=(-timeout=10 -rss_limit_mb=2560 -print_final_stats=1)
  flags+=(-max_total_time="${seconds:-0}")
  # Each process makes its share of the runs.
  [ -n "$runs" ] && flags+=(-runs="$(( (runs + jobs - 1) / jobs ))")
  [ -f "$here/dict/$surface.dict" ] && flags+=(-dict="$here/dict/$surface.dict")
  max_len=$(max_len_of "$surface")
  [ -n "$max_len" ] && flags+=(-max_len="$max_len")
  [ "$jobs" -gt 1 ] && flags+=(-jobs="$jobs" -workers="$jobs")
  prefix="$build/fuzz/findings/$surface-"
  log="$build/fuzz/logs/$surface.log"
  # libFuzzer writes the log of each process to fuzz-N.log where it runs.
  jobs_dir="$build/fuzz/logs/$surface"
  rm -rf "$jobs_dir"
  mkdir -p "$jobs_dir"
  start=$(date +%s)
  # In a process group of its own, so that a stop ends every process of it.
  set -m
  (cd "$jobs_dir" &&
   exec nice -n 19 "$t" "${flags[@]}" -artifact_prefix="$prefix" "$work" "${seeds[@]}") \
    >"$log" 2>&1 &
  child=$!
  set +m
  wait "$child"
  rc=$?
  child=""
  elapsed=$(( $(date +%s) - start ))
  logs=("$log")
  [ "$jobs" -gt 1 ] && logs+=("$jobs_dir"/fuzz-*.log)
  # What libFuzzer wrote, as it says; an input found before has the same name.
  written=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "${logs[@]}" | sort -u)
  found=$(grep -c . <<<"$written")
  # Each process's own log (the main one repeats them as they end).
  counted=("$log")
  [ "$jobs" -gt 1 ] && counted=("$jobs_dir"/fuzz-*.log)
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "${counted[@]}" |
             awk '{ n += $1 } END { if (NR) print n }')
  # The coverage of the corpus: the last status line of a single process;
  # of several, the corpus they left, read once more.
  if [ "$jobs" -gt 1 ]; then
    nice -n 19 "$t" -runs=0 -rss_limit_mb=2560 "$work" "${seeds[@]}" >"$jobs_dir/corpus.log" 2>&1
    last=$(grep -E '^#[0-9]+[[:space:]]' "$jobs_dir/corpus.log" | grep ' cov: ' | tail -1)
  else
    last=$(grep -E '^#[0-9]+[[:space:]]' "$log" | grep ' cov: ' | tail -1)
  fi
  cov=$(sed -E -n 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -E -n 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  speed=-
  if [ -n "$executed" ] && [ "$elapsed" -gt 0 ]; then speed=$((executed / elapsed)); fi
  status=ok
  if [ "$found" -gt 0 ]; then
    status="FOUND: $(tail -1 <<<"$written")"
  elif [ $rc -ne 0 ]; then
    status="exit $rc, see $log"
    found=1
  fi
  total_found=$((total_found + found))
  row "$surface" "${executed:--}" "$elapsed" "$speed" "${cov:--}" "${ft:--}" "$found" "$status"
  if [ "$found" -gt 0 ]; then
    grep -h -m1 -E "ERROR:|fuzz finding|runtime error" "${logs[@]}" | head -1 | sed 's/^/    /'
  fi
done
[ "$total_found" -eq 0 ]
