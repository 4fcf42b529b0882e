#!/bin/bash
# Keys typed into a real terminal reach kliv as the PC's keyboard gives them:
# the key-code help (kliv '/K??') reports each key's codes, one result line a
# code, and Enter ends it.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_start "kliv '/K??'"
e2e_wait_row 0 '^ {8}Press the key, I will tell you the return code \(Return to exit\)'

# KEY (tmux key name, or t:TEXT typed literally) | the results it gives: CHAR=CODE, comma-separated;
# an extended key first 0 (shown as a blank) and then its scan code. Each key
# waits for its results before the next is sent, so Esc stands alone.
row=0
while IFS='|' read -r key results; do
    if [ "${key:0:2}" = t: ]; then e2e_text "${key:2}"; else e2e_keys "$key"; fi
    IFS=',' read -r -a codes <<< "$results"
    first=$row
    e2e_wait_row $((row + ${#codes[@]})) '^ {8}Press the key'
    screen=$(e2e_capture)
    for c in "${codes[@]}"; do
        want="                       You pressed [${c%=*}], the return is ${c#*=}"
        e2e_expect_eq "key $key: row $row" "$want" "$(e2e_row "$row" "$screen" | sed 's/ *$//')"
        row=$((row + 1))
    done
    e2e_expect_match "key $key: the prompt moves below its results" '^ {8}Press the key' "$(e2e_row "$row" "$screen")"
    [ "$first" = "$row" ] && e2e_fail "key $key gave no result line"
done << 'EOF'
F1| =0,;=59
Up| =0,H=72
Escape|←=27
y|Y=89
Y|Y=89
t:é|é=130
t:ä|ä=132
M-x| =0,-=45
C-Right| =0,T=84
PPage| =0,I=73
Tab|○=9
F10| =0,D=68
EOF

# At the bottom each key scrolls the screen up a line (the terminal's own
# scrolling, earlier results moving with it) and the prompt stays on row 24.
before=$(e2e_capture)
n=10
for i in $(seq 1 $n); do
    prev=$(e2e_capture)
    e2e_keys z
    e2e_capture_changed "$prev" 3 > /dev/null
done
e2e_wait_row 24 '^ {8}Press the key'
screen=$(e2e_capture)
scrolled=$((row + n - 24))
e2e_expect_eq "at the bottom the last result is on row 23" \
    "                       You pressed [Z], the return is 90" "$(e2e_row 23 "$screen" | sed 's/ *$//')"
e2e_expect_eq "the earlier results scrolled up $scrolled rows" "$(e2e_row "$scrolled" "$before")" "$(e2e_row 0 "$screen")"
row=24

e2e_keys Enter
e2e_expect_rc "Enter ends the key-code help with 0" 0
# The row below the last prompt, which is the last row itself here: the
# terminal scrolls one line, so the script's next output does not land on it.
e2e_expect_eq "the cursor below the last prompt, on a line of its own" "0 24" "$(e2e_cursor)"
e2e_expect_match "the last prompt stays" '^ {8}Press the key' "$(e2e_row $((row - 1)))"
e2e_expect_tty_restored "key-code help"

# Away from the bottom, Enter leaves the cursor on the row below the prompt.
e2e_start "kliv '/K??'"
e2e_wait_row 0 '^ {8}Press the key'
e2e_keys y
e2e_wait_row 1 '^ {8}Press the key'
e2e_keys Enter
e2e_expect_rc "one key, then Enter" 0
e2e_expect_eq "the cursor on the row below the prompt" "0 2" "$(e2e_cursor)"

e2e_finish
