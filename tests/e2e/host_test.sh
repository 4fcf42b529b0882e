#!/bin/bash
# The terminal host in a real terminal: earlier output survives the prompt,
# the script's next output starts on the prompt's line, minipause animates on
# the cursor's fresh line and blanks it, adscreen shows its image in colour.
# Each at 80 x 25 and at a wider, taller size.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# repeat N CHAR
repeat() {
    local s
    printf -v s '%*s' "$1" ''
    printf '%s' "${s// /$2}"
}

for size in 80x25 132x43; do
    W=${size%x*} H=${size#*x}
    at="${W}x${H}"

    # --- three long lines, then kliv, then the script's next output ---------
    long=$(repeat $((W + 20)) x)
    e2e_start -x "$W" -y "$H" "for i in 1 2 3; do echo \"line\$i-$long\"; done; kliv; echo \"next \$?\""
    # The prompt field is 34 cells wide, centred: 4 dots, 26 for the text, 4 dots.
    field=$((W / 2 - 17))
    e2e_wait_row 6 "^ {$field}\\.{4}.{26}\\.{4} *\$"
    screen=$(e2e_capture)
    ok=1
    for i in 1 2 3; do
        full="line$i-$long"
        [ "$(e2e_row $((2 * i - 2)) "$screen")" = "${full:0:W}" ] || ok=0
        [ "$(e2e_row $((2 * i - 1)) "$screen" | sed 's/ *$//')" = "${full:W}" ] || ok=0
    done
    e2e_expect "$at: the three wrapped lines stay intact under the prompt" test $ok = 1
    e2e_expect_eq "$at: cursor hidden while kliv waits" 0 "$(e2e_pane '#{cursor_flag}')"
    e2e_keys x
    e2e_expect_rc "$at: the script ends" 0
    screen=$(e2e_capture)
    e2e_expect_eq "$at: 'echo next' starts on kliv's prompt line" "next 0" "$(e2e_row 6 "$screen" | sed 's/ *$//')"
    e2e_expect_eq "$at: nothing of the prompt is left below" "" "$(e2e_row 7 "$screen" | tr -d ' ')"
    e2e_expect_eq "$at: the lines above are still intact" "${long:0:W-6}" "$(e2e_row 4 "$screen" | cut -c7-)"
    e2e_expect_tty_restored "$at: kliv"

    # --- kliv at the bottom: the terminal scrolls, the earlier lines with it --
    # H - 1 lines leave the cursor on the last row; the fresh line becomes the
    # third row from the bottom, so everything moves up two rows.
    e2e_start -x "$W" -y "$H" "for i in \$(seq 1 $((H - 1))); do echo L\$i; done; kliv; echo \"next \$?\""
    e2e_wait_row $((H - 3)) '\.{4}'
    screen=$(e2e_capture)
    e2e_expect_eq "$at: the last line printed stands right above the prompt" "L$((H - 1))" "$(e2e_row $((H - 4)) "$screen" | sed 's/ *$//')"
    e2e_expect_eq "$at: the top line scrolled up with the rest" "L3" "$(e2e_row 0 "$screen" | sed 's/ *$//')"
    e2e_keys Enter
    e2e_expect_rc "$at: kliv at the bottom ends" 0
    e2e_expect_eq "$at: 'echo next' on the prompt's line at the bottom" "next 0" "$(e2e_row $((H - 3)) | sed 's/ *$//')"

    # --- minipause ------------------------------------------------------------
    e2e_start -x "$W" -y "$H" "printf 'one\ntwo\n'; minipause '  Hello there  '"
    text='Hello there'
    col=$((W / 2 - ${#text} / 2))
    lead=$((col - 4))
    # The dots row is drawn first, then the text types in from the right.
    e2e_wait_row 2 "^ {$lead}\\.{4}"
    e2e_expect "$at: minipause animates (its row changes)" e2e_row_changes 2
    e2e_wait_row 2 "^ {$lead}\\.{4}$text\\.{4} *\$"
    e2e_expect_eq "$at: cursor hidden while minipause waits" 0 "$(e2e_pane '#{cursor_flag}')"
    e2e_expect_eq "$at: the lines above minipause stay" "one|two" "$(e2e_row 0 | sed 's/ *$//')|$(e2e_row 1 | sed 's/ *$//')"
    e2e_keys q
    e2e_expect_rc "$at: a key ends minipause with 0" 0
    e2e_expect_eq "$at: minipause's row is blanked" "" "$(e2e_row 2 | tr -d ' ')"
    e2e_expect_tty_restored "$at: minipause"

    # --- adscreen ---------------------------------------------------------------
    # The image in the middle of a larger screen, on the terminal's own
    # background (the PC's black), its white in the terminal's own foreground.
    e2e_start -x "$W" -y "$H" "adscreen"
    e2e_wait_for 'press any key'
    cap=$(e2e_capture_e)
    down=$(((H - 25) / 2)) across=$(((W - 80) / 2))
    # CHAR|FG|BG|BLINK at ROW COL of the image: the half blocks' colour cycle,
    # the boxes' frames and texts, a shadow in the dark form of its row's
    # colour, the blinking characters and the red line at the bottom.
    while read -r r c want what; do
        e2e_expect_eq "$at: adscreen $what ($r,$c)" "$want" "$(e2e_cell $((r + down)) $((c + across)) "$cap")"
    done << 'EOF'
0 0 ▄|95|49|0 light-magenta half block, row 0
1 0 ▄|39|49|0 white half block, row 1
2 40 ▄|94|49|0 light-blue half block, row 2
3 6 ┌|39|49|0 box 1 frame, white
4 11 T|93|49|0 board name, yellow
3 41 ┌|92|49|0 box 2 frame, light green
4 31 ▄|32|49|0 shadow of box 1, dark green
14 51 ≡|94|49|1 blinking mark, light blue
15 42 F|91|49|0 FULL ACCESS, light red
22 31 p|31|49|0 press any key, red
EOF
    row=$(e2e_row $((4 + down)) "$(e2e_capture)")
    e2e_expect_eq "$at: adscreen row 4 text" "▄▄▄▄▄▄│    The Vornach BBS    │" "${row:across:31}"
    e2e_keys z
    e2e_expect_rc "$at: a key ends adscreen with 21" 21
    screen=$(e2e_capture)
    e2e_expect_eq "$at: adscreen clears the screen and says farewell" "||The Vornach Awaits|" \
        "$(for r in 0 1 2 3; do e2e_row "$r" "$screen" | sed 's/ *$//'; done | paste -sd '|' -)"
    e2e_expect_eq "$at: no half block is left" "" "$(printf '%s\n' "$screen" | grep -F '▄')"
    e2e_expect_tty_restored "$at: adscreen"
done

# --- the terminal changes size while kliv waits ----------------------------------------
# The program keeps its screen; what was drawn is drawn again where it fits.
e2e_start "echo hi; kliv"
e2e_wait_row 1 '\.{4}'
for size in 60x20 100x30; do
    e2e_tmux resize-window -t "$E2E_SESSION" -x "${size%x*}" -y "${size#*x}"
    e2e_wait_row 1 '^ {23}\.{4}'
    e2e_expect "resized to $size: the prompt goes on scrolling" e2e_row_changes 1
    e2e_expect_eq "resized to $size: the line above stays" "hi" "$(e2e_row 0 | sed 's/ *$//')"
done
e2e_keys x
e2e_expect_rc "after the resizes a key ends kliv with 0" 0
e2e_expect_tty_restored "after the resizes"

e2e_finish
