#!/bin/bash
# kliv in a real terminal: the scrolling prompt, Ctrl-C and the break box (and
# what a calling script does next), key lists, the time-out, the range warning
# and the $ variables.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

dots='^ {23}\.{4}.{26}\.{4} *$'
trim() { sed "s/ *$//"; }

# --- the default run: the prompt scrolls, a key ends it -------------------------
e2e_start 'kliv'
e2e_wait_row 0 "$dots"
e2e_expect "the prompt scrolls (its row changes)" e2e_row_changes 0
e2e_keys Enter
e2e_expect_rc "a key ends the default run with 0" 0
e2e_expect_tty_restored "default run"

# --- Ctrl-C during the wait -------------------------------------------------------
e2e_start 'echo before; e2e_exec kliv'
e2e_wait_row 1 "$dots"
e2e_keys C-c
e2e_wait_for 'KLIV Leaving...BYE!'
cap=$(e2e_capture_e)
e2e_expect_eq "the break box: frame yellow on blue" "╔|93|44|0" "$(e2e_cell 9 21 "$cap")"
e2e_expect_eq "the break box: text white on blue" "C|97|44|0" "$(e2e_cell 10 24 "$cap")"
e2e_expect_rc "Ctrl-C ends kliv with 200" 200
screen=$(e2e_capture)
e2e_expect_eq "the break box's lines" "║  Control-Break Interrupt Detected  ║|║         KLIV Leaving...BYE!        ║" \
    "$(e2e_row 10 "$screen" | sed 's/^ *//;s/ *$//')|$(e2e_row 11 "$screen" | sed 's/^ *//;s/ *$//')"
e2e_expect_eq "the screen was cleared for the box" "" "$(e2e_row 0 "$screen" | tr -d ' ')"
e2e_expect_eq "after the break the cursor is on row 15" "0 15" "$(e2e_cursor)"
e2e_expect_tty_restored "after Ctrl-C"

# --- the break beep, recorded: 450 Hz for nine ticks -------------------------------------
e2e_start 'KLIV_SPEAKER="wav:$E2E_WORK/beep.wav" kliv'
e2e_wait_row 0 "$dots"
e2e_keys C-c
e2e_expect_rc "Ctrl-C with the speaker recorded ends with 200" 200
wav="$E2E_WORK/beep.wav"
if [ -s "$wav" ]; then
    e2e_expect_eq "the recording is a 16-bit mono WAV file" "RIFF WAVE 1 16" \
        "$(head -c 4 "$wav") $(tail -c +9 "$wav" | head -c 4) $(od -A n -t u2 -j 22 -N 2 "$wav" | tr -d ' ') $(od -A n -t u2 -j 34 -N 2 "$wav" | tr -d ' ')"
    rate=$(od -A n -t u4 -j 24 -N 4 "$wav" | tr -d ' ')
    # Sounding samples and rising zero crossings give the tone's length and pitch.
    read -r sounding rises <<< "$(od -A n -v -t d2 -w2 -j 44 "$wav" | awk '
        { v = $1 + 0; if (v != 0) { n++; if (seen && prev < 0 && v > 0) c++; prev = v; seen = 1 } }
        END { print n + 0, c + 0 }')"
    ms=$((sounding * 1000 / rate))
    e2e_expect "the beep lasts about nine ticks (${ms} ms)" test "$ms" -ge 440 -a "$ms" -le 560
    hz=$((rises * 1000 / (ms > 0 ? ms : 1)))
    e2e_expect "the beep is 450 Hz (${hz} Hz)" test "$hz" -ge 440 -a "$hz" -le 460
else
    e2e_fail "KLIV_SPEAKER=wav: wrote no recording"
fi

# --- a script goes on after Ctrl-C, and stops with /A ------------------------------
printf '%s\n' 'kliv' 'echo "next $?"' > "$E2E_ROOT/go-on.sh"
e2e_start "bash '$E2E_ROOT/go-on.sh'"
e2e_wait_row 0 "$dots"
e2e_keys C-c
e2e_expect_rc "the script ends normally" 0
e2e_expect_eq "the script's next line runs, on row 15, and sees 200" "next 200" "$(e2e_row 15 | sed 's/ *$//')"

printf '%s\n' 'kliv /A' 'echo "next $?"' > "$E2E_ROOT/stop.sh"
e2e_start "bash '$E2E_ROOT/stop.sh'"
e2e_wait_row 0 "$dots"
e2e_keys C-c
e2e_expect_rc "with /A the break stops the script (killed by SIGINT)" 130
e2e_expect_screen "with /A the break box is still shown" 'KLIV Leaving...BYE!'
e2e_expect_eq "with /A the script's next line never runs" "" "$(e2e_capture | grep -F next)"
e2e_expect_tty_restored "after /A"

