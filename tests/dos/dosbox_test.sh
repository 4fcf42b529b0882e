#!/usr/bin/env bash
# The DOS programs in DOSBox, headless: one generated batch file runs every
# case through CASE.COM (keys fed whenever the program waits, the screen and
# the exit code written to a file), then each result is compared with vpc
# running the same command line on the virtual PC: the exit code, the screen
# at the end, and, for a case whose picture stands still while it waits, that
# picture too, cell for cell (characters and attributes).
# Usage: dosbox_test.sh BUILD_DIR   (BUILD_DIR/dos holds the DOS programs)
set -uo pipefail
set -f  # the cases' words (/?, /K??) are no file patterns
build=$(cd "$1" && pwd)
dosdir=$build/dos
vpc=$build/vpc
screen=$build/tests/dos/dos_screen
if ! command -v dosbox >/dev/null; then
  echo "dosbox not installed: the DOS harness is skipped"
  exit 77
fi
for f in KLIV.EXE MINIPAUS.COM ADSCREEN.COM CASE.COM; do
  [ -f "$dosdir/$f" ] || { echo "missing $dosdir/$f"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drive=$work/c
mkdir -p "$drive"
cp "$dosdir"/KLIV.EXE "$dosdir"/MINIPAUS.COM "$dosdir"/ADSCREEN.COM "$dosdir"/CASE.COM "$drive"/
cp "$dosdir/KLIV.HLP" "$drive"/
# The example batch files of the DOS package, run as a DOS user would.
(set +f; cp "$(dirname "$0")"/../../examples/*.BAT "$drive"/)
mkdir -p "$drive/BAK"
# KLIV.EXE without the second image of its information screens.
mz=$(od -An -tu2 -j2 -N4 "$drive/KLIV.EXE")
read -r last pages <<<"$mz"
head -c $((pages * 512 - (last ? 512 - last : 0))) "$drive/KLIV.EXE" > "$drive/KLIVCUT.EXE"
printf 'The display file scrolls through the field.\r\n' > "$drive/SHOW.TXT"
printf '440 880 660 0\r\n' > "$drive/TUNE.TXT"

env_args=(--env 'PATH=C:\' --env 'COMSPEC=Z:\COMMAND.COM')

# name | program | arguments | keys (vpc names) | compare | exit
# compare: end (the end screen), text (its characters only: the end of an
# animation depends on when the key came), snap (the picture of the wait,
# for one that stands still), ran (the end screen, where the command that
# kliv ran has written "hi" on the cursor's row 0, which the virtual PC only
# traces), clock (the picture of the wait shows a time and a date in their
# formats: DOSBox's clock is the host's), countdown:LO-HI (the picture of the
# wait shows a countdown <N> with LO <= N <= HI: the seconds DOSBox took are
# its own), says (the end screen holds the line of says[NAME]), pace (the
# ticks at which the picture changes), step (the time of a help topic's
# scroll step, as a figure), none (only the exit code)
cases=(
  "default|kliv||x|end|0"
  "timeout|kliv|/T2||end|1"
  "key list|kliv|/KYN|n|end|78"
  "function key|kliv|/K[F3]|F3|end|153"
  "enhanced key|kliv|/K[F11]|F11|end|161"
  "clock time|kliv|/H15:30||end|202"
  "window and shadow|kliv|/W2 /B1 /Z8 /P Boxed and shadowed|x|snap|0"
  "display file|kliv|/FSHOW.TXT|x|end|0"
  "tune|kliv|/JTUNE.TXT|x|end|0"
  "version|kliv|/V||end|0"
  "usage text|kliv|--help||says|0"
  "help menu|kliv|/?|X|snap|0"
  "help topic|kliv|/?|A Esc x x|end|0"
  "colour help|kliv|/C?|Esc|snap|0"
  "system variables|kliv|/P \$P \$v \$%PATH% \$%COMSPEC%|x|snap|0"
  "free space|kliv|/P \$FA \$FB \$FC \$FK \$FM \$FP|x|snap|0"
  "clock variables|kliv|/P \$t \$d|x|clock|0"
  # The countdown of the time-out as the wait begins, and twenty ignored keys
  # later (each fed after the program has idled a while): it has gone down.
  # Enter answers the default, Esc of the list gives 27.
  "countdown at the start|kliv|/P /T30 /KYN --default=N Going on <\$R> s|x Enter|countdown:28-30|78"
  "countdown later|kliv|/P /T30 /KYN --default=N Going on <\$R> s|x x x x x x x x x x x x x x x x x x x x Enter|countdown:1-27|78"
  "countdown to a clock time|kliv|/P /KYN /H15:30 Half past in <\$R> s|x|countdown:1-2|202"
  "enter takes the default|kliv|/T30 /KYN --default=N Delete? \$R s|x Enter|end|78"
  "esc in the list|kliv|/KYN[Esc] Stop? (Esc)|x Enter Esc|end|27"
  "command first|kliv|/E(ECHO hi) /T1||ran|1"
  "incomplete program|klivcut|/?||says|250"
  "longest command|kliv|/N /T1||says|1"
  "too long a command|kliv|/N /T1||says|1"
  "example yes or no|batch|/C DOSYESNO.BAT|y|says|0"
  "example menu|batch|/C DOSMENU.BAT|F2 F3 F9|says|0"
  "example time-out|batch|/C DOSWAIT.BAT|x|says|0"
  "example backup|batch|/C DOSBACK.BAT SHOW.TXT BAK|x|says|0"
  "little memory minipause|minipause|waiting||says|250"
  "little memory adscreen|adscreen|||says|250"
  "ctrl-break|kliv||Break|end|200"
  "ctrl-c|kliv||C-c|end|200"
  "break handed on|kliv|/A waiting|C-c|end|3"
  "minipause|minipause|waiting|x|text|0"
  "adscreen|adscreen||x|end|21"
  # On a monochrome adapter (mode 7, video memory at B000h): a DOSBox of its own.
  "mono prompt|kliv|/P On a monochrome screen|x|snap|0"
  "mono version|kliv|/V||end|0"
  "mono minipause|minipause|waiting|x|text|0"
  # On a CGA, where each cell is written in the retrace: a DOSBox of its own.
  "cga window|kliv|/W2 /B1 /Z8 /P On a CGA|x|snap|0"
  "cga adscreen|adscreen||x|end|21"
  # The pace: the ticks at which the picture changes, against the virtual
  # PC's, at full speed and (a DOSBox of its own) at 1000 cycles.
  "pace prompt|kliv||x|pace|0"
  "pace minipause|minipause|waiting|x|pace|0"
  "pace delay|kliv|/D4|x|pace|0"
  "slow pace prompt|kliv||x|pace|0"
  "slow pace minipause|minipause|waiting|x|pace|0"
  "slow pace delay|kliv|/D4|x|pace|0"
  # One scroll step of a help topic: each Down goes in at the first look
  # that finds no key, so a step takes its own time rounded up to ticks.
  "slow help step|kliv|/?|B $(printf 'Down %.0s' {1..16})Esc X|step|0"
)
# Every text mode the BIOS offers (and 80x25, mode 3), with a 4 KB environment (the batch file
# sets it for these cases): the help topics, the colour chart and the
# key-code help open and scroll. "^M" has CASE.COM set the mode (43 and 50
# rows of the VGA; the S3 BIOS's 55h and 54h of 132 columns, the ones
# DOSBox's BIOS sets: it refuses the VESA text modes 109h-10Ch); the virtual
# PC gets its size.
declare -A mode_size=([B03]="25 80" [43]="43 80" [50]="50 80" [B55]="25 132" [B54]="43 132")
for mode in B03 43 50 B55 B54; do
  cases+=(
    "mode $mode topic A|kliv|/?|A Down Down PgDn Esc X|end|0"
    "mode $mode topic B|kliv|/?|B PgDn PgDn End Up Esc X|end|0"
    "mode $mode topic C|kliv|/?|C PgDn End Esc X|end|0"
    "mode $mode colour chart|kliv|/C?|x x x x x x|end|0"
    "mode $mode key codes|kliv|/K??|a F1 Enter|end|0"
  )
done
# The 4 KB environment: eight variables of 500 characters.
pad=$(printf 'E%.0s' {1..494})

# The tick from which a pace case's key goes in, and the ticks after the
# first picture over which the pace is compared (the start takes a few
# ticks at 1000 cycles).
pace_ticks=40
pace_window=28

# A command of 122 characters makes the longest tail DOS takes (126 with
# " /C "); one more is refused. They come through KLIV: a tail holds less.
longest="ECHO $(printf 'A%.0s' {1..116})Z"
declare -A says=(
  ["incomplete program"]="KLIV.EXE is incomplete: its help screens are missing."
  # The second image writes it, with the examples for batch files.
  ["usage text"]="if errorlevel 89 goto delete"
  ["longest command"]="${longest#ECHO }"
  ["too long a command"]="Command line too long"
  ["example yes or no"]="Overwriting the report."
  ["example menu"]="Bye."
  ["example time-out"]="Cancelled."
  ["example backup"]="Backup done."
  ["little memory minipause"]="MINIPAUSE needs 64 KB of free memory."
  ["little memory adscreen"]="ADSCREEN needs 64 KB of free memory."
)
# The environment of a case: NAME=VALUE, set for it alone.
declare -A case_env=(
  ["longest command"]="KLIV=/E($longest)"
  ["too long a command"]="KLIV=/E(${longest}Z)"
)

# One batch file for each adapter: the cases named "mono ..." and "cga ..."
# have their own.
for bat in RUN MONO CGA SLOW; do
  {
    printf '@echo off\r\n'
    printf 'SET PATH=C:\\\r\n'
    i=0
    for c in "${cases[@]}"; do
      IFS='|' read -r name prog args keys compare code <<<"$c"
      i=$((i + 1))
      case $name in
        mono*) [ $bat = MONO ] || continue ;;
        cga*) [ $bat = CGA ] || continue ;;
        slow*) [ $bat = SLOW ] || continue ;;
        *) [ $bat = RUN ] || continue ;;
      esac
      case $prog in
        kliv) exe=KLIV.EXE ;;
        minipause) exe=MINIPAUS.COM ;;
        adscreen) exe=ADSCREEN.COM ;;
        klivcut) exe=KLIVCUT.EXE ;;
        batch) exe=Z:\\COMMAND.COM ;;
      esac
      keyfile=-
      if [ -n "$keys" ]; then
        # shellcheck disable=SC2086
        "$screen" keys "$drive/K$i.KEY" $keys || exit 1
        keyfile=K$i.KEY
      fi
      when=""
      [ "$name" = "clock time" ] && when=@15:29:58
      [ "$name" = "countdown to a clock time" ] && when=@15:29:58
      # The picture before the last key.
      [ "$name" = "countdown later" ] && when=+20
      [ "$name" = "example backup" ] && when=@01:59:58
      [ "$compare" = pace ] && when=!$pace_ticks
      [ "$compare" = step ] && when=!0/2
      case $name in
        little\ memory*) when=~40 ;;
        mode\ *) when=^$(cut -d' ' -f2 <<<"$name") ;;
      esac
      if [ "${name#mode }" != "$name" ] && [ -z "${padded:-}" ]; then
        for v in 1 2 3 4 5 6 7 8; do printf 'SET PAD%d=%s\r\n' $v "$pad"; done
        padded=1
      fi
      printf 'SET KLIV_FIGURES=C:\\F%d.TXT\r\n' "$i"
      printf 'CLS\r\n'
      # The command tail goes through a file: the batch file would expand "%".
      printf '%s' "$args" > "$drive/A$i.TXT"
      [ -n "${case_env[$name]:-}" ] && printf 'SET %s\r\n' "${case_env[$name]}"
      printf 'CASE O%d.BIN %s %s %s #A%d.TXT\r\n' "$i" "$keyfile" "$when" "$exe" "$i"
      [ -n "${case_env[$name]:-}" ] && printf 'SET %s=\r\n' "${case_env[$name]%%=*}"
      printf 'ECHO done > C:\\D%d.TXT\r\n' "$i"
    done
    printf 'SET KLIV_FIGURES=\r\n'
  } > "$drive/$bat.BAT"
done

# DOSBox ends with the batch file; the time limit only stops a hung program.
# run_dosbox MACHINE BATCH [CYCLES]
run_dosbox() {
  cat > "$work/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=$1
memsize=16
[cpu]
core=normal
cycles=${3:-max}
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$drive"
c:
call $2.BAT
exit
CONF
  SDL_VIDEODRIVER=dummy timeout 120 dosbox -conf "$work/dosbox.conf" -noconsole >"$work/dosbox.log" 2>&1
  local status=$?
  if [ $status -ne 0 ]; then
    echo "dosbox ($1) ended with $status"; tail -5 "$work/dosbox.log"
  fi
}
run_dosbox svga_s3 RUN
run_dosbox hercules MONO
run_dosbox cga CGA
run_dosbox svga_s3 SLOW 1000

failed=0
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r name prog args keys compare code <<<"$c"
  i=$((i + 1))
  result=$drive/O$i.BIN
  if [ ! -f "$result" ]; then
    echo "FAIL $name: no result (the batch did not get there)"
    failed=1
    continue
  fi
  "$screen" dump "$result" > "$work/dos$i.txt" || { echo "FAIL $name: unreadable result"; failed=1; continue; }
  got=$(sed -n 's/^exit=//p' "$work/dos$i.txt")
  fig=$(cat "$drive/F$i.TXT" 2>/dev/null | tr -d '\r')
  if [ "$got" != "$code" ]; then
    echo "FAIL $name: exit $got, expected $code"
    failed=1
    continue
  fi
  if [ ! -f "$drive/D$i.TXT" ]; then
    echo "FAIL $name: the batch did not go on after it"
    failed=1
    continue
  fi
  # shellcheck disable=SC2206
  argv=($args)
  events=""
  for k in $keys; do
    case $k in
      Break) events="$events wait:30 break" ;;
      *) events="$events wait:30 key:$k" ;;
    esac
  done
  at=()
  case $name in
    mono*) at=(--mono) ;;
    mode\ *)
      read -r rows cols <<<"${mode_size[$(cut -d' ' -f2 <<<"$name")]}"
      at=(--rows "$rows" --cols "$cols")
      ;;
  esac
  [ "$name" = "clock time" ] && at=(--at 1991-07-14T15:29:58.0)
  # What DOSBox reports for a folder mounted without a size: 250 MB free.
  [ "$name" = "free space" ] && at=(--free 16383,4031,127,512)
  case $compare in
    step)
      # Each Down goes in at the second look that finds no key, the first
      # having shown the step before and slept to the next tick; so a key
      # takes the step's time rounded up to whole ticks. From the topic's
      # first picture to the last Down's, over the 16 steps: at 1000 cycles,
      # and a third of it at 3000, DOSBox's default. A figure, not a bound:
      # speed is measured, not asserted.
      # The changes: the menu, the topic, the steps, the menu again, the end.
      fig=$(sed -n 's/^pace=//p' "$work/dos$i.txt" |
        awk 'NF >= 5 {t = ($(NF - 2) - $2) / 16
             printf "%.2f ticks a step at 1000 cycles: at most %.0f ms at 3000", t, t * 54.9 / 3}')
      [ -n "$fig" ] || { echo "FAIL $name: no steps recorded"; failed=1; continue; }
      ;;
    says)
      # The rows joined: a long line goes on in the next row.
      if ! sed -n '/^--- text/,/^--- attr/p' "$work/dos$i.txt" | tr -d '\n' | grep -qF "${says[$name]}"; then
        echo "FAIL $name: the screen does not say \"${says[$name]}\""
        failed=1
        continue
      fi
      ;;
    pace)
      # The ticks of the changes before the key, counted from the first
      # picture: the start's own time is the CPU's (and DOSBox samples at
      # the end of a tick what the virtual PC shows at its start).
      snaps=()
      for t in $(seq 0 $((pace_ticks - 1))); do snaps+=(--snap "$t"); done
      want=$("$vpc" --cursor 0,0 "${env_args[@]}" --files "$drive" --input "wait:$pace_ticks key:x" \
        "${snaps[@]}" "$prog" "${argv[@]}" |
        awk '/^--- snap /{if (t != "" && s != last) {printf "%s ", t; last = s}; t = $3; s = ""; next}
             /^(cursor|exit|ticks)=/ {next} {s = s $0 "\n"} END {if (t != "" && s != last) printf "%s ", t}' |
        awk -v n=$pace_window '{for (i = 2; i <= NF; i++) if ($i - $1 <= n) printf "%s%s", (i > 2 ? " " : ""), $i - $1}')
      seen=$(sed -n 's/^pace=//p' "$work/dos$i.txt" |
        awk -v n=$pace_window '{for (i = 2; i <= NF; i++) if ($i - $1 <= n) printf "%s%s", (i > 2 ? " " : ""), $i - $1}')
      if [ -z "$want" ] || [ "$seen" != "$want" ]; then
        echo "FAIL $name: the picture changed at the ticks"
        echo "  $seen"
        echo "  and on the virtual PC at"
        echo "  $want"
        failed=1
        continue
      fi
      fig="changes at $seen"
      ;;
    end | text | ran)
      "$vpc" --cursor 0,0 "${env_args[@]}" "${at[@]}" --files "$drive" --input "$events" \
        --dump text --dump attr "$prog" "${argv[@]}" | grep -v '^ticks=' > "$work/vpc$i.txt"
      sed -n '/^--- text/,/^exit=/p' "$work/dos$i.txt" > "$work/dos$i.end"
      if [ "$compare" = ran ]; then
        if ! sed -n 2p "$work/dos$i.end" | grep -q '^hi  '; then
          echo "FAIL $name: the command's output is not on the screen"
          failed=1
          continue
        fi
        sed -i '2s/^hi/  /' "$work/dos$i.end"
      fi
      if [ "$compare" = text ]; then
        sed -i '/^--- attr/,/^cursor=/{/^cursor=/!d}' "$work/vpc$i.txt" "$work/dos$i.end"
      fi
      if ! diff -u "$work/vpc$i.txt" "$work/dos$i.end" > "$work/diff$i"; then
        echo "FAIL $name: the end screen differs from the virtual PC's"; head -30 "$work/diff$i"
        failed=1
        continue
      fi
      ;;
    clock)
      if ! grep -Eq '^ +\.\.\.\.[0-9]{2}:[0-9]{2}:[0-9]{2} (Sun|Mon|Tue|Wed|Thu|Fri|Sat) [0-9]{2}-[0-9]{2}-[0-9]{4}\.\.\.\. +$' \
        <(sed -n '/^--- snap text/,/^--- snap attr/p' "$work/dos$i.txt"); then
        echo "FAIL $name: no time and date in the waiting screen"
        failed=1
        continue
      fi
      ;;
    countdown:*)
      range=${compare#countdown:}
      shown=$(sed -n '/^--- snap text/,/^--- snap attr/p' "$work/dos$i.txt" | grep -oE '<[ 0-9]+>' | head -1 | tr -d '<> ')
      if [ -z "$shown" ] || [ "$shown" -lt "${range%-*}" ] || [ "$shown" -gt "${range#*-}" ]; then
        echo "FAIL $name: the waiting screen shows the countdown [$shown], not ${range%-*} to ${range#*-}"
        failed=1
        continue
      fi
      fig="countdown $shown${fig:+, $fig}"
      ;;
    snap)
      if ! grep -q '^--- snap text' "$work/dos$i.txt"; then
        echo "FAIL $name: no picture of the wait"
        failed=1
        continue
      fi
      "$vpc" --cursor 0,0 "${env_args[@]}" "${at[@]}" --files "$drive" --limit 40 \
        --dump text --dump attr "$prog" "${argv[@]}" | sed -n '/^--- text/,/^cursor=/p' | grep -v '^cursor=' \
        > "$work/vpc$i.txt"
      sed -n '/^--- snap text/,$p' "$work/dos$i.txt" | sed 's/^--- snap /--- /' > "$work/dos$i.snap"
      if ! diff -u "$work/vpc$i.txt" "$work/dos$i.snap" > "$work/diff$i"; then
        echo "FAIL $name: the waiting screen differs from the virtual PC's"; head -30 "$work/diff$i"
        failed=1
        continue
      fi
      ;;
  esac
  echo "ok   $name: exit $got${fig:+ ($fig)}"
done
if [ "${KLIV_DOS_KEEP:-}" != "" ]; then
  rm -rf "$KLIV_DOS_KEEP"; cp -r "$work" "$KLIV_DOS_KEEP"
fi
exit $failed
