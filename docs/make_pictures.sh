#!/bin/sh
# Makes the README's pictures from runs of the programs on the virtual PC:
# each is what `vpc --dump svg` draws of the screen at a chosen moment.
# The runs are deterministic (virtual clock, scripted keys), so running this
# again gives the same files byte for byte.
#
#   docs/make_pictures.sh [BUILD_DIR [OUT_DIR]]
#
# BUILD_DIR holds vpc and KLIV.HLP (default: build); OUT_DIR receives the
# SVG files (default: docs/pictures).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
out=${2:-$here/pictures}
vpc=$build/vpc
[ -x "$vpc" ] || { echo "make_pictures: no $vpc (build first)" >&2; exit 1; }
[ -f "$build/KLIV.HLP" ] || { echo "make_pictures: no $build/KLIV.HLP" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Drive C: of the runs: the help library and nothing else.
mkdir "$work/c"
cp "$build/KLIV.HLP" "$work/c/"

# picture NAME VPC-OPTIONS... -- PROGRAM ARGUMENTS...
# Runs the program and keeps the SVG of the screen as NAME.svg.
picture() {
  name=$1
  shift
  "$vpc" --files "$work/c" --dump svg "$@" > "$work/run.txt"
  sed -n '/^<svg/,/^<\/svg>/p' "$work/run.txt" > "$work/$name.svg"
  if ! grep -q '^</svg>' "$work/$name.svg"; then
    echo "make_pictures: $name: vpc drew no picture" >&2
    cat "$work/run.txt" >&2
    exit 1
  fi
  mv "$work/$name.svg" "$out/$name.svg"
  echo "$out/$name.svg"
}

# A batch file's screen: the prompt takes the row of its own echoed command.
cat > "$work/batch.txt" <<'SCREEN'
C:\>NIGHTLY
Copying C:\DATA to D:\BACKUP ...
       214 file(s) copied
C:\>kliv
SCREEN

# The default prompt, its text scrolled fully in (26 steps of 2 ticks).
picture prompt --rows 8 --screen "$work/batch.txt" --cursor 4,0 --limit 52 \
  kliv

# A blue window with a shadow over a listing, the text fully in.
cat > "$work/listing.txt" <<'SCREEN'
C:\>DIR /W

 Volume in drive C is WORK
 Directory of C:\DATA

[.]            [..]           REPORT.TXT     BUDGET.WK1     LETTERS.DOC
MINUTES.DOC    PHOTOS.ZIP     PLAN.TXT       INDEX.DBF      NOTES.TXT
README.TXT     TODO.TXT       CHART.PCX      MAP.PCX        SALES.WK1
       15 file(s)     412301 bytes
                     1048576 bytes free

C:\>kliv /W31 /C30 /B23 /Z8 Backup at 02:00 - any key starts it now
SCREEN
picture window --rows 16 --screen "$work/listing.txt" --cursor 13,0 --limit 82 \
  kliv /W31 /C30 /B23 /Z8 Backup at 02:00 - any key starts it now

# The on-line help: the topic menu, then the general topic opened with A.
picture help_menu --limit 20 kliv '/?'
picture help_topic --input "wait:10 key:a" --limit 30 kliv '/?'

# The version screen stays on the screen when kliv has ended.
picture version kliv /V
