#!/bin/bash
# A help library of a million directory entries in a real terminal: the
# topic opens as soon as a library of three does, closes back to the menu,
# and X ends the help.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

hlp="$E2E_BUILD/KLIV.HLP"
if [ ! -s "$hlp" ] || ! command -v perl > /dev/null 2>&1; then
    e2e_fail "needs the build's KLIV.HLP ($hlp) and perl"
    e2e_finish
    exit
fi

e2e_new_work
perl "$(dirname "$0")/long_library.pl" "$hlp" "$E2E_CWD/KLIV.HLP" 1000000 ||
    e2e_fail "long_library.pl"
e2e_start -w "e2e_exec kliv '/?'"
e2e_wait_for 'Choose Topic'
e2e_keys a
e2e_wait_for 'Esc: back to the menu'
e2e_keys Escape
e2e_wait_for 'Choose Topic'
# The directory stays in memory: the next topic opens as the first did.
e2e_keys c
e2e_wait_for 'Esc: back to the menu'
e2e_keys Escape
e2e_wait_for 'Choose Topic'
e2e_keys x
e2e_expect_rc "a million entries: X ends the help with 0" 0
e2e_expect_tty_restored "a million entries"

e2e_finish