# --- a mouse click ends the wait; reporting is on only while it is polled ---------------
e2e_start 'kliv'
e2e_wait_row 0 "$dots"
# The wait switches reporting on when it first polls the mouse.
for i in $(seq 1 40); do
    [ "$(e2e_pane '#{mouse_any_flag}')" = 1 ] && break
    sleep 0.05
done
e2e_expect_eq "the wait reports the mouse (SGR)" "1 1" "$(e2e_pane '#{mouse_any_flag} #{mouse_sgr_flag}')"
# The bytes a terminal sends for a left click at column 10, row 5.
e2e_text $'\033[<0;10;5M'
e2e_text $'\033[<0;10;5m'
e2e_expect_rc "a click ends the wait with 0" 0
e2e_expect_tty_restored "after a click"

# --- the fatal error box -----------------------------------------------------------------
e2e_start "echo before; kliv '/E(' hello"
e2e_wait_for 'press any key'
screen=$(e2e_capture)
e2e_expect_eq "the box's text" \
    "║      The /E() switch requires both the beginning     ║|║    and ending parenthesis.  The ending parenthesis   ║|║  is missing.  See ZIVARUR.COM for more information.  ║" \
    "$(for r in 6 7 8; do e2e_row $r "$screen" | sed 's/^ *//;s/ *$//'; done | paste -sd '|' -)"
e2e_expect_eq "the box's bottom title" "╚═══════════════════╡ press any key ╞══════════════════╝" "$(e2e_row 9 "$screen" | sed 's/^ *//;s/ *$//')"
e2e_expect_eq "the box: yellow on red" "T|93|41|0" "$(e2e_cell 6 19)"
e2e_expect_eq "the box's frame: white on red" "╔|97|41|0" "$(e2e_cell 5 12)"
e2e_keys x
e2e_expect_rc "a key after the fatal box ends with 201" 201
e2e_expect_eq "the box is taken off again" "" "$(e2e_capture | grep -F 'press any key')"
e2e_expect_eq "what was there before stays" "before" "$(e2e_row 0 | trim)"
e2e_expect_tty_restored "after the fatal box"

# --- /E(): the command runs with the terminal in its normal mode -------------------------
e2e_start "echo a; kliv \"/E(echo hello; stty -g > \$E2E_WORK/inner)\" Done"
e2e_wait_for 'Done'
e2e_expect_eq "the command's output stays" "hello" "$(e2e_row 2 | trim)"
e2e_expect_match "the Executing line below it" '^ {6}Executing echo hello; stty -g > .*/inner\.\.\.$' "$(e2e_row 3 | trim)"
e2e_expect_eq "the Executing line: yellow on blue" "E|93|44|0" "$(e2e_cell 3 6)"
e2e_expect_eq "the command saw the terminal as the shell left it" "$(cat "$E2E_WORK/stty.before")" "$(cat "$E2E_WORK/inner" 2>/dev/null)"
e2e_keys x
e2e_expect_rc "after the command the prompt ends on a key" 0
e2e_expect_tty_restored "after /E()"

# --- /DOS: the command interpreter's own pause ----------------------------------------------
e2e_start 'echo a; kliv /DOS; echo "k=$?"'
e2e_wait_for 'Press any key to continue . . .'
e2e_expect_eq "the shell's pause text on the next line" "Press any key to continue . . ." "$(e2e_row 1 | trim)"
e2e_keys x
e2e_expect_rc "a key ends /DOS" 0
e2e_expect_eq "/DOS ends with 0, the script goes on" "k=0" "$(e2e_row 2 | trim)"
e2e_expect_tty_restored "after /DOS"

