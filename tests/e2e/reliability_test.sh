#!/bin/bash
# The programs under hostile input and a hostile environment: type-ahead and
# standard output stay the script's, endless input and every signal that
# ends a process still give the terminal and the screen back, closed
# descriptors, FIFOs and long PATHs cost no hang. Each case ends within its
# time-out plus a margin, with the terminal's modes, cursor and mouse as
# before.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"
B=$E2E_BUILD
T=$E2E_ROOT/t
mkdir -p "$T"

# no_tty SECONDS COMMAND: runs COMMAND (sh) with no terminal at all, killed
# with all it started after SECONDS; prints its output, then "rc=N" (137:
# it was still running).
no_tty() {
    local limit=$1
    shift
    (cd "$T" && PATH="$E2E_ROOT/bin:$PATH" KLIV_SPEAKER=off setsid -w timeout -s KILL "$limit" sh -c "$1" < /dev/null 2>&1)
    echo "rc=$?"
}

# --- no terminal: keys are the bytes of standard input, and only those taken are read ---
e2e_expect_eq "printf yn: each kliv takes one key" "89|78|rc=0" \
    "$(no_tty 10 "printf 'yn' | sh -c 'kliv /KYN; echo \$?; kliv /KYN; echo \$?'" | paste -sd '|' -)"
e2e_expect_eq "the rest of the input is left for the next command" "89|es|rc=0" \
    "$(no_tty 10 "printf 'yes\nmore\n' | { kliv /KYN; echo \$?; head -c 2; echo; }" | paste -sd '|' -)"

# --- endless input that no key of the list is in: read in bursts, not as fast as it comes --
# Of 5,000,000 bytes a two-second wait takes a few thousand (a burst a tick);
# reading every byte that comes would take hundreds of thousands a second.
left=$(no_tty 20 "yes | head -c 5000000 | { kliv --keys=Q --timeout=2; echo \$?; wc -c; }" | paste -sd '|' -)
e2e_expect_eq "endless ignored input: the time-out ends the wait" "1" "${left%%|*}"
taken=$((5000000 - $(printf '%s' "$left" | cut -d'|' -f2)))
e2e_expect_eq "endless ignored input: under 100,000 bytes taken (took $taken)" yes \
    "$([ "$taken" -lt 100000 ] && echo yes || echo no)"
e2e_expect_eq "ignored keys in many bursts: the listed key ends the wait, the rest is left" "81|rest|rc=0" \
    "$(no_tty 10 "{ printf 'y%.0s' \$(seq 1 300); printf 'Qrest'; } | { kliv --keys=Q --timeout=9; echo \$?; cat; echo; }" | paste -sd '|' -)"

# --- endless input: the clean-up takes what was queued, and the program ends ---------
# COMMAND @ exit status (the key that ended the wait, or 0 from minipause)
while IFS='@' read -r cmd want; do
    e2e_expect_eq "endless input: $cmd ends" "rc=$want" "$(no_tty 10 "$cmd" | tail -n 1)"
done << 'EOF'
yes | kliv /KYN hi@89
yes | kliv hi@0
yes | kliv /T3 hi@0
cat /dev/zero | kliv hi@0
yes | minipause hi@0
yes | adscreen > /dev/null@21
EOF

# --- closed standard input is the end of input; no internal descriptor takes its place --
while IFS='@' read -r cmd want; do
    e2e_expect_eq "stdin closed: $cmd ends" "rc=$want" "$(no_tty 10 "$cmd <&-" | tail -n 1)"
done << 'EOF'
kliv hi@0
kliv /KYN hi@0
minipause hi@0
adscreen@21
kliv /T1 hi@1
EOF

# --- standard output and error hold nothing the programs write for the screen ----------
while IFS= read -r cmd; do
    e2e_expect_eq "no terminal: $cmd writes nothing" "rc=0" "$(no_tty 10 "$cmd")"
done << 'EOF'
kliv /T1 > log; test "$(wc -c < log)" = 0 || { echo "log: $(od -c log | head -3)"; exit 1; }
x=$(kliv /T1 2>&1); test -z "$x" || { echo "captured: [$x]"; exit 1; }
kliv /T1 | cat > piped; test ! -s piped
kliv /T2 hello | true; test $? = 0
EOF

# --- FIFOs: a tune, a display file or a recording that is not a file is missing --------
rm -f "$T/f"
mkfifo "$T/f"
e2e_expect_eq "/J on a FIFO times out" "rc=1" "$(no_tty 10 "kliv /T2 /Jf hi" | tail -n 1)"
e2e_expect_eq "/F on a FIFO times out" "rc=1" "$(no_tty 10 "kliv /T2 /Ff hi" | tail -n 1)"
e2e_expect_eq "a WAV recording into a FIFO leaves the speaker silent" "rc=1" \
    "$(no_tty 10 "KLIV_SPEAKER=wav:f kliv /T1 /Jnotune hi" | tail -n 1)"

