#!/bin/bash
# The help and the version screen in a real terminal: the topic menu over the
# KLIV.HLP of the build, a help screen that scrolls and closes back to the
# menu, the command-line summary when no help file is found, the five windows
# of /V, and --help-screen / --version-screen standing for /? and /V.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

hlp="$E2E_BUILD/KLIV.HLP"
if [ ! -s "$hlp" ]; then
    e2e_fail "the build made no KLIV.HLP ($hlp)"
    e2e_finish
    exit
fi

trim() { sed 's/ *$//'; }

# --- the topic menu, a help screen, back, X -------------------------------------------
for how in "'/?'" --help-screen; do
    e2e_new_work
    cp "$hlp" "$E2E_CWD/KLIV.HLP"
    # Earlier output, which the help's cleared screen must not show.
    e2e_start -w "seq -f 'old%075g' 1 30; e2e_exec kliv $how"
    e2e_wait_for 'KLIV On-Line Help'
    screen=$(e2e_capture)
    e2e_expect_eq "kliv $how: the menu's lines" \
        "KLIV On-Line Help|Choose Topic|A...General Information|B...Command Line|C...System Variables|X...Abort Help" \
        "$(for r in 6 7 9 10 11 12; do e2e_row $r "$screen"; done | sed 's/^[^│]*│ *//;s/ *║.*$//' | paste -sd '|' -)"
    e2e_expect_eq "kliv $how: the title at column 31, yellow on blue" "K|93|44|0" "$(e2e_cell 6 31)"
    e2e_expect_eq "kliv $how: a topic at column 30, light cyan on blue" "B|96|44|0" "$(e2e_cell 10 30)"
    e2e_expect_eq "kliv $how: nothing of the earlier output is left" "" "$(printf '%s\n' "$screen" | grep -F old)"
    [ "$how" = --help-screen ] && {
        e2e_keys x
        e2e_expect_rc "kliv --help-screen: x ends the menu with 0" 0
        continue
    }

    e2e_keys b
    e2e_wait_for 'Esc: back to the menu'
    top=$(e2e_capture)
    e2e_expect "B opens the command-line screen over the menu" test -z "$(printf '%s\n' "$top" | grep -F 'Choose Topic')"
    e2e_keys PgDn
    paged=$(e2e_capture_changed "$top" 3)
    e2e_expect "PgDn shows another part of the screen" test "$paged" != "$top"
    e2e_expect_eq "PgDn keeps the frame" "$(e2e_row 0 "$top")" "$(e2e_row 0 "$paged")"
    e2e_keys Down
    down=$(e2e_capture_changed "$paged" 3)
    # The view's interior starts one row below its top frame line.
    top_row=$(printf '%s\n' "$paged" | grep -n '╔' | head -1 | cut -d: -f1)
    top_row=$((top_row - 1))
    e2e_expect "Down scrolls one line" test "$(e2e_row $((top_row + 2)) "$paged" | trim)" = \
        "$(e2e_row $((top_row + 1)) "$down" | trim)" -a "$down" != "$paged"
    e2e_keys Escape
    e2e_wait_for 'Choose Topic'
    e2e_expect_eq "Esc gives back the menu as it was" "$screen" "$(e2e_capture)"
    e2e_keys a
    e2e_wait_for 'Esc: back to the menu'
    e2e_keys Enter
    e2e_wait_for 'Choose Topic'
    e2e_expect_eq "A opens a screen, Enter closes it too" "$screen" "$(e2e_capture)"
    pid=$(e2e_pid)
    before=$(e2e_read_count "$pid")
    e2e_keys q 7 F1
    e2e_wait_read "$pid" "$before" 5
    e2e_expect "other keys are ignored by the menu" e2e_running
    e2e_keys X
    e2e_expect_rc "X ends the help with 0" 0
    e2e_expect_eq "X leaves the cursor on row 18" "0 18" "$(e2e_cursor)"
    e2e_expect_screen "the menu stays on the screen" 'KLIV On-Line Help'
    e2e_expect_tty_restored "help menu"
done

# --- no help file anywhere: the command-line summary ----------------------------------
if [ -n "$KLIV_E2E_DATA_DIR" ] && [ -e "$KLIV_E2E_DATA_DIR/KLIV.HLP" ]; then
    echo "skip $E2E_NAME: $KLIV_E2E_DATA_DIR/KLIV.HLP is installed, so kliv always finds a help file"
else
    for how in "'/?'" --help-screen; do
        e2e_start "kliv $how"
        e2e_expect_rc "kliv $how without a help file ends with 0 at once" 0
        screen=$(e2e_capture)
        frame_top="                         ┌────────────────────────────┐"
        e2e_expect_eq "kliv $how: the summary's title box" "$frame_top|                         │....COMMAND LINE SUMMARY....│" \
            "$(e2e_row 4 "$screen" | trim)|$(e2e_row 5 "$screen" | trim)"
        e2e_expect_eq "kliv $how: a line of switches" \
            "      │  /K - Specific Key Request         /Z - Add Shadow to window    │" "$(e2e_row 19 "$screen" | trim)"
        e2e_expect_eq "kliv $how: the frame's bottom" \
            "      └─────────────────────────────────────────────────────────────────┘" "$(e2e_row 22 "$screen" | trim)"
        e2e_expect_eq "kliv $how: light green on the terminal's background" "/|92|49|0" "$(e2e_cell 8 9)"
        e2e_expect_tty_restored "summary"
    done
fi

# --- the version screen ------------------------------------------------------------------
for how in /V --version-screen; do
    e2e_start "seq -f 'old%075g' 1 30; kliv $how"
    e2e_expect_rc "kliv $how ends with 0 at once" 0
    cap=$(e2e_capture_e)
    # A cell of each of the five windows: CHAR|FG|BG|BLINK at ROW COL.
    while read -r r c want what; do
        e2e_expect_eq "kliv $how: $what ($r,$c)" "$want" "$(e2e_cell "$r" "$c" "$cap")"
    done << 'EOF'
2 17 K|97|46|0 window 1, white on cyan
1 44 ╔|91|49|0 window 2's frame, light red
2 52 T|39|49|0 window 2, THE in white (the terminal's own, bold)
2 56 V|93|49|0 window 2, VORNACH in yellow
7 27 T|97|44|0 window 3, white on blue
18 52 P|93|42|0 window 4, yellow on green
18 9 C|97|45|0 window 5, white on magenta
EOF
    screen=$(e2e_capture)
    e2e_expect_eq "kliv $how: nothing of the earlier output is left" "" "$(printf '%s\n' "$screen" | grep -F old)"
    e2e_expect_eq "kliv $how: the prompt comes back on row 23" "0 23" "$(e2e_cursor)"
    e2e_expect_tty_restored "kliv $how"
done

# NO_COLOR: the monochrome adapter, whose palette frames every window; no
# colour reaches the terminal.
e2e_start "NO_COLOR=1 kliv /V"
e2e_expect_rc "NO_COLOR=1 kliv /V ends with 0" 0
row=$(e2e_row 0)
e2e_expect_eq "monochrome: window 1 has a double frame" "╔═" "${row:5:2}"
e2e_expect_eq "monochrome: no colour in any cell" "" \
    "$(e2e_capture_e | grep -E $'\033''\[([0-9;]*;)?(3[0-7]|4[0-7]|9[0-7]|10[0-7])(;[0-9;]*)?m')"
e2e_expect_screen "monochrome: the texts are there" 'THE VORNACH BBS'

e2e_finish
