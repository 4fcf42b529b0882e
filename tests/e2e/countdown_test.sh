#!/bin/bash
# A timed question on a real terminal: the countdown ($R) is shown and counts
# down second by second in place (standing and scrolling), Enter takes the
# --default, Esc listed as [Esc] ends with 27, and --print names the answer.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# --- standing: the digits change, nothing else of the row does ----------------
e2e_start "printf 'Earlier output\n'; kliv --static --timeout=40 --keys=YN --default=N -- 'Delete? (y/N) - no in \$R s'"
row='^ *\.*Delete\? \(y/N\) - no in [0-9]+ s\.* *$'
e2e_expect_countdown_moves "standing" "$row"
e2e_expect_eq "standing: earlier output stays" "Earlier output" "$(e2e_row 0 | sed 's/ *$//')"
# Enter is the default's answer.
e2e_keys Enter
e2e_expect_rc "standing: Enter answers the default N" 78
e2e_expect_tty_restored "standing countdown"

# --- below ten the width stays: a blank in front of the digit -----------------
e2e_start "kliv --static --timeout=11 -- '[\$R|\$r]'"
if e2e_wait_match '\[ [1-9]\|0:0[1-9]\]' > /dev/null; then
    e2e_ok "standing: one digit keeps the width of two"
else
    e2e_fail "standing: one digit keeps the width of two"
fi
e2e_expect_rc "standing: the time-out ends it with 1" 1
e2e_expect_tty_restored "short countdown"

# --- scrolling: the value changes while the text is in the field --------------
e2e_start "kliv --timeout=60 --keys='YN[Esc]' -- 'Esc gives 27, \$R s left'"
text='Esc gives 27, [0-9]+ s left'
if seen=$(e2e_wait_match "$text") && now=$(e2e_wait_match "$text" "$seen"); then
    e2e_ok "scrolling: the countdown changes in view ([$seen], then [$now])"
else
    e2e_fail "scrolling: the countdown changes in view"
fi
# Keys outside the list, Enter included (no default), change nothing; Esc answers.
e2e_keys x Enter
e2e_keys Escape
e2e_expect_rc "scrolling: Esc in the list ends with 27" 27
e2e_expect_tty_restored "scrolling countdown"

# --- the answer for the script ------------------------------------------------
e2e_start "ans=\$(kliv --print --keys='YN[Esc]' --timeout=40 --default=Y -- 'Go on? \$R'); echo \"ans=[\$ans] rc=\$?\""
e2e_wait_for "Go on? 3"
e2e_keys Enter
e2e_wait_for "ans=[Y] rc=0"
e2e_ok "--print: Enter answers the default, printed as Y"
e2e_start "ans=\$(kliv --print --keys='YN[Esc]' --timeout=40 --default=Y -- 'Go on? \$R'); echo \"ans=[\$ans] rc=\$?\""
e2e_wait_for "Go on? 3"
e2e_keys Escape
e2e_wait_for "ans=[Esc] rc=0"
e2e_ok "--print: Esc printed by its name"

e2e_finish
