#!/bin/sh
# A backup that waits for the night: the prompt (with the clock running)
# waits until the given time of day, or until someone presses a key to start
# at once. Exit code 202 means the time was reached, 0 a key.
#
#   examples/backup.sh SOURCE TARGET [HH:MM]
#                                    (from a build tree: PATH=$PWD/build:$PATH)

if [ $# -lt 2 ]; then
  echo "usage: $0 SOURCE TARGET [HH:MM]" >&2
  exit 2
fi
source=$1
target=$2
when=${3:-02:00}

rc=0
# $t in single quotes: kliv, not the shell, puts in the time.
# shellcheck disable=SC2016
kliv --until="$when" --window=31 --colour=30 --dot-colour=23 --shadow=8 \
     -- "Backup at $when" '- any key starts it now ($t)' || rc=$?
case $rc in
  202) echo "It is $when: starting the backup." ;;
  0)   echo "Key pressed: starting the backup now." ;;
  *)   echo "Backup cancelled." >&2
       exit 1 ;;
esac

archive=$target/backup-$(date +%Y%m%d-%H%M%S).tar.gz
tar -czf "$archive" -C "$source" . && echo "Wrote $archive."
