#!/usr/bin/env bash
# What each program does from exec to its first frame, counted where timing
# is noise: the instructions (callgrind, up to the end of the first present,
# and of those the part after the terminal's answer to the cursor request
# came) and the system calls (strace, up to the first write after the
# request; "request at" is the call that sends it). Each program runs on a
# pseudo-terminal of its own (80x25) under bench/ptybench. Needs valgrind and
# strace. Never part of `make test`.
#
#   bench/start_counts.sh [-b BUILD_DIR] [-c OTHER_DIR]
#
#   -b  the build folder with kliv, minipause and adscreen (default: build)
#   -c  a folder with other builds of the three (an older build, say): each
#       row is counted for both
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
other=
while getopts "b:c:h" opt; do
  case $opt in
    b) build=$OPTARG ;;
    c) other=$OPTARG ;;
    *) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
case $build in /*) ;; *) build=$PWD/$build ;; esac
case $other in /* | "") ;; *) other=$PWD/$other ;; esac
for tool in valgrind strace callgrind_annotate; do
  command -v "$tool" >/dev/null || { echo "start_counts.sh: $tool is needed" >&2; exit 2; }
done
. "$root/bench/lib.sh"
bench_first_frame_tools start_counts.sh "$build" "$other"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# total: the instructions of a callgrind dump.
total() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }'; }

# instructions DIR PROGRAM ARGS...: "to-first-frame after-the-answer".
instructions() {
  local dir=$1
  shift
  rm -f "$work"/cg.*
  "$harness" --key-at 1 --limit 6 -- valgrind -q --tool=callgrind \
    --dump-after='terminal::terminal_pc::await_cursor_report()' \
    --dump-after='terminal::terminal_pc::present()' \
    --callgrind-out-file="$work/cg.out" "$dir/$@" >/dev/null 2>&1 || true
  local before after
  before=$(total "$work/cg.out.1")
  after=$(total "$work/cg.out.2")
  if [ -z "$before" ] || [ -z "$after" ]; then
    echo "- -"
  else
    echo "$((before + after)) $after"
  fi
}

# syscalls COMMAND...: "to-first-frame request-at".
syscalls() {
  "$harness" --key-at 0.3 --limit 3 -- strace -o "$work/trace" "$@" >/dev/null 2>&1 || true
  awk '/^write\(.*\\33\[6n/ { asked = NR; next }
       asked && /^write\(/ { print NR - 1, asked; found = 1; exit }
       END { if (!found) print "- -" }' "$work/trace"
}

printf '%-22s %14s %14s %10s %10s\n' "" "instructions" "after answer" "syscalls" "request at"
row() {
  local name=$1 dir=$2
  shift 2
  read -r ins after <<<"$(instructions "$dir" "$@")"
  read -r calls asked <<<"$(syscalls "$dir/$1" "${@:2}")"
  printf '%-22s %14s %14s %10s %10s\n' "$name" "$ins" "$after" "$calls" "$asked"
}
"$harness" --key-at 1 --limit 6 -- valgrind -q --tool=callgrind --callgrind-out-file="$work/floor.out" \
  "$floor" >/dev/null 2>&1 || true
read -r floor_calls floor_asked <<<"$(syscalls "$floor")"
printf '%-22s %14s %14s %10s %10s\n' "the floor (whole run)" "$(total "$work/floor.out")" - \
  "$floor_calls" "$floor_asked"
for command in "kliv" "kliv /P" "kliv /D0" "kliv /KYN" "minipause" "adscreen" "kliv /?"; do
  read -r -a cmd <<<"$command"
  row "$command" "$build" "${cmd[@]}"
  [ -n "$other" ] && row "$command [other]" "$other" "${cmd[@]}"
done
echo
echo "instructions: to the end of the first present; after answer: of those, from the cursor answer on."
