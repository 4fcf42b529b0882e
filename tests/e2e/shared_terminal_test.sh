#!/bin/bash
# The terminal is shared with the shell and the script: what comes after a
# program starts on a line below everything that stays, a resize during a
# wait leaves the end as it would have been without it, and after Ctrl-Z and
# fg the picture is drawn anew below what the shell printed meanwhile.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# A screen full of earlier text, then the command.
listing='for i in $(seq 1 40); do echo "earlier line $i"; done'
trim() { sed 's/ *$//'; }

# --- the script's next output after the program -----------------------------------
# what | command | the last rows with text (~ between rows)
while IFS='|' read -r what cmd want; do
    e2e_start "$listing; $cmd; echo NEXT"
    e2e_expect_rc "$what: ends" 0
    got=$(e2e_capture | trim | grep -v '^$' | tail -n "$(printf '%s\n' "$want" | tr '~' '\n' | wc -l)" | paste -sd '~' -)
    e2e_expect_eq "$what: the next output on a line of its own" "$want" "$got"
done << 'EOF2'
--message|kliv --message -- Backup|earlier line 40~                                 ....Backup....~NEXT
a window's message|kliv --message --window=31 -- Backup|                                ║....Backup....║~                                ╚══════════════╝~NEXT
--at over earlier output|kliv --at=5,10 --timeout=1 -- hello|earlier line 39~earlier line 40~NEXT
--exec near the bottom|kliv --exec='echo out1; echo out2' --timeout=1 -- x|out1~out2  Executing echo out1; echo out2...~NEXT
EOF2

# --exec: the prompt is drawn on a fresh row, not over the command's output.
e2e_start "$listing; kliv --exec='echo out1; echo out2' -- x"
e2e_wait_for '....x....'
e2e_expect_eq "--exec: the command's output stays readable under the prompt" \
    "out1|out2  Executing echo out1; echo out2...|....x...." \
    "$(e2e_capture | trim | grep -v '^$' | tail -n 3 | sed 's/^ *//' | paste -sd '|' -)"
e2e_keys x
e2e_expect_rc "--exec: a key ends it" 0

# --- resizes during the waits ---------------------------------------------------
# resize_to COLSxROWS: the window resized and the terminal told of it (tmux
# with no client attached may tell the terminal later than it shows the size).
resize_to() {
    local tty end=$(($(date +%s) + E2E_TIMEOUT))
    e2e_tmux resize-window -t "$E2E_SESSION" -x "${1%x*}" -y "${1#*x}"
    tty=$(e2e_pane '#{pane_tty}')
    while [ "$(stty -F "$tty" size 2> /dev/null)" != "${1#*x} ${1%x*}" ]; do
        [ "$(date +%s)" -gt "$end" ] && { e2e_fail "the terminal is $1 within ${E2E_TIMEOUT}s"; return 1; }
        sleep 0.05
    done
}

# what | command | the text of the wait | a key into the wait, the text it shows | the keys that end it
# Each runs twice, the second time with the window resized during the wait:
# the end must be the same screen, but for lines of the terminal's history that
# it brought back on top when it grew.
while IFS='|' read -r what cmd shows key then ending; do
    ends=()
    for resize in no yes; do
        e2e_new_work
        cp "$E2E_BUILD/KLIV.HLP" "$E2E_CWD/"  # the help screens' library
        e2e_start -w "$listing; $cmd; echo NEXT"
        e2e_wait_for "$shows"
        if [ -n "$key" ]; then
            e2e_keys "$key"
            e2e_wait_for "$then"
        fi
        if [ $resize = yes ]; then
            for size in 80x30 60x20 100x25 80x25; do
                resize_to "$size"
            done
            e2e_wait_for "${then:-$shows}"
        fi
        # Each key of the ending, with the text to wait for before the next.
        for step in $ending; do
            e2e_keys "${step%%:*}"
            [ "$step" != "${step#*:}" ] && e2e_wait_for "${step#*:}"
        done
        e2e_wait_for NEXT
        ends+=("$(e2e_capture | trim | grep -v '^$')")
        e2e_expect_tty_restored "$what, resized: $resize"
    done
    e2e_expect_eq "$what: the end after the resizes is the end without them" "${ends[0]}" \
        "$(printf '%s\n' "${ends[1]}" | tail -n "$(printf '%s\n' "${ends[0]}" | wc -l)")"
    e2e_expect_eq "$what: one copy of the next output" 1 "$(printf '%s\n' "${ends[1]}" | grep -cx NEXT)"
done << 'EOF2'
the prompt|kliv -- Resized|Resized|||x
a window|kliv --window=31 --static -- Framed|Framed|||x
minipause|minipause Waiting|Waiting|||x
a help topic|kliv '/?'|Choose Topic|a|Esc: back to the menu|Escape:Choose X
adscreen|adscreen|press any key|||x
EOF2

# --- Ctrl-Z, a line from the shell, fg --------------------------------------------
e2e_shell
e2e_type "$listing"
e2e_wait_for 'earlier line 40'
e2e_type 'kliv Paused here'
e2e_wait_row 22 '\.{4}'
e2e_keys C-z
e2e_wait_for 'Stopped'
e2e_type 'echo printed by the shell'
e2e_wait_for 'printed by the shell'
e2e_type 'fg'
e2e_wait_pane '#{cursor_flag}' 0
screen=$(e2e_capture | trim)
e2e_expect_eq "after fg the shell's lines stay whole above the picture" \
    "printed by the shell|\$ fg|kliv Paused here" \
    "$(printf '%s\n' "$screen" | grep -A2 -x 'printed by the shell' | paste -sd '|' -)"