# --- a regular file whose read would block (the kernel's log, drained first) is missing -
if dd if=/proc/kmsg iflag=nonblock of=/dev/null count=0 2> /dev/null; then
    for sw in J F; do
        dd if=/proc/kmsg iflag=nonblock of=/dev/null bs=64k 2> /dev/null
        e2e_expect_eq "/$sw on a file that blocks times out" "rc=1" \
            "$(no_tty 10 "kliv /T2 '/$sw\\proc\\kmsg' hi" | tail -n 1)"
    done
else
    echo "skipped: /proc/kmsg cannot be read here (it needs root)"
fi

# --- a PATH of 10,000 folders: each lookup still ends at once ----------------------------
long=$(printf '/usr/bin:%.0s' $(seq 1 10000))
e2e_expect_eq "long PATH: a missing display file and tune" "rc=1" \
    "$(no_tty 10 "PATH='$E2E_ROOT/bin:$long' kliv /T1 /Fnofile /Jnotune hi" | tail -n 1)"
e2e_expect_eq "long PATH: the help" "rc=0" "$(no_tty 10 "PATH='$E2E_ROOT/bin:$long' kliv '/?' > /dev/null" | tail -n 1)"

# --- a PATH of 10,000 links to one big folder: it is listed once, not once a link -------
mkdir -p "$T/L"
for i in $(seq 1 10000); do ln -s /usr/bin "$T/L/$i"; done
links=$(seq -s: -f 'L/%g' 1 10000)  # relative to the folder kliv runs in: a short PATH
e2e_expect_eq "PATH of links to one folder: a missing display file and tune" "rc=0" \
    "$(no_tty 10 "PATH='$E2E_ROOT/bin:$links' kliv /Fnofile /Jnotune hi" | tail -n 1)"
rm -rf "$T/L"

# --- in a terminal: what the programs write for the screen stays out of redirections ----
e2e_start "e2e_exec kliv /T1 > '$T/log'; x=\$(kliv /T1); printf '%s' \"\$x\" > '$T/var'; kliv /T1 | cat > '$T/pipe'"
e2e_expect_rc "redirected kliv runs end" 0 8
for f in log var pipe; do
    e2e_expect_eq "kliv /T1 leaves nothing in the $f" 0 "$(wc -c < "$T/$f")"
done
e2e_expect_tty_restored "redirected kliv"

# --- a closed pipe costs nothing: the prompt shows and the wait runs to its end ---------
e2e_start "kliv /T2 hello | true; echo \"\${PIPESTATUS[0]}\" > '$T/status'"
e2e_wait_for 'hello'
e2e_expect_rc "kliv /T2 hello | true ends" 0 8
e2e_expect_eq "kliv /T2 hello | true: the time-out, not SIGPIPE" 1 "$(cat "$T/status")"
e2e_expect_tty_restored "kliv into a closed pipe"
# adscreen's farewell is written on the screen it cleared, so a closed pipe
# takes nothing from it: 21 as always.
e2e_start "adscreen | true; echo \"\${PIPESTATUS[0]}\" > '$T/status'"
e2e_wait_for 'press any key'
e2e_keys x
e2e_expect_rc "adscreen | true ends" 0
e2e_expect_eq "adscreen | true: its own exit status" 21 "$(cat "$T/status")"
e2e_expect_screen "adscreen | true: the farewell is shown" 'The Vornach Awaits'
e2e_expect_tty_restored "adscreen into a closed pipe"

# --- type-ahead reaches the shell intact ---------------------------------------------------
e2e_shell
w=$E2E_WORK
e2e_type "stty -g > $w/before"
e2e_wait_file "$w/before"
e2e_type "kliv /KYN Go on; echo \"rc=\$?\" > $w/rc"
# The picture's dots, wherever the typed line left the fresh row.
e2e_wait_for '....'
# The key that ends the wait and the next command, typed at once.
e2e_tmux send-keys -t "$E2E_SESSION" -l -- "yecho ahead-\$((6 * 7))"
e2e_keys Enter
e2e_wait_for 'ahead-42'
e2e_expect_rc "type-ahead: kliv took the y" 89
e2e_expect_match "type-ahead: the shell got the rest whole" 'echo ahead-\$\(\(6 \* 7\)\)' "$(e2e_capture)"
e2e_type "stty -g > $w/after"
e2e_wait_file "$w/after"
e2e_expect_eq "type-ahead: modes as before" "$(cat "$w/before")" "$(cat "$w/after")"

