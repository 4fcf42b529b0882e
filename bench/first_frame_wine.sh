#!/usr/bin/env bash
# Start to first frame of the Windows programs under Wine, against a floor
# .exe (bench/win32/floor.c) that makes only the console calls any prompt
# must before its first frame. One Wine console (an 80x25 tmux pane) runs the
# harness (bench/win32/launch.c), which starts every row in turn, round after
# round, on a blank window, and takes the time from just before CreateProcess
# to the first look at the window that finds a cell changed: what a user sees,
# through Wine's own console, whatever calls drew it. Each round runs the rows
# back to back, so "x the floor" (the median of each round's ratio) is what
# the program itself costs, whatever the machine's load did to that round.
# Never part of `make test`: the figures depend on the machine and on Wine.
#
#   bench/first_frame_wine.sh [-b BUILD_WIN32] [-n ROUNDS]
#
#   -b  the win32 preset's folder (default: build-win32, configured and built
#       here when needed)
#   -n  rounds (default 40)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-win32
rounds=40
while getopts "b:n:h" opt; do
  case $opt in
    b) build=$OPTARG ;;
    n) rounds=$OPTARG ;;
    *) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
case $build in /*) ;; *) build=$PWD/$build ;; esac
. "$root/bench/wine_lib.sh"
wine_bench_setup "$build" wine-frame
for f in kliv.exe minipause.exe adscreen.exe bench-tools/first_frame_floor.exe bench-tools/first_frame_launch.exe; do
  [ -e "$build/$f" ] || { echo "$build/$f is missing; build the win32 preset first" >&2; exit 2; }
done
cp "$build"/kliv.exe "$build"/minipause.exe "$build"/adscreen.exe \
   "$build"/bench-tools/first_frame_floor.exe "$build"/bench-tools/first_frame_launch.exe "$work/"

# name | command line; the floor first: the other rows are measured against it.
rows=(
  "the floor .exe|first_frame_floor.exe"
  "kliv (scrolling)|kliv.exe"
  "kliv /P|kliv.exe /P"
  "minipause|minipause.exe"
  "adscreen|adscreen.exe"
)
commands=()
for row in "${rows[@]}"; do commands+=("'${row#*|}'"); done
echo "$rounds rounds of ${#rows[@]} programs in one Wine console ..." >&2
t new-session -d -s frame -x 80 -y 25 \
  "cd '$work' && wine first_frame_launch.exe times.txt $rounds ${commands[*]}; echo \$? > done; exec sleep 3600"
for _ in $(seq $((rounds * ${#rows[@]} * 20 + 600))); do
  [ -e "$work/done" ] && break
  sleep 0.1
done
[ "$(cat "$work/done" 2>/dev/null)" = 0 ] || { echo "the harness did not finish: $(t capture-pane -p -t frame)" >&2; exit 1; }

quantile() { sort -g | awk -v p="$1" '{ v[NR] = $1 } END {
  if (NR == 0) { print "-"; exit } k = int(NR * p + 0.999); if (k < 1) k = 1; printf "%.2f", v[k] }'; }
tr -d '\r' <"$work/times.txt" >"$work/all"
for i in "${!rows[@]}"; do awk -v i="$i" '$1 == i { print $2 }' "$work/all" >"$work/$i"; done
printf '\n%s rounds, 80x25 Wine console in tmux, %s, %s\n\n' "$rounds" "$(wine --version)" "$(uname -sm)"
printf '%-18s %10s %10s %10s %14s %14s\n' "" "p10 ms" "median ms" "p90 ms" "over the floor" "x the floor"
for i in "${!rows[@]}"; do
  over=- times=-
  if [ "$i" -gt 0 ]; then
    over=$(paste "$work/$i" "$work/0" | awk '$1 != "none" && $2 != "none" { print $1 - $2 }' | quantile 0.5)
    times=$(paste "$work/$i" "$work/0" | awk '$1 != "none" && $2 > 0 { print $1 / $2 }' | quantile 0.5)
    over="+$over ms" over=${over/+-/-} times="${times}x"
  fi
  printf '%-18s %10s %10s %10s %14s %14s\n' "${rows[$i]%%|*}" "$(grep -v none "$work/$i" | quantile 0.1)" \
    "$(grep -v none "$work/$i" | quantile 0.5)" "$(grep -v none "$work/$i" | quantile 0.9)" "$over" "$times"
done
missed=$(grep -c none "$work/all" || true)
[ "$missed" -gt 0 ] && echo "($missed starts ended before any cell changed)"
echo
echo "the floor .exe: bench/win32/floor.c (KERNEL32 and the C runtime only)."
