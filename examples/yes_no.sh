#!/bin/sh
# A yes/no question: only Y or N end the wait (in either case), and after 15
# seconds without an answer the script takes the safe choice.
#
#   examples/yes_no.sh [FILE]        (from a build tree: PATH=$PWD/build:$PATH)

file=${1:-report.txt}

# In the prompt text a slash followed by a letter starts a switch (/tmp would
# be /T, a time-out) and a $ starts a system variable, so a path is shown with
# its slashes as $\2F (the character 2Fh) and its dollars as $$.
shown=$(printf '%s' "$file" | sed -e 's/\$/$$/g' -e 's|/|$\\2F|g')

kliv /T15 /KYN "Overwrite $shown (y or n)?"
answer=$?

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