# --- a flood of typed keys does not keep a timed wait alive ----------------------------
e2e_start "e2e_exec kliv /KYN /T1 hi"
e2e_wait_for 'hi'
(
    while [ ! -e "$E2E_WORK/rc" ]; do
        e2e_tmux send-keys -t "$E2E_SESSION" -l -- xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx 2> /dev/null || break
    done
) &
flood=$!
e2e_expect_rc "a flood of keys: the time-out still ends the wait" 1 4
kill "$flood" 2> /dev/null
wait "$flood" 2> /dev/null
e2e_expect_tty_restored "a flood of keys"

# --- signals that end the process give the terminal and the screen back ---------------
# SIGNAL | exit status. Plain kliv polls the mouse, so reporting is on.
while IFS='|' read -r sig want; do
    e2e_start "echo before; e2e_exec kliv /W31 /Z8 Framed here"
    e2e_wait_for 'Framed here'
    e2e_signal "$sig"
    e2e_expect_rc "$sig: exit status" "$want"
    e2e_expect_tty_restored "$sig"
    screen=$(e2e_capture)
    # The shell's job line may name the command; the frame and its text are gone.
    e2e_expect_eq "$sig: the frame is gone" "" "$(printf '%s' "$screen" | grep -E '[═║╔╗╚╝]|[║.] *Framed')"
    e2e_expect_eq "$sig: earlier output stays" "before" "$(e2e_row 0 "$screen" | sed 's/ *$//')"
done << EOF
TERM|143
HUP|129
QUIT|131
USR1|$((128 + $(kill -l USR1)))
USR2|$((128 + $(kill -l USR2)))
ALRM|$((128 + $(kill -l ALRM)))
VTALRM|$((128 + $(kill -l VTALRM)))
PROF|$((128 + $(kill -l PROF)))
IO|$((128 + $(kill -l IO)))
PWR|$((128 + $(kill -l PWR)))
SYS|$((128 + $(kill -l SYS)))
TRAP|$((128 + $(kill -l TRAP)))
RTMIN|$((128 + $(kill -l RTMIN)))
RTMAX|$((128 + $(kill -l RTMAX)))
EOF
# The plain prompt polls the mouse: reporting must be off after a signal too.
for sig in USR1 TERM; do
    e2e_start "e2e_exec kliv"
    e2e_wait_row 0 '\.{4}'
    e2e_signal "$sig"
    e2e_expect_rc "plain kliv, $sig: ends" "$((128 + $(kill -l $sig)))"
    e2e_expect_tty_restored "plain kliv, $sig"
    e2e_expect_eq "plain kliv, $sig: no dots left" "" "$(e2e_capture | grep -F '....')"
done

# The other programs: what they drew goes too (adscreen's image covers the
# earlier output, which no program can give back).
while IFS='@' read -r prog shows keeps; do
    e2e_start "echo before; e2e_exec $prog"
    e2e_wait_for "$shows"
    e2e_signal TERM
    e2e_expect_rc "$prog, TERM: exit status" 143
    e2e_expect_tty_restored "$prog, TERM"
    e2e_wait_gone "$shows" 2
    [ "$keeps" = keeps ] &&
        e2e_expect_eq "$prog, TERM: earlier output stays" "before" "$(e2e_row 0 | sed 's/ *$//')"
done << 'EOF'
adscreen@The Vornach BBS@covers
minipause Hello there@....@keeps
EOF

# --- Ctrl-Z takes the frame away, fg brings it back ----------------------------------------
e2e_shell
w=$E2E_WORK
e2e_type "stty -g > $w/before"
e2e_wait_file "$w/before"
e2e_type "kliv /W31 /Z8 Framed here"
e2e_wait_for '║'
e2e_keys C-z
e2e_wait_for 'Stopped'
e2e_expect_eq "stopped: the frame is gone" "" "$(e2e_capture | grep -E '[═║╔╗╚╝]')"
e2e_type "stty -g > $w/stopped"
e2e_wait_file "$w/stopped"
e2e_expect_eq "stopped: the shell's modes" "$(cat "$w/before")" "$(cat "$w/stopped")"
e2e_type 'fg'
e2e_wait_for '║'
e2e_expect_screen "after fg the frame is drawn again" 'Framed here'
e2e_keys x
e2e_wait_gone '║'
e2e_type "echo \"rc=\$?\" > $w/rc; stty -g > $w/after"
e2e_expect_rc "after fg a key ends kliv" 0
e2e_wait_file "$w/after"
e2e_expect_eq "after fg and the end: modes as before" "$(cat "$w/before")" "$(cat "$w/after")"
e2e_expect_eq "after the end: cursor shown" 1 "$(e2e_pane '#{cursor_flag}')"

e2e_finish
