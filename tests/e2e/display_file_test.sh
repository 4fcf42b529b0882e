#!/bin/bash
# A display file (/F) in UTF-8 in a real terminal: every character takes one
# cell of the field, a blank for one from outside ASCII, as a byte from 80h
# up is; the words keep their length as they scroll.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_new_work
printf 'Première fête à Zürich – 日本 ' > "$E2E_CWD/SHOW.TXT"
e2e_start -w "e2e_exec kliv /FSHOW.TXT"
e2e_wait_for 'Premi re f te   Z rich      '
e2e_expect "the field shows one blank a character" \
    test -n "$(e2e_capture | grep -F 'Premi re f te   Z rich      ')"
e2e_expect "no character shows as two blanks" \
    test -z "$(e2e_capture | grep -F 'Premi  re')"
e2e_keys q
e2e_expect_rc "a key ends the wait" 0
e2e_expect_tty_restored "display file"

e2e_finish
