#!/bin/bash
# Every way out gives the terminal back as it was found: its modes (stty -g),
# the cursor shown, mouse reporting off. Ctrl-C, SIGTERM and SIGHUP end the
# programs; Ctrl-Z stops them with the terminal given back and fg takes them
# up again.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# PROGRAM | what it shows while it waits | how it is ended | exit status.
# minipause and adscreen have no break handling of their own: on a terminal
# Ctrl-C ends them as the interrupt ends any program (128 + SIGINT).
while IFS='|' read -r prog shows how want; do
    e2e_start "e2e_exec $prog"
    e2e_wait_for "$shows"
    case $how in
        C-c) e2e_keys C-c ;;
        *) e2e_signal "$how" ;;
    esac
    e2e_expect_rc "$prog, $how: exit status" "$want"
    e2e_expect_tty_restored "$prog, $how"
done << 'EOF'
kliv|Press|C-c|200
kliv|Press|TERM|143
kliv|Press|HUP|129
kliv|Press|QUIT|131
kliv /W31 /Z8 Hello|Hello|TERM|143
kliv '/K??'|Press the key|HUP|129
minipause|Press|C-c|130
minipause|Press|TERM|143
adscreen|press any key|TERM|143
adscreen|press any key|HUP|129
kliv|Press|SEGV|139
kliv '/K??'|Press the key|C-c|200
kliv '/C?'|Color Help|C-c|200
adscreen|press any key|C-c|130
kliv '/E(' x|press any key|C-c|200
EOF

# --- a stop that cannot stop ----------------------------------------------------------------
# Run by a shell without job control, kliv's process group is orphaned and a
# SIGTSTP does not stop it: the terminal is given back and taken again at once,
# and the script's next output still starts on the prompt's line.
e2e_start 'echo a; e2e_exec kliv; echo "next $?"'
e2e_wait_row 1 '\.{4}'
e2e_signal TSTP
e2e_expect "after SIGTSTP the prompt scrolls on" e2e_row_changes 1
e2e_expect_eq "after SIGTSTP the cursor is hidden again" 0 "$(e2e_pane '#{cursor_flag}')"
e2e_keys x
e2e_expect_rc "after SIGTSTP a key ends kliv" 0
e2e_expect_eq "after SIGTSTP the next output is on the prompt's line" "a|next 0" "$(e2e_row 0 | sed 's/ *$//')|$(e2e_row 1 | sed 's/ *$//')"
e2e_expect_tty_restored "after SIGTSTP"

# --- Ctrl-Z and fg, from an interactive shell with job control --------------------
e2e_shell
w=$E2E_WORK
e2e_type "stty -g > $w/before"
e2e_type 'kliv Paused here'
# Not the typed command's own "Paused here": the dots of the picture.
e2e_wait_row 2 '\.{4}'
e2e_wait_pane '#{cursor_flag}' 0
e2e_expect_eq "kliv hides the cursor" 0 "$(e2e_pane '#{cursor_flag}')"
e2e_keys C-z
e2e_wait_for 'Stopped'
e2e_expect_eq "stopped: the cursor is shown for the shell" 1 "$(e2e_pane '#{cursor_flag}')"
e2e_type "stty -g > $w/stopped"
e2e_wait_file "$w/stopped"
e2e_expect_eq "stopped: the terminal's modes are the shell's again" "$(cat "$w/before")" "$(cat "$w/stopped")"
e2e_type 'fg'
# The picture is drawn anew on a fresh row below what the shell wrote
# meanwhile (row 8, under fg's "kliv Paused here") and animates on.
e2e_wait_row 8 '\.{4}'
e2e_wait_pane '#{cursor_flag}' 0
e2e_expect_eq "after fg kliv hides the cursor again" 0 "$(e2e_pane '#{cursor_flag}')"
e2e_expect "after fg the prompt scrolls on" e2e_row_changes 8
e2e_expect_eq "after fg the old rows hold no picture" "" "$(e2e_row 2 | tr -d ' ')"
e2e_keys x
# The shell wrote below the picture while kliv was stopped: its next prompt
# comes below all that (row 8, under fg's "kliv Paused here"), not over it.
# Wait for that prompt before typing.
e2e_wait_row 8 '^\$ *$'
e2e_expect_eq "the shell's lines stay readable" "[1]+  Stopped                 kliv Paused here|\$ fg|kliv Paused here" \
    "$(for r in 4 6 7; do e2e_row $r | sed 's/ *$//'; done | paste -sd '|' -)"
e2e_type "echo \"rc=\$?\" > $w/rc; stty -g > $w/after"
e2e_expect_rc "after fg a key ends kliv with 0" 0
e2e_wait_file "$w/after"
e2e_expect_eq "after kliv the terminal's modes are as before" "$(cat "$w/before")" "$(cat "$w/after")"
e2e_expect_eq "after kliv the cursor is shown" 1 "$(e2e_pane '#{cursor_flag}')"
e2e_expect_eq "after kliv mouse reporting is off" 0 "$(e2e_pane '#{mouse_any_flag}')"

e2e_finish