# --- key lists --------------------------------------------------------------------------
# COMMAND | keys, the ones before the last must be ignored | exit code
while IFS='|' read -r cmd keys want; do
    e2e_start "$cmd"
    e2e_wait_row 0 '\.{4}'
    set -- $keys
    while [ $# -gt 1 ]; do
        e2e_keys "$1"
        sleep 0.3
        e2e_expect "$cmd: $1 is ignored" e2e_running
        shift
    done
    e2e_keys "$1"
    e2e_expect_rc "$cmd: $1 ends with $want" "$want"
done << 'EOF'
kliv /KYN Continue?|x Enter Escape y|89
kliv /KYN Continue?|N|78
kliv /KYN Continue?|F1 n|78
kliv '/K[F3]'|Enter F2 F3|153
kliv '/KQ[F12]'|F11 F12|162
EOF

# --- F11 and F12 end a wait with no key list -------------------------------------------------
for cmd in 'kliv' 'kliv /P'; do
    for key in F11 F12; do
        e2e_start "$cmd"
        e2e_wait_for 'Press Any Key To Continue!'
        e2e_keys "$key"
        e2e_expect_rc "$cmd: $key ends the wait" 0
    done
done

# --- the time-out -----------------------------------------------------------------------------
# Counted from the start of the wait: /T2 never ends before two seconds.
e2e_start 'kliv /T2'
start=$(date +%s)
e2e_wait_row 0 '\.{4}'
sleep 0.5
e2e_expect "/T2 still waits after half a second" e2e_running
e2e_expect_rc "/T2 ends with 1" 1 6
e2e_expect "/T2 waited at least a second" test $(($(date +%s) - start)) -ge 1

# --- a value out of range: the red warning line ---------------------------------------------------
e2e_start 'kliv /C256 hello'
e2e_wait_for 'Value for /C is 256.'
e2e_expect_eq "the warning line" "            Value for /C is 256.  This is out of range.  Resetting /C" \
    "$(e2e_row 1 | sed 's/ *$//')"
e2e_expect_eq "the warning: white on red" "V|97|41|0" "$(e2e_cell 1 12)"
e2e_keys x
e2e_wait_row 0 '\.{4}'
e2e_keys x
e2e_expect_rc "after the warning the prompt waits and ends on a key" 0

# --- $ variables -----------------------------------------------------------------------------
e2e_start "kliv 'Time is \$t'"
seen=
end=$(($(date +%s) + 7))
while [ "$(date +%s)" -le "$end" ]; do
    t=$(e2e_capture | grep -oE '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]' | head -1)
    if [ -n "$t" ] && ! printf '%s\n' "$seen" | grep -qx -- "$t"; then
        seen="$seen$t"$'\n'
    fi
    [ "$(printf '%s' "$seen" | grep -c .)" -ge 2 ] && break
    sleep 0.2
done
e2e_expect "\$t: the clock changes from cycle to cycle ($(printf '%s' "$seen" | paste -sd ' ' -))" \
    test "$(printf '%s' "$seen" | grep -c .)" -ge 2
e2e_keys Enter
e2e_expect_rc "\$t prompt ends on a key" 0

e2e_start "FOO=bar kliv 'we have \$%foo%.'"
e2e_wait_for 'we have bar.'
e2e_expect_screen "\$%foo% shows the variable's value" 'we have bar.'
e2e_keys Enter
e2e_expect_rc "\$%foo% prompt ends on a key" 0

# --- text with control bytes never reaches the terminal as an escape sequence ----------
e2e_start "echo before; kliv \"\$(printf 'a\\033[2Jb\\007c\\tz')\""
e2e_wait_for '←[2Jb•c○z'
e2e_expect_eq "ESC, BEL and TAB show as their glyphs; the screen is not cleared" "before" "$(e2e_row 0 | trim)"
e2e_keys Enter
e2e_expect_rc "the prompt with control bytes ends on a key" 0

# --- keys come from the terminal, whatever standard input is -------------------------------
e2e_start "printf 'kliv /KYN\\necho \"after \$?\"\\n' | bash"
e2e_wait_row 0 '\.{4}'
e2e_keys y
e2e_expect_rc "a script read from a pipe goes on after kliv" 0
e2e_expect_eq "kliv took its key from the terminal, the script its next line from the pipe" "after 89" "$(e2e_row 0 | trim)"

# Standard output to a file: the prompt still shows on the terminal.
e2e_start 'kliv Shown anyway > "$E2E_WORK/log"'
e2e_wait_for 'Shown anyway'
e2e_keys x
e2e_expect_rc "kliv > log shows its prompt and ends on a key" 0
e2e_expect_tty_restored "kliv > log"

if command -v setsid > /dev/null 2>&1; then
    # No terminal at all: standard input's bytes are the keys.
    # COMMAND (in a new session, without a controlling terminal) # exit code
    while IFS='#' read -r cmd want; do
        e2e_start "$cmd > /dev/null 2>&1"
        e2e_expect_rc "no terminal: $cmd" "$want" 5
    done << 'EOF'
echo xy | setsid kliv /KYN#89
setsid kliv < /dev/null#0
setsid kliv /T1 < /dev/null#1
EOF
fi

e2e_finish
