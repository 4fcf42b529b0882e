#!/bin/bash
# The Windows programs under Wine, in tmux: each case is a batch file run by
# cmd in a fresh console that runs a program, branches on its exit code with
# IF ERRORLEVEL (record.bat) and writes what it found to results.txt, with the
# console's modes and cursor (constate) before and after the program.
#
#   tests/e2e/win32/run.sh BUILD_WIN32     # the folder with kliv.exe, minipause.exe, adscreen.exe
#
# Wine's console starts blank: each batch file writes the row the program
# finds above its cursor. Ctrl-C is put into the console's input by press.exe
# (a Ctrl-C typed into tmux is a signal to every Wine process, cmd included).
here=$(cd "$(dirname "$0")" && pwd)
E2E_TIMEOUT=${E2E_TIMEOUT:-30}   # Wine starts slowly on a busy machine
. "$here/../lib.sh"

build=$(cd "${1:?usage: run.sh BUILD_WIN32}" && pwd) || exit 2
E2E_NAME=win32
for f in kliv.exe minipause.exe adscreen.exe vpc.exe KLIV.HLP e2e-tools/press.exe e2e-tools/constate.exe e2e-tools/noenv.exe e2e-tools/parentenv.exe; do
    [ -e "$build/$f" ] || { echo "win32: $build/$f is missing; build the win32 preset first" >&2; exit 2; }
done
command -v wine > /dev/null 2>&1 || { echo "win32: wine is not installed" >&2; exit 2; }
command -v tmux > /dev/null 2>&1 || { echo "win32: tmux is not installed" >&2; exit 2; }

# The version the build was made with, as --version prints it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "win32: no project version in $build/CMakeCache.txt" >&2; exit 2; }

