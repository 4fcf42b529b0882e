#!/usr/bin/env bash
# Benchmarks of the terminal host: each wait mode runs on a pseudo-terminal of
# its own for a while, and a table shows CPU, bytes per animation step, start-up
# and peak memory against their targets. Never part of `make test`: the figures
# depend on the machine, so nothing here fails on a slow one.
#
#   bench/run.sh [-b BUILD_DIR] [-s SECONDS] [-n STARTS] [-g ROWSxCOLS] [-t TRACE_DIR]
#
#   -b  the build folder with kliv and minipause (default: build, the default
#       preset's folder); configured and built here when needed
#   -s  how long each wait runs before a key ends it (default 10)
#   -n  extra short runs of each program for the start-up median (default 5)
#   -g  the size of the pseudo-terminal (default 25x80)
#   -t  keep a trace of every byte each long run wrote, one file per mode
# JOBS in the environment limits the parallel jobs of the build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
seconds=10
starts=5
trace_dir=
geometry=25x80
while getopts "b:s:n:g:t:h" opt; do
  case $opt in
    b) build=$OPTARG ;;
    s) seconds=$OPTARG ;;
    n) starts=$OPTARG ;;
    g) geometry=$OPTARG ;;
    t) trace_dir=$OPTARG ;;
    *) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
