#!/bin/sh
# A menu on the function keys: the prompt stands still in a blue window and
# only F2, F3, F4 and F9 end the wait; kliv's exit code is 150 + the key's
# number. The menu comes back after each choice until F9. (F1 and F10 are
# often taken by the terminal itself for its help and its menu.)
#
#   examples/menu.sh                 (from a build tree: PATH=$PWD/build:$PATH)

while :; do
  choice=0
  kliv --static --window=31 --colour=30 --dot-colour=23 --keys='[F2][F3][F4][F9]' \
       -- 'F2 Disk space  F3 Date  F4 Files  F9 Quit' || choice=$?
  case $choice in
    152) echo "== Disk space =="
         df -h . ;;
    153) echo "== Date =="
         date ;;
    154) echo "== Files =="
         ls ;;
    159) echo "Bye."
         break ;;
    *)   echo "Menu interrupted." >&2
         exit 1 ;;
  esac
done
