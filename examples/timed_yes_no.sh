#!/bin/sh
# A timed yes/no question with a countdown: Y or N answer it, Enter takes the
# default (N), and so does the time-out; Esc stops the script.
#
#   examples/timed_yes_no.sh [SECONDS]   (from a build tree: PATH=$PWD/build:$PATH)

seconds=${1:-10}

# $R counts the seconds of the time-out down as the question waits.
answer=0
kliv --timeout="$seconds" --keys='YN[Esc]' --default=N \
     -- 'Delete the old logs? (y/N) - no in $R s' || answer=$?

case $answer in
  89)  echo "Deleting the old logs." ;;
  78)  echo "Keeping the old logs." ;;
  27)  echo "Stopped." >&2
       exit 1 ;;
  200) echo "Interrupted." >&2
       exit 130 ;;
  *)   echo "kliv ended with $answer." >&2
       exit 1 ;;
esac
