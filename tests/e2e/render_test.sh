#!/bin/bash
# What the terminal host draws, as a user sees it: a picture over a screen
# full of earlier text shows none of that text, and gives it back where it
# drew nothing; letters and blanks of one attribute look the same (07h in the
# terminal's own colours); no cursor-style sequence is sent unless a program
# asks for one; adscreen on a monochrome display and on a plain-ASCII
# terminal; text from the system in UTF-8 shows as the characters it stands for.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

old='OLDTEXT-OLDTEXT-OLDTEXT-OLDTEXT-OLDTEXT-OLDTEXT-OLDTEXT-OLDTEXT-OLDTEXT-OLDTEXX'
fill="yes '$old' | head -30"

# earlier ROW_TEXT: the characters of the earlier text on the row, in order.
earlier() { printf '%s' "$1" | tr -cd 'OLDTEX-'; }

# --- pictures over earlier text ------------------------------------------------------------
e2e_start "ls -l /usr/bin | head -30; adscreen"
e2e_wait_for 'press any key'
screen=$(e2e_capture)
e2e_expect_eq "adscreen over a listing shows none of it" "" \
    "$(printf '%s\n' "$screen" | grep -E 'root|rwx|->')"
e2e_keys z
e2e_expect_rc "adscreen ends with 21" 21

# The scrolling prompt at row 10, column 10 (row 9 from the top, counted
# from 0): its field covers the earlier text as it scrolls in, blanks included.
e2e_start "$fill; e2e_exec kliv /L10,10 /B-2 'No dots here'"
e2e_wait_row 9 'No dots here'
row=$(e2e_row 9)
e2e_expect_eq "the scrolling prompt: the earlier text left and right of the field only" \
    "${old:0:10}|${old:22}" "${row:0:10}|${row:22}"
e2e_expect_eq "the scrolling prompt: nothing of the earlier text in the field" "" \
    "$(earlier "${row:10:12}")"
e2e_keys x
e2e_expect_rc "the scrolling prompt ends on a key" 0
e2e_expect_eq "the row above the prompt is intact" "$old" "$(e2e_row 8)"

# A window: its frame and inside are the program's, the rest earlier text;
# when it closes the earlier text around it is still there.
e2e_start "$fill; e2e_exec kliv /L10,10 /W10 /B-2 /P 'No dots here'"
e2e_wait_for 'No dots here'
screen=$(e2e_capture)
e2e_expect_eq "the window: nothing of the earlier text inside its frame" "" \
    "$(for r in 9 10 11; do row=$(e2e_row "$r" "$screen"); earlier "${row:10:14}"; done)"
row=$(e2e_row 10 "$screen")
e2e_expect_eq "the window: its frame and text" "║No dots here║" "${row:10:14}"
e2e_expect_eq "the window: earlier text beside it" "${old:0:10}|${old:24}" "${row:0:10}|${row:24}"
e2e_expect_eq "the window: earlier text above and below" "$old|$old" \
    "$(e2e_row 8 "$screen")|$(e2e_row 12 "$screen")"
e2e_keys x
e2e_expect_rc "the window ends on a key" 0
e2e_expect_eq "the window closed: the earlier text beside it is intact" \
    "${old:0:10}|${old:24}|$old" "$(row=$(e2e_row 11); echo "${row:0:10}|${row:24}")|$(e2e_row 8)"