# The speaker stays silent (a case that listens records it to a WAV file).
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all KLIV_SPEAKER=off
E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/kliv-wine.XXXXXX") || exit 2
E2E_SOCKET="kliv-wine-$$"
export TMUX_TMPDIR="$E2E_ROOT"
unset TMUX TMUX_PANE
cleanup() {
    tmux -L "$E2E_SOCKET" -f /dev/null kill-server > /dev/null 2>&1
    wineserver -k > /dev/null 2>&1
    rm -rf "$E2E_ROOT"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The prefix is made (or brought up to date) on its first start, which takes
# a while: wait for that once, here, before any case counts its time. The
# server then stays up until the end, so no case starts while the server of
# the one before is shutting down.
wineserver -k > /dev/null 2>&1
wineserver -p || { echo "win32: the Wine server does not start" >&2; exit 2; }
wine cmd /c echo ready > "$E2E_ROOT/ready" 2> /dev/null
grep -q ready "$E2E_ROOT/ready" || { echo "win32: Wine does not start" >&2; exit 2; }
e2e_tmux new-session -d -s keep -x 80 -y 25 "exec sleep 86400" || { echo "win32: tmux cannot start" >&2; exit 2; }

seq=0
pane_env=  # NAME=VALUE words for the next case's Wine
# start CASE [ARGUMENTS]: runs CASE.bat (of this folder, or with a path) in a
# fresh 80 x 25 console, in a folder that holds the programs.
start() {
    local bat=$1
    shift
    case $bat in */*) ;; *) bat=$here/$bat ;; esac
    seq=$((seq + 1))
    E2E_WORK="$E2E_ROOT/c$seq"
    mkdir -p "$E2E_WORK"
    cp "$build"/kliv.exe "$build"/minipause.exe "$build"/adscreen.exe "$build"/KLIV.HLP \
       "$build"/e2e-tools/press.exe "$build"/e2e-tools/constate.exe "$build"/e2e-tools/noenv.exe "$build"/e2e-tools/parentenv.exe \
       "$here/record.bat" "$here/state.bat" "$bat.bat" "$E2E_WORK/"
    e2e_end
    E2E_SESSION="w$seq"
    e2e_tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
        "cd '$E2E_WORK' && env $pane_env wine cmd /c $(basename "$bat").bat $*; echo \"rc=\$?\" > '$E2E_WORK/cmd.rc'; exec sleep 3600"
}

# finished: waits until cmd has ended. A program that Wine could not start
# at all shows as a command cmd cannot recognize: that is said in so many
# words, since the case's own checks would only see its effects.
finished() {
    e2e_wait_file "$E2E_WORK/cmd.rc" || { e2e_fail "cmd ends within ${E2E_TIMEOUT}s"; return 1; }
    local unknown
    unknown=$(e2e_capture | grep -o "Can't recognize '[^']*'")
    [ -z "$unknown" ] || e2e_fail "$CASE: Wine could not start a program: $unknown"
}

# expect_results TEXT: results.txt holds exactly TEXT (lines; trailing blanks dropped).
expect_results() {
    e2e_expect_eq "$CASE: what the batch file found" "$1" \
        "$(tr -d '\r' < "$E2E_WORK/results.txt" 2> /dev/null | sed 's/ *$//')"
}

# expect_console_back: modes and cursor after the program as before it.
expect_console_back() {
    local before after
    before=$(tr -d '\r' < "$E2E_WORK/state.before" 2> /dev/null)
    after=$(tr -d '\r' < "$E2E_WORK/state.after" 2> /dev/null)
    if [ -n "$before" ] && [ "$before" = "$after" ]; then
        e2e_ok "$CASE: console modes and cursor given back ($after)"
    else
        local err
        err=$(cat "$E2E_WORK"/state.*.err 2> /dev/null | tr -d '\r')
        e2e_fail "$CASE: console modes and cursor given back: before [$before], after [$after]${err:+ ($err)}"
    fi
}

# The program took the row above its cursor as its echoed command line and
# left the earlier output above it alone.
expect_earlier_output() {
    e2e_expect_eq "$CASE: earlier output stays" "Earlier output" "$(e2e_row 0 | sed 's/ *$//')"
}

# --- the cases ------------------------------------------------------------------

CASE=any_key
start any_key
e2e_wait_for "Pres" && e2e_keys x
finished && expect_results "any_key code=0" && expect_console_back && expect_earlier_output

CASE=wait_t1
start wait_t1
finished && expect_results "wait_t1 code=1" && expect_console_back

CASE=yes_no
start yes_no
# A key not in the list is passed over; n is N's code.
e2e_wait_for "Y or N" && e2e_keys x && e2e_keys n
finished && expect_results "yes_no code=78" && expect_console_back

CASE=f3
start f3
e2e_wait_for "F3 to go on" && e2e_keys F3
finished && expect_results "f3 code=153" && expect_console_back

CASE=plain_words
start plain_words
# A command line with no quote is split by the program itself: the file
# named after a tab, with a backslash in its path, and the key list after a
# run of blanks.
e2e_wait_for "words from a file" && e2e_keys F3
finished && expect_results "plain_words code=153" && expect_console_back

CASE=f3_static
start f3_static
# A key passed over and F3 typed at once: the standing wait takes the
# first, and the second, already in the buffer, ends it.
e2e_wait_for "F3 to go on" && e2e_keys x F3
finished && expect_results "f3_static code=153"

CASE=ctrl_c
start ctrl_c
e2e_wait_for "Control-Break" && e2e_ok "ctrl_c: the break box shows"
finished && expect_results "ctrl_c code=200
the script goes on" && expect_console_back
# The break beep through the speaker engine, recorded: 450 Hz for nine ticks.
if [ -s "$E2E_WORK/beep.wav" ]; then
    read -r format ms hz <<< "$(e2e_wav_tone "$E2E_WORK/beep.wav")"
    e2e_expect_eq "ctrl_c: the recording is a 16-bit mono WAV file" RIFF_WAVE_1_16 "$format"
    e2e_expect "ctrl_c: the beep lasts about nine ticks (${ms} ms)" test "$ms" -ge 440 -a "$ms" -le 560
    e2e_expect "ctrl_c: the beep is 450 Hz (${hz} Hz)" test "$hz" -ge 440 -a "$hz" -le 460
else
    e2e_fail "ctrl_c: KLIV_SPEAKER=wav: wrote no recording"
fi

CASE=hand_on
start hand_on
# The break handed on ends the batch job: nothing after kliv runs.
finished && expect_results "started"

CASE=dos_pause
start dos_pause
# cmd's own pause, whatever words this cmd uses for it.
e2e_wait_for "ress any key to continue" && e2e_keys x
finished && expect_results "dos_pause code=0" && expect_console_back

CASE=command
start command
e2e_wait_for "hi from cmd" && e2e_ok "command: the command's output shows"
finished && expect_results "command code=1" && expect_console_back

# bytes FILE: the file's text with each CR shown as <CR>, its lines joined by |.
bytes() {
    sed 's/\r/<CR>/g' "$E2E_WORK/$1" 2> /dev/null | paste -sd '|' -
}

CASE=shell_answers
start shell_answers
# The answers go to the script's own output and error, before the console is
# touched: the screen holds only what the batch file and the one unredirected
# usage error wrote.
finished && expect_results "version code=0
help code=0
usage code=2
minipause code=0
adscreen code=0
usage_console code=2" && expect_console_back
e2e_expect_eq "shell_answers: kliv --version > file" "kliv $version<CR>" "$(bytes version.txt)"
e2e_expect_eq "shell_answers: minipause --version > file" "minipause $version<CR>" "$(bytes minipause.txt)"
e2e_expect_eq "shell_answers: adscreen --version > file" "adscreen $version<CR>" "$(bytes adscreen.txt)"
e2e_expect_eq "shell_answers: kliv --help > file: the usage text" \
    "Usage: kliv [OPTION]... [--] [TEXT]...<CR>" "$(bytes help.txt | cut -d'|' -f1)"
e2e_expect_eq "shell_answers: the help's examples are a batch file's" "1 0" \
    "$(grep -c '^  if errorlevel 89 goto' "$E2E_WORK/help.txt") $(grep -c -e '\$(' -e "-- '" "$E2E_WORK/help.txt")"
e2e_expect_eq "shell_answers: every line of the help ends with CR LF" 0 \
    "$(grep -cv $'\r$' "$E2E_WORK/help.txt" 2> /dev/null)"
e2e_expect_eq "shell_answers: a usage error is one line on standard error" \
    "kliv: unknown option '--timout' (try 'kliv --help')<CR>" "$(bytes usage.txt)"
e2e_expect_eq "shell_answers: nothing on standard output with a usage error" "" "$(bytes usage_out.txt)"
e2e_expect_eq "shell_answers: nothing drawn" \
    "Earlier output|kliv: unknown option '--timout' (try 'kliv --help')|Done" \
    "$(e2e_capture | sed 's/ *$//' | grep -v '^$' | paste -sd '|' -)"

CASE=redirected
start redirected
# The console writes that serve the screen stay on the console; only what the
# command run by /E() writes goes into the redirected output.
e2e_wait_for "Pres" && e2e_ok "redirected: the prompt is drawn on the console" && e2e_keys x
finished && expect_results "keyed code=0
log code=1
command_log code=1
exec_log code=1
answer code=0" && expect_console_back
e2e_expect_eq "redirected: kliv /T1 > log leaves the log empty" "" "$(bytes log.txt)"
e2e_expect_eq "redirected: a key pressed, the log stays empty" "" "$(bytes keyed.txt)"
e2e_expect_eq "redirected: the command's output, and only it, in the file" \
    "from the command<CR>" "$(bytes command_log.txt)"
e2e_expect_eq "redirected: nothing on standard error" "" "$(bytes command_err.txt)"
e2e_expect_eq "redirected: --exec with a quoted command" "two  words<CR>" "$(bytes exec_log.txt)"
e2e_expect_eq "redirected: --print's answer alone in the file" "N<CR>" "$(bytes answer.txt)"

# The next output after the program is on a line of its own, below
# everything that stays: the earlier lines and the message stay whole (the
# message itself takes the row above the cursor, as the echoed command's).
CASE=next_echo
start next_echo
finished && expect_results "next_echo code=1
next_message code=0"
e2e_expect_eq "next_echo: the lines after the programs" \
    "Earlier output|This is a long line of earlier output|short                            ....Backup....|Copying" \
    "$(e2e_capture | sed 's/^ *//;s/ *$//' | grep -v '^$' | paste -sd '|' -)"

CASE=print_loop
start print_loop
finished && expect_results "print_loop code=0"
e2e_expect_eq "print_loop: the answer's line is whole" \
    "Earlier output|A line of earlier output that is rather long|answer=[Y] errorlevel=0" \
    "$(e2e_capture | sed 's/^ *//;s/ *$//' | grep -v '^$' | paste -sd '|' -)"

CASE=env_path
start env_path
# cmd's own environment, changed by the batch file, is what kliv shows.
e2e_wait_for 'PATH is C:\KLIVTEST;C:\windows.' && e2e_ok "env_path: \$%PATH% shows cmd's PATH" &&
    e2e_keys x
finished && expect_results "env_path code=0" && expect_console_back

CASE=master_env
start master_env
# kliv runs with an environment that lacks the variable; its parent has it.
e2e_wait_for 'KLIVMASTER is from-the-parent.' && e2e_ok "master_env: \$%NAME% reads the parent's environment" &&
    e2e_keys x
finished && expect_results "master_env code=0"

CASE=parent_env
start parent_env
# The parent's environment is read only from a process started before the
# program: the real parent's is, a later process's (an id given again once
# the parent ended) never is.
finished && expect_results "own parent: KLIVPARENT=from-the-parent
a process started later: nothing
parent_env code=0"

CASE=minipause
start minipause
if e2e_wait_for "...." && e2e_row_changes 1 5; then e2e_ok "minipause: the prompt animates"; else e2e_fail "minipause: the prompt animates"; fi
e2e_keys x
finished && expect_results "minipause code=0" && expect_console_back && expect_earlier_output

CASE=adscreen
start adscreen
e2e_wait_for "press any key" && e2e_keys Enter
finished && expect_results "adscreen code=21" && expect_console_back

CASE=key_codes
start key_codes
# More keys than the screen has rows: the help scrolls the console, and what
# the console shows is what vpc.exe shows for the same keys.
keys=(a b c d e f g h i j k l m n o p q r s t u v w x y z 1 2 3)
if e2e_wait_for "Press the key, I will tell you the return code"; then
    for k in "${keys[@]}"; do
        e2e_keys "$k"
        e2e_wait_for "You pressed [${k^^}]" || break
    done
    e2e_wait_for "You pressed [3], the return is 51" &&
        e2e_expect_eq "key_codes: the scrolled screen is the virtual PC's" \
            "$(wine "$build/vpc.exe" --cursor 24,0 --input "$(printf 'wait:2 key:%s ' "${keys[@]}")" \
                --snap 70 kliv '/K??' | tr -d '\r' | sed -n 2,26p | sed 's/ *$//')" \
            "$(e2e_capture | sed 's/ *$//')"
    e2e_keys Enter
fi
finished && expect_results "key_codes code=0" && expect_console_back

CASE=zone
# Windows' own time zone (Wine takes it from TZ): the local time shown is New
# York's, and the calendar seconds of it are the real ones.
t0=$(date +%s)
pane_env="TZ=America/New_York"
start zone
pane_env=
if e2e_wait_for "epoch "; then
    t1=$(date +%s)
    shown=$(e2e_capture | grep -o 'epoch [0-9]* local [0-9:]*')
    epoch=$(awk '{ print $2 + 0 }' <<< "$shown")
    e2e_expect "zone: \$Z is the calendar seconds ($shown, now $t1)" \
        test "$epoch" -ge $((t0 - 1)) -a "$epoch" -le $((t1 + 1))
    e2e_expect_match "zone: \$T is New York's time" \
        "local ($(TZ=America/New_York date -d "@$t0" +%H:%M)|$(TZ=America/New_York date -d "@$t1" +%H:%M))" "$shown"
    e2e_keys x
fi
finished && expect_results "zone code=0"

CASE=clock_time
# The clock time of this minute is reached at once (202); late in a minute
# the case waits for the next one, so the minute cannot turn under it.
while [ "$(date +%S)" -ge 55 ]; do sleep 0.2; done
start clock_time "$(date +%H:%M)"
finished && expect_results "clock_time code=202"

CASE=escaped
start escaped
# A mistyped option quoted in a usage error shows its control bytes escaped,
# in a file and on the console, which draws no colour of it.
finished && expect_results "osc code=2
csi code=2
console code=2" && expect_console_back
e2e_expect_eq "escaped: OSC 52 and a CSI, in the file" \
    "kliv: unknown option '--x\\e]52;c;SGVsbG8\\a' (try 'kliv --help')<CR>|kliv: bad value '\\e[2J' for option '--colour' (try 'kliv --help')<CR>" \
    "$(bytes osc.txt)"
e2e_expect_screen "escaped: on the console the CSI shows as text" "kliv: unknown option '--y\\e[31mRED'"
no_red() { ! e2e_capture_e | grep -q $'\e\\[[0-9;]*31m'; }
e2e_expect "escaped: and colours nothing" no_red

CASE=countdown_keys
start countdown_keys
# The standing countdown moves on, its digits alone; Enter takes the default.
row='Delete\? \(y/N\) - no in [0-9]+ s'
e2e_expect_countdown_moves "countdown_keys: standing" "$row"
e2e_keys Enter
# The scrolling one changes in view; Esc of the list answers.
text='Esc gives 27, [0-9]+ s left'
if seen=$(e2e_wait_match "$text") && now=$(e2e_wait_match "$text" "$seen"); then
    e2e_ok "countdown_keys: the scrolling countdown changes ([$seen], then [$now])"
else
    e2e_fail "countdown_keys: the scrolling countdown changes"
fi
e2e_keys Escape
finished && expect_results "enter_default code=78
esc code=27" && expect_console_back

# --- the example batch files ------------------------------------------------------
examples=$here/../../../examples

CASE=yes_no.bat
start "$examples/yes_no"
e2e_wait_for "Overwrite report.txt (y o" && e2e_keys y
e2e_wait_for "Overwriting report.txt." && e2e_ok "yes_no.bat: y overwrites"
finished && e2e_expect "yes_no.bat: report.txt written" test -s "$E2E_WORK/report.txt"

CASE=timed_yes_no.bat
start "$examples/timed_yes_no" 30
# Enter takes the default, N, while the countdown runs.
e2e_wait_match 'No in [0-9]+ s' > /dev/null && e2e_keys Enter
e2e_wait_for "Keeping the old logs." && e2e_ok "timed_yes_no.bat: Enter keeps the logs"
finished

CASE=menu.bat
start "$examples/menu"
e2e_wait_for "F3 Date" && e2e_keys x F3
e2e_wait_for "== Date ==" && e2e_ok "menu.bat: F3 shows the date"
e2e_wait_for "F3 Date" && e2e_keys F9
e2e_wait_for "Bye." && e2e_ok "menu.bat: F9 quits"
finished

CASE=countdown.bat
start "$examples/countdown" 2
e2e_wait_for "Lift-off!" && e2e_ok "countdown.bat: two time-outs, then lift-off"
finished

CASE=backup.bat
# A clock time two hours off, which the test never reaches.
when=$(date -d '+2 hour' +%H:%M)
start "$examples/backup" src dst "$when"
mkdir -p "$E2E_WORK/src" && echo data > "$E2E_WORK/src/file.txt"
e2e_wait_for "Backup at $when" && e2e_keys x
e2e_wait_for "Key pressed: starting the backup now." && e2e_ok "backup.bat: a key starts it now"
finished && e2e_expect "backup.bat: the files are copied" test -s "$E2E_WORK/dst/backup/file.txt"

e2e_finish
