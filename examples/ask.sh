#!/bin/sh
# A question in a "set -e" script: --print puts the answer on standard
# output and ends with 0, and --default says what a time-out answers, so
# nothing stops the script and no pause waits for ever.
#
#   examples/ask.sh [SECONDS]        (from a build tree: PATH=$PWD/build:$PATH)
set -e

seconds=${1:-10}
ans=$(kliv --print --keys=YN --timeout="$seconds" --default=N -- 'Delete the old logs (Y/N)?')
if [ "$ans" = Y ]; then
  echo "Deleting the old logs."
else
  echo "Keeping the old logs."
fi
echo "Done."