# --- one attribute, one look ------------------------------------------------------------------------
# Yellow on blue: the letters and the blank between the words have the same
# background; the dots (07h) are the terminal's own colours.
e2e_start "$fill; e2e_exec kliv /P /C30 'Two words'"
e2e_wait_for 'Two words'
cap=$(e2e_capture_e)
row=$(e2e_row 22 "$(e2e_capture)")
col=${row%%Two words*}
col=${#col}
e2e_expect_eq "letters in 1Eh" "T|93|44|0" "$(e2e_cell 22 "$col" "$cap")"
e2e_expect_eq "the blank between the words in 1Eh" " |93|44|0" "$(e2e_cell 22 $((col + 3)) "$cap")"
e2e_expect_eq "a dot in 07h" ".|39|49|0" "$(e2e_cell 22 $((col - 1)) "$cap")"
e2e_keys x
e2e_expect_rc "the coloured prompt ends on a key" 0

# Bright white on black (the default prompt's text): the terminal's own
# foreground in bold on its own background, blanks alike.
e2e_start "e2e_exec kliv /P"
e2e_wait_for 'Press Any Key'
cap=$(e2e_capture_e)
row=$(e2e_row 0 "$(e2e_capture)")
col=${row%%Press Any Key*}
col=${#col}
e2e_expect_eq "the default prompt's letters" "P|39|49|0" "$(e2e_cell 0 "$col" "$cap")"
e2e_expect_eq "the default prompt's blanks" " |39|49|0" "$(e2e_cell 0 $((col + 5)) "$cap")"
e2e_keys x
e2e_expect_rc "the default prompt ends on a key" 0

# --- the cursor's style --------------------------------------------------------------------------------
# The bytes the programs send, recorded by tmux from before the start.
for term in xterm-256color linux; do
    for cmd in kliv minipause 'kliv /P' 'kliv /K??'; do
        what="TERM=$term $cmd"
        e2e_start "while [ ! -e \"\$E2E_WORK/go\" ]; do sleep 0.05; done; TERM=$term e2e_exec $cmd"
        bytes="$E2E_WORK/bytes"
        e2e_tmux pipe-pane -o -t "$E2E_SESSION" "cat >> '$bytes'"
        touch "$E2E_WORK/go"
        e2e_wait_raw
        e2e_wait_file "$bytes"
        e2e_keys Enter
        e2e_wait_rc > /dev/null
        e2e_tmux pipe-pane -t "$E2E_SESSION"
        e2e_expect_eq "$what: no cursor-style sequence" 0 "$(grep -c $'\033\\[[0-9]* q' "$bytes")"
        e2e_expect_tty_restored "$what"
    done
done

# --- adscreen on a monochrome display and on a plain-ASCII terminal --------------------------------------
e2e_start "NO_COLOR=1 adscreen"
e2e_wait_for 'press any key'
cap=$(e2e_capture_e)
row=$(e2e_row 4)
e2e_expect_eq "NO_COLOR: adscreen shows its board name" "▄▄▄▄▄▄│    The Vornach BBS    │" "${row:0:31}"
e2e_expect_eq "NO_COLOR: no colours" "" "$(printf '%s' "$cap" | grep -oE $'\033\\[[0-9;]*(3[0-7]|4[0-7]|9[0-7])[;m]' | head -1)"
e2e_keys z
e2e_expect_rc "NO_COLOR: adscreen ends with 21" 21

e2e_start "LANG=C LC_ALL=C adscreen"
e2e_wait_for 'press any key'
screen=$(e2e_capture)
e2e_expect_eq "LANG=C: the board's box in + - |" "+-----------------------+|    The Vornach BBS    |" \
    "$(e2e_row 3 "$screen" | cut -c7-31)$(e2e_row 4 "$screen" | cut -c7-31)"
e2e_expect_eq "LANG=C: no glyph is lost as ?" "" "$(printf '%s\n' "$screen" | grep -F '?')"
e2e_keys z
e2e_expect_rc "LANG=C: adscreen ends with 21" 21

# --- UTF-8 from the system ------------------------------------------------------------------------------------
mkdir -p "$E2E_ROOT/café"
e2e_start "cd '$E2E_ROOT/café'; FOO=crème kliv /P 'Un \$%foo% au café in \$P'"
e2e_wait_for 'Un crème au café in C:'
e2e_expect_screen "UTF-8 argument, variable and folder name" "café\\"
e2e_keys x
e2e_expect_rc "the UTF-8 prompt ends on a key" 0

e2e_finish