e2e_expect_match "after fg the picture is on the row below them" '\.{4}' "$(e2e_row 22)"
e2e_keys x
e2e_wait_row 22 '^\$ *$'
e2e_expect_eq "the shell goes on below its own lines" "kliv Paused here" "$(e2e_row 21 | trim)"

# --- Ctrl-C ends minipause and adscreen as an interrupted program -----------------
# In a bash script the interrupt stops the script too; the screen is given back.
while IFS='|' read -r prog shows; do
    e2e_start "bash -c '$prog; echo went on'"
    e2e_wait_for "$shows"
    e2e_keys C-c
    e2e_expect_rc "$prog: Ctrl-C interrupts the script" 130
    e2e_expect_eq "$prog: the script does not go on" "" "$(e2e_capture | grep -F 'went on')"
    e2e_expect_eq "$prog: what it drew is gone" "" "$(e2e_capture | grep -E 'Waiting|press any key')"
    e2e_expect_tty_restored "$prog, Ctrl-C"
done << 'EOF2'
minipause Waiting|Waiting
adscreen|press any key
EOF2

# --- F11, F12 and keys with no code page 437 form end an any-key wait --------------
# The key after them is not swallowed: it reaches the next read.
while IFS='|' read -r prog key; do
    e2e_start "$prog; echo \"rc=\$?\"; read -r -t 20 l; echo \"next=[\$l]\""
    e2e_wait_for 'Wait here'
    case $key in
        F*) e2e_keys "$key" ;;
        *) e2e_text "$key" ;;
    esac
    e2e_wait_for 'rc=0'
    e2e_text 'z'
    e2e_keys Enter
    e2e_wait_for 'next=[z]'
    e2e_ok "$prog, $key: ends the wait with 0; the next key reaches the shell"
done << 'EOF2'
minipause Wait here|F11
minipause Wait here|F12
minipause Wait here|€
kliv -- Wait here|€
kliv -- Wait here|😀
EOF2
e2e_start "kliv --keys=YN -- Wait here Y or N; echo \"rc=\$?\""
e2e_wait_for 'Wait here'
e2e_text '€'
e2e_text 'n'
e2e_expect_rc "--keys=YN: the euro sign is no key of the list, n is" 0
e2e_expect_screen "--keys=YN: n answered" 'rc=78'

# --- Ctrl-C is the break in every wait, the locked clock wait included -------------
when=$(date -d '+2 hour' +%H:%M)
for until in "$when" "$when:"; do
    e2e_start "e2e_exec kliv --until=$until -- Waiting for the clock"
    e2e_wait_for 'Waiting'
    pid=$(e2e_pid)
    before=$(e2e_read_count "$pid")
    e2e_text x
    e2e_wait_read "$pid" "$before" 1
    if [ "$until" = "$when" ]; then
        e2e_expect_rc "--until=$until: a key ends the wait" 0
        continue
    fi
    e2e_expect "--until=$until: a key leaves the locked wait waiting" e2e_running
    e2e_keys C-c
    e2e_expect_rc "--until=$until: after a key, Ctrl-C still ends it with 200" 200
done
e2e_start "e2e_exec kliv --until=$when: -- Waiting for the clock"
e2e_wait_for 'Waiting'
pid=$(e2e_pid)
before=$(e2e_read_count "$pid")
e2e_text x
e2e_wait_read "$pid" "$before" 1
e2e_signal INT
e2e_expect_rc "--until=$when:: after a key, kill -INT ends it with 200" 200

# --- keys typed ahead reach the script's next read as the terminal makes them ----
e2e_start "e2e_exec kliv --static -- Type ahead; read -r -t 20 l; printf 'got=%q\n' \"\$l\""
e2e_wait_for 'Type ahead'
# In one write, so that the terminal takes in the whole line while kliv waits.
e2e_text $'xtyped ahead 123\r'
e2e_wait_for 'got='
e2e_expect_screen "the typed-ahead line ends with Enter, no carriage return" 'got=typed\ ahead\ 123'

# --- TERM=dumb: plain lines, the prompt once, no escape sequences ------------------
# COMMAND | the key that ends it | the exit status | its lines
while IFS='|' read -r cmd key want lines; do
    e2e_start "while [ ! -e \"\$E2E_WORK/go\" ]; do sleep 0.05; done; TERM=dumb e2e_exec $cmd"
    bytes="$E2E_WORK/bytes"
    e2e_tmux pipe-pane -o -t "$E2E_SESSION" "cat >> '$bytes'"
    touch "$E2E_WORK/go"
    # A program that waits shows its line first, then takes the key.
    [ -n "$key" ] && { e2e_wait_raw; e2e_wait_for "${lines%%~*}"; e2e_keys "$key"; }
    e2e_expect_rc "TERM=dumb $cmd: exit status" "$want"
    e2e_tmux pipe-pane -t "$E2E_SESSION"
    e2e_expect_eq "TERM=dumb $cmd: no escape sequence" 0 "$(grep -c $'\033' "$bytes")"
    e2e_expect_eq "TERM=dumb $cmd: its lines, once" "$lines" \
        "$(tr -d '\r' < "$bytes" | grep -v '^$' | paste -sd '~' -)"
    e2e_expect_tty_restored "TERM=dumb $cmd"
done << 'EOF2'
kliv -- Hello there|x|0|....Hello there....
kliv Hello there|x|0|....Hello there....
kliv --keys=YN -- Sure|n|78|....Sure....
kliv --message -- Done||0|....Done....
minipause Next disk|x|0|....Next disk....
EOF2

e2e_finish
