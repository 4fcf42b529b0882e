#!/bin/sh
# A yes/no question: only Y or N end the wait (in either case), and after 15
# seconds without an answer the script takes the safe choice.
#
#   examples/yes_no.sh [FILE]        (from a build tree: PATH=$PWD/build:$PATH)

file=${1:-report.txt}

# After -- the text is taken as it is, slashes included; only a $ still
# starts a system variable, so the file name's dollars are written as $$.
shown=$(printf '%s' "$file" | sed -e 's/\$/$$/g')

# "|| answer=$?" keeps the exit code also under "set -e".
answer=0
kliv --timeout=15 --keys=YN -- "Overwrite $shown (y or n)?" || answer=$?

case $answer in
  89)  echo "Overwriting $file."
       date > "$file" ;;
  78)  echo "Keeping $file." ;;
  1)   echo "No answer in 15 seconds: keeping $file." ;;
  200) echo "Interrupted." >&2
       exit 130 ;;
  *)   echo "kliv ended with $answer." >&2
       exit 1 ;;
esac