case $build in /*) ;; *) build=$PWD/$build ;; esac
rows=${geometry%x*}
cols=${geometry#*x}
# The shell's prompt line stands a little above the middle, as after a few
# commands.
size=(--rows "$rows" --cols "$cols" --cursor $((rows > 12 ? 10 : rows - 3)))

# --- the programs and the harness ------------------------------------------------
. "$root/bench/lib.sh"
bench_programs "$build"
harness=$(bench_tool "$build" bench/ptybench.cpp)
[ -n "$trace_dir" ] && mkdir -p "$trace_dir"

# --- the runs ----------------------------------------------------------------------
names=("minipause" "kliv (scrolling)" "kliv /D0 (no step delay)" "kliv /F (display file)" "kliv /P (pause-scrolling)"
       "kliv /P \$t (the time)" "kliv /P \$R (countdown)" "kliv /N (silent)")
# The standing text with the time and with the countdown: each is redrawn
# once a second, and the wait sleeps in between.
commands=("minipause" "kliv" "kliv /D0" "kliv /Fprose.txt" "kliv /P"
          'kliv /P /T3600 Time is $t' 'kliv /P /T3600 Going on in $R s' "kliv /N")
files=("minipause" "kliv" "kliv-D0" "kliv-F" "kliv-P" "kliv-P-time" "kliv-P-countdown" "kliv-N")
# The display file of /F: prose, its words and blanks scrolling through the
# whole field, which is then rewritten on every step. Runs start in its folder.
work=$(mktemp -d "${TMPDIR:-/tmp}/kliv-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
for i in 1 2 3 4 5 6 7 8; do
  printf 'The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.  '
done > "$work/prose.txt"
limit=$(awk -v s="$seconds" 'BEGIN { print s + 10 }')

# One figure out of a line of NAME=VALUE pairs.
field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

results=()
startup=()
for i in "${!commands[@]}"; do
  read -r -a cmd <<<"${commands[$i]}"
  cmd[0]=$build/${cmd[0]}
  echo "running ${names[$i]} for $seconds s ..." >&2
  trace=()
  [ -n "$trace_dir" ] && trace=(--trace "$trace_dir/${files[$i]}.trace")
  line=$(cd "$work" && "$harness" "${size[@]}" --key-at "$seconds" --limit "$limit" "${trace[@]}" -- "${cmd[@]}")
  results+=("$line")
  # Start-up: the first frame, or for the silent wait (which draws nothing)
  # the first byte the program sends the terminal.
  key=first_frame
  [ "$(field "$line" first_frame)" = - ] && key=first_out
  samples=$(field "$line" $key)
  for ((k = 0; k < starts; k++)); do
    samples+=$'\n'$(field "$(cd "$work" && "$harness" "${size[@]}" --key-at 0.3 --limit 10 -- "${cmd[@]}")" $key)
  done
  mark=
  [ $key = first_out ] && mark='*'
  startup+=("$(grep -v '^-$' <<<"$samples" | median)$mark")
done

# A terminal that never answers the cursor position report: the host waits
# out its time limit before the first frame.
silent_term=$(field "$("$harness" "${size[@]}" --no-report --key-at 1 --limit 10 -- "$build/kliv")" first_frame)

# --- the table ---------------------------------------------------------------------
printf '\nkliv terminal host, %s s per wait, %s x %s pseudo-terminal, %s (%s)\n\n' \
  "$seconds" "$rows" "$cols" "$(uname -sm)" "$(basename "$build")"
row() { printf '%-26s %4s %7s %6s %6s %8s %7s %5s %11s %7s %5s %4s\n' "$@"; }
row "wait" "exit" "CPU s" "CPU %" "wake/s" "start ms" "RSS KiB" "steps" "bytes/step" "limit" "cells" "over"
row "" "" "" "" "" "" "" "" "(max)" "/step" "/step" ""
missed=0
verdicts=()
for i in "${!results[@]}"; do
  l=${results[$i]}
  steps=$(field "$l" steps)
  if [ "$steps" = 0 ]; then
    bytes="$(field "$l" wait_bytes) total"
  else
    bytes="$(field "$l" step_bytes) ($(field "$l" step_max))"
  fi
  row "${names[$i]}" "$(field "$l" exit)" "$(field "$l" cpu)" "$(field "$l" cpu_pct)" \
    "$(field "$l" wakeups_per_s)" "${startup[$i]}" "$(field "$l" maxrss_kb)" "$steps" "$bytes" "$(field "$l" step_limit)" \
    "$(field "$l" step_cells)" "$(field "$l" over_bytes)"
  v=$(awk -v cpu="$(field "$l" cpu_pct)" -v rss="$(field "$l" maxrss_kb)" -v over="$(field "$l" over_bytes)" \
          -v wait_bytes="$(field "$l" wait_bytes)" \
          -v idle="$(field "$l" idle_bytes)" -v mode="$(field "$l" mode_bytes)" -v ex="$(field "$l" exit)" 'BEGIN {
        ok = 1
        if (ex != "0") { printf " exit %s (expected 0)", ex; ok = 0 }
        if (cpu + 0 >= 1) { printf " CPU %s%% >= 1%%", cpu; ok = 0 }
        if (over + 0 > 0.1 * (wait_bytes - over)) { printf " %s bytes beyond the limit (over a tenth)", over; ok = 0 }
        if (idle - mode > 0) { printf " %d bytes in writes that changed nothing", idle - mode; ok = 0 }
        if (rss + 0 >= 4096) { printf " RSS %s KiB >= 4096", rss; ok = 0 }
        if (ok) printf " all targets met"
        exit !ok }') || missed=1
  verdicts+=("${names[$i]}:$v")
done
cat <<EOF

Targets: CPU under 1% of the wall time of the run; every write after the first
frame within a tenth of the fewest bytes a VT terminal needs for the changes
(over, the bytes beyond that limit); peak RSS under 4 MB
(4096 KiB). start ms: median time from the start to the first frame over
$((starts + 1)) starts (* = to the first byte: the silent wait draws nothing).
wake/s: how often a second the program slept and woke while waiting.
bytes/step: mean bytes per animation step (largest in brackets), or, where
nothing changes while waiting, all bytes written during the wait. limit/step:
the fewest bytes for the changes (bench/vt_limit.h, chained over the run).
cells/step: cells that change in a step.
kliv on a terminal that never answers the cursor report: first frame after
$silent_term ms (the host's time limit for the report).

EOF
# Peak memory starts with what the loader maps: every shared library counts.
if command -v ldd >/dev/null; then
  echo "Shared libraries of kliv: $(ldd "$build/kliv" | awk '$1 !~ /^(linux-vdso|\/)/ { printf "%s ", $1 }')"
  echo
fi
printf '%s\n' "${verdicts[@]}"
[ $missed = 0 ] && echo "All targets met." || echo "Some targets missed (see above)."
