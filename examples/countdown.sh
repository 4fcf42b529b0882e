#!/bin/sh
# A countdown: one kliv a second, each ending by its one-second time-out
# (exit code 1); any key stops the countdown (exit code 0).
#
#   examples/countdown.sh [SECONDS]  (from a build tree: PATH=$PWD/build:$PATH)

n=${1:-10}
while [ "$n" -gt 0 ]; do
  # Pad the number so that the prompt keeps its width and place.
  rc=0
  kliv --timeout=1 --static --colour=14 -- "$(printf 'Launch in %2d s - any key stops' "$n")" || rc=$?
  case $rc in
    1) n=$((n - 1)) ;;
    0) echo "Countdown stopped with $n s to go."
       exit 1 ;;
    *) echo "Countdown interrupted." >&2
       exit 1 ;;
  esac
done
echo "Lift-off!"
