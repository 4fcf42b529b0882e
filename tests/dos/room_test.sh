#!/usr/bin/env bash
# The image writer's room rule on KLIV.EXE's own linked file: asked to keep
# exactly the bytes its code segment has free, it writes the program; asked
# for one more, it stops with the figures.
# Usage: room_test.sh IMAGE_WRITER KLIV.EXE.elf
set -uo pipefail
writer=$1
elf=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line=$("$writer" exe "$elf" "$work/K.EXE" KLIV.EXE) || { echo "FAIL: the writer refused KLIV.EXE"; exit 1; }
free=$(sed -n 's/.*; \([0-9]*\) bytes of its code segment free.*/\1/p' <<<"$line")
[ -n "$free" ] || { echo "FAIL: no code-segment figure in: $line"; exit 1; }
echo "$line"
if ! "$writer" --code-free="$free" exe "$elf" "$work/K.EXE" KLIV.EXE >/dev/null; then
  echo "FAIL: refused with exactly $free bytes free"
  exit 1
fi
if "$writer" --code-free=$((free + 1)) exe "$elf" "$work/K.EXE" KLIV.EXE >/dev/null 2>"$work/err"; then
  echo "FAIL: written with $((free + 1)) bytes asked for and $free free"
  exit 1
fi
want="KLIV.EXE: code $((65536 - free)) bytes, $free of its 64 KB segment free; at least $((free + 1)) must stay free"
grep -qF "$want" "$work/err" || { echo "FAIL: expected \"$want\", got: $(cat "$work/err")"; exit 1; }
echo "ok: refused below its room, with the figures"
