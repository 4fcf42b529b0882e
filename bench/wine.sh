#!/usr/bin/env bash
# Benchmarks of the Windows programs under Wine: each wait mode runs from a
# batch file in a tmux pane for a while, and a table shows the CPU time the
# program and the wineserver of the run's own Wine prefix used meanwhile, with
# the sizes of the .exe files. Never part of `make test`: the figures depend
# on the machine (and on Wine).
#
#   bench/wine.sh [-b BUILD_WIN32] [-s SECONDS]
#
#   -b  the folder with kliv.exe and minipause.exe (default: build-win32, the
#       win32 preset's folder); configured and built here when needed
#   -s  how long each wait is measured before a key ends it (default 10)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-win32
seconds=10
while getopts "b:s:h" opt; do
  case $opt in
    b) build=$OPTARG ;;
    s) seconds=$OPTARG ;;
    *) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
case $build in /*) ;; *) build=$PWD/$build ;; esac
. "$root/bench/wine_lib.sh"
wine_bench_setup "$build" wine-bench
cp "$build"/kliv.exe "$build"/minipause.exe "$work/"

# CPU ticks (user + system) of a process so far.
hz=$(getconf CLK_TCK)
cpu_ticks() { [ -n "$1" ] && awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The wineserver of this prefix: it works in a folder named for the prefix's
# device and inode.
prefix_id=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
wineserver_pid() {
  local p
  for p in $(pgrep '^wineserver' || true); do
    case $(readlink "/proc/$p/cwd" 2>/dev/null) in *"/$prefix_id") echo "$p"; return ;; esac
  done
}

names=("minipause" "kliv (scrolling)" "kliv /D0 (no step delay)" "kliv /P (pause-scrolling)" "kliv /N (silent)" "kliv /T30 (time-out)")
commands=("minipause" "kliv" "kliv /D0" "kliv /P" "kliv /N" "kliv /T30")
rows=()
for i in "${!commands[@]}"; do
  echo "running ${names[$i]} for $seconds s ..." >&2
  read -r -a cmd <<<"${commands[$i]}"
  printf '@echo off\r\necho Earlier output\r\n%s\r\n' "${commands[$i]}" >"$work/run$i.bat"
  t new-session -d -s "b$i" -x 80 -y 25 "cd '$work' && wine cmd /c run$i.bat; exec sleep 3600"
  tty=$(t display -p -t "b$i" '#{pane_tty}')
  pid=
  for _ in $(seq 400); do
    pid=$(ps -t "${tty#/dev/}" -o pid=,comm= | awk -v c="${cmd[0]}" '$2 == c || $2 == c ".exe" { print $1 }' | head -n 1)
    [ -n "$pid" ] && break
    sleep 0.05
  done
  [ -n "$pid" ] || { echo "${names[$i]}: the program did not start" >&2; exit 1; }
  sleep 1  # past the start-up, so the figures are the wait's own
  ws=$(wineserver_pid)
  p0=$(cpu_ticks "$pid"); w0=$(cpu_ticks "$ws"); s0=$(date +%s.%N)
  sleep "$seconds"
  p1=$(cpu_ticks "$pid"); w1=$(cpu_ticks "$ws"); s1=$(date +%s.%N)
  t send-keys -t "b$i" x
  t kill-session -t "b$i"
  rows+=("$(awk -v n="${names[$i]}" -v p=$((p1 - p0)) -v w=$((w1 - w0)) -v hz="$hz" -v s0="$s0" -v s1="$s1" \
    'BEGIN { wall = s1 - s0; printf "%-28s %9.2f %7.2f %11.2f %8.2f\n", n, p / hz, 100 * p / hz / wall, w / hz, 100 * w / hz / wall }')")
done

printf '\nkliv under %s, %s s of each wait, 80 x 25 console in tmux, %s\n\n' "$(wine --version)" "$seconds" "$(uname -sm)"
printf '%-28s %9s %7s %11s %8s\n' "wait" "prog CPU s" "CPU %" "wineserver s" "CPU %"
printf '%s\n' "${rows[@]}"
printf '\nSizes: '
for p in kliv minipause adscreen; do printf '%s.exe %s bytes  ' "$p" "$(stat -c %s "$build/$p.exe")"; done
printf '\nCPU from /proc/PID/stat (user + system, %s ticks a second) over the measured part of the wait.\n' "$hz"
