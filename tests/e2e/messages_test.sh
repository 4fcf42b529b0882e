#!/bin/bash
# What kliv says and leaves in a real terminal: a usage error quotes what was
# typed with its control bytes escaped (on a terminal and in a file); a range
# warning names the long option as typed and leaves nothing on the screen
# once the program has ended; --print writes its line for every ending and
# says so, with an exit code of its own, when the line cannot be written.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# --- usage errors: no control byte reaches the terminal -------------------------------------
# OSC 52 (a clipboard write), a colour CSI and an 8-bit CSI in the mistyped options.
e2e_start "kliv \$'--x\\e]52;c;SGVsbG8\\a' 2> err1; kliv \$'--y\\x9b31mRED' 2>> err1; kliv \$'--z\\e[31mRED'; echo all-done"
e2e_wait_for all-done
e2e_expect_eq "an OSC and an 8-bit CSI in a file: escaped" \
    "kliv: unknown option '--x\\e]52;c;SGVsbG8\\a' (try 'kliv --help')|kliv: unknown option '--y\\x9b31mRED' (try 'kliv --help')" \
    "$(paste -sd '|' "$E2E_CWD/err1")"
e2e_expect "the file holds no control byte but line ends" \
    test "$(LC_ALL=C tr -d '\n -~' < "$E2E_CWD/err1" | wc -c)" -eq 0
e2e_expect_screen "on the terminal the CSI shows as text" "kliv: unknown option '--z\\e[31mRED'"
e2e_expect_eq "and does not colour the terminal" "R|39|49|0" \
    "$(e2e_cell "$(e2e_capture | grep -n -- '--z' | head -1 | cut -d: -f1 | awk '{print $1 - 1}')" 31)"

# --- more arguments than are kept: refused, not cut (the cut-off --timeout made it hang) -----
e2e_start "kliv \$(printf -- '--print %.0s' {1..128}) --timeout=1 hi 2> err2; echo \"rc=\$?\"; echo all-done"
e2e_wait_for all-done
e2e_expect_screen "130 arguments: a usage error" "rc=2"
e2e_expect_eq "which says how many are allowed" \
    "kliv: 130 arguments; at most 128 are allowed (try 'kliv --help')" "$(cat "$E2E_CWD/err2")"

# --- a range warning: named as typed, gone when the program ends ------------------------------
e2e_start "seq 1 5; kliv --colour=300 --timeout=1 -- x; echo \"next-line \$?\""
e2e_wait_for "--colour=300 is out of range: expected 0-255 or -1"
e2e_wait_for next-line
e2e_expect_screen "the wait ends by its time-out" "next-line 1"
no_warning_left() { ! e2e_capture | grep -q 'out of range'; }
e2e_expect "nothing of the warning is left on the screen" no_warning_left
e2e_expect_eq "the earlier output stays as it was" "1|2|3|4|5" \
    "$(e2e_capture | grep -E '^[1-5] *$' | sed 's/ *$//' | paste -sd '|' -)"

# With no terminal the warning is one line on standard error, the number as typed.
e2e_start "setsid -w kliv --timeout 99999 --message < /dev/null 2> warn; echo all-done"
e2e_wait_for all-done
e2e_expect_eq "no terminal: the warning names the option as typed" \
    "kliv: --timeout=99999 is out of range: expected 0-43200 seconds" "$(cat "$E2E_CWD/warn")"

# --- --print: the line for every ending -------------------------------------------------------
e2e_start "printf q | setsid -w kliv --print --keys=YN -- Go > ans; echo \"rc=\$? \$(od -An -c ans | tr -d ' ')\"; echo all-done"
e2e_wait_for all-done
e2e_expect_screen "the end of input with a key list: the empty line, 0" 'rc=0 \n'

e2e_start "kliv --print --keys=YN -- Go > ans; echo \"rc=\$? \$(od -An -c ans | tr -d ' ')\"; echo all-done"
e2e_wait_row 0 'Go'
e2e_keys C-c
e2e_wait_for all-done
e2e_expect_screen "Ctrl-C: the empty line and 200" 'rc=200 \n'

for out in '> /dev/full' '>&-'; do
    e2e_start "kliv --print --keys=YN -- Go $out 2> err; echo \"rc=\$?\"; echo all-done"
    e2e_wait_row 0 'Go'
    e2e_keys y
    e2e_wait_for all-done
    e2e_expect_screen "an answer not written ($out): exit code 4" "rc=4"
    e2e_expect_eq "and one line on standard error ($out)" \
        "kliv: the answer could not be written to standard output" "$(cat "$E2E_CWD/err")"
done

e2e_finish
