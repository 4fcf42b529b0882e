#!/bin/bash
# kliv from shell scripts in a real terminal: long options and "--", the
# answer on standard output with --print and --default, a set -e script that
# runs to its end, a file given by its Unix path, --help and --version as
# text with and without a terminal, usage errors, and messages on standard
# error when there is no terminal.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"
# The project's version, which ctest passes in.
: "${KLIV_E2E_VERSION:?the project version (ctest sets it)}"

# The answers read through $(...) or a file hold only the answer line when
# the terminal host keeps its console writes (the blanks that erase the
# echoed line) out of a redirected standard output. Where a build still
# lets them in, those checks are reported as skipped, not passed.
e2e_start "kliv --message -- probe > probe.out; echo probed"
e2e_wait_for probed
if [ -s "$E2E_CWD/probe.out" ]; then
    stdout_clean=0
    echo "skip $E2E_NAME: answers in \$(...): console writes still reach a redirected standard output"
else
    stdout_clean=1
fi
# answer_check DESCRIPTION EXPECTED ACTUAL: an exact check of an answer read
# through a redirection.
answer_check() {
    if [ "$stdout_clean" = 1 ]; then
        e2e_expect_eq "$@"
    else
        echo "skip $E2E_NAME: $1"
    fi
}
# row_with TEXT: the last screen row that holds TEXT, trailing blanks cut.
row_with() { printf '%s\n' "$(e2e_capture)" | grep -F -- "$1" | sed 's/ *$//' | tail -n 1; }

# --- --keys --timeout --default --print: the question shows, N is printed -----------
# (Three seconds: the text takes a second and a half to scroll in whole.)
e2e_start "ans=\$(kliv --keys=YN --timeout=3 --default=N --print -- 'Delete (Y/N)?'); echo \"rc=\$? ans=[\$ans]\""
e2e_wait_for 'Delete (Y/N)?'
e2e_expect_rc "--default answers the time-out" 0
e2e_wait_for 'rc=0 ans=['
answer_check "--print prints the default" "rc=0 ans=[N]" "$(row_with 'rc=0 ans=[')"
e2e_expect_tty_restored "--print"

# A key of the list is the answer; letters as capitals.
e2e_start "ans=\$(kliv --print --keys=yn -- 'Go on (y/n)?'); echo \"rc=\$? ans=[\$ans]\""
e2e_wait_for 'Go on (y/n)?'
e2e_keys x y
e2e_wait_for 'rc=0 ans=['
answer_check "--print prints the key as a capital" "rc=0 ans=[Y]" "$(row_with 'rc=0 ans=[')"

# On the terminal itself the answer stays on the prompt's line, the script's
# next output below it.
e2e_start "seq 3; kliv --print --keys=YN -- 'Q (Y/N)?'; echo next"
e2e_wait_for 'Q (Y/N)?'
e2e_keys n
e2e_expect_rc "--print to the terminal ends with 0" 0
screen=$(e2e_capture)
e2e_expect_eq "--print to the terminal: the answer, then the next output" "1|2|3|N|next" \
    "$(printf '%s\n' "$screen" | sed 's/ *$//' | grep -v '^$' | paste -sd '|' -)"

# --- set -e with --print runs to its end ---------------------------------------------
e2e_new_work
cat > "$E2E_CWD/ask.sh" << 'EOF'
set -e
ans=$(kliv --print --keys=YN --timeout=1 --default=N -- 'Delete the old logs (Y/N)?')
echo "first answer $ans"
ans=$(kliv --print --keys=YN -- 'Really (Y/N)?')
echo "second answer $ans"
rc=0; kliv --keys=YN --timeout=1 -- 'No default (Y/N)?' || rc=$?
echo "third code $rc"
echo "end of script"
EOF
e2e_start -w "sh ask.sh"
e2e_wait_for 'first answer'
e2e_wait_for 'Really (Y/N)?'
e2e_keys y
e2e_wait_for 'end of script'
e2e_expect_rc "set -e script ends with 0" 0
screen=$(e2e_capture)
answer_check "set -e script: every step" "first answer N|second answer Y|third code 1|end of script" \
    "$(printf '%s\n' "$screen" | grep -E '^(first|second|third|end)' | sed 's/ *$//' | paste -sd '|' -)"

# --- a file by its absolute Unix path scrolls ----------------------------------------
e2e_new_work
mkdir -p "$E2E_CWD/my notes"
echo "NOTES-FROM-A-UNIX-PATH" > "$E2E_CWD/my notes/notes.txt"
e2e_start -w "kliv --file='$E2E_CWD/my notes/notes.txt'"
e2e_wait_for 'NOTES-FROM'
e2e_keys Enter
e2e_expect_rc "kliv --file=/abs/path ends at a key" 0

# --- text after -- is literal: slashes, /tmp, no switches ----------------------------
e2e_start "kliv --static --timeout=5 -- 'Log is in /tmp/log, Y/N'"
e2e_wait_for 'Log is in /tmp/log, Y/N'
e2e_keys Enter
e2e_expect_rc "kliv -- TEXT ends at a key" 0

# --- --help and --version: text, exit 0, nothing drawn, with or without a terminal ---
for p in kliv minipause adscreen; do
    e2e_start "seq -f 'old%075g' 1 30; $p --help > help.file; echo \"a=\$?\"; $p --help | cat > help.pipe; echo \"b=\$?\"; setsid -w $p --help < /dev/null > help.none 2> err.none; echo \"c=\$?\"; $p --version > version.file; $p --version; echo all-done"
    e2e_expect_rc "$p --help: the script ends" 0
    e2e_wait_for all-done
    screen=$(e2e_capture)
    e2e_expect_eq "$p --help: exit 0 three ways, the version line on the screen, nothing else" \
        "a=0|b=0|c=0|$p $KLIV_E2E_VERSION|all-done" "$(printf '%s\n' "$screen" | grep -v -e '^ *$' -e '^old' | paste -sd '|' -)"
    olds=$(printf '%s\n' "$screen" | grep -c '^old')
    e2e_expect_eq "$p --help: the earlier output above stays intact" \
        "$(seq -f 'old%075g' $((31 - olds)) 30 | paste -sd '|' -)" \
        "$(printf '%s\n' "$screen" | grep '^old' | paste -sd '|' -)"
    e2e_expect_match "$p --help: the usage text" "^Usage: $p" "$(head -1 "$E2E_CWD/help.file")"
    e2e_expect "$p --help: the same text through a pipe" cmp -s "$E2E_CWD/help.file" "$E2E_CWD/help.pipe"
    e2e_expect "$p --help: the same text with no terminal" cmp -s "$E2E_CWD/help.file" "$E2E_CWD/help.none"
    e2e_expect_eq "$p --help: nothing on standard error" "" "$(cat "$E2E_CWD/err.none")"
    e2e_expect_eq "$p --help: no escape sequence in the text" "" "$(grep -c $'\033' "$E2E_CWD/help.file" | grep -v '^0$')"
    e2e_expect_eq "$p --version: one line" "$p $KLIV_E2E_VERSION" "$(cat "$E2E_CWD/version.file")"
    e2e_expect_tty_restored "$p --help"
done

# --- usage errors: one line, exit 2, at once, nothing drawn --------------------------
e2e_start "kliv --timout=3 'Hi'; echo \"rc=\$?\"; kliv --timeout=abc 2> err; echo \"rc=\$?\"; kliv -=- Ready -=- --static; echo \"rc=\$?\""
e2e_wait_for "kliv: unknown option '--timout' (try 'kliv --help')"
# The third command's prompt shows once the second has ended and written its line.
e2e_wait_for '-=- Ready -=-'
e2e_expect_eq "a malformed value: the line on standard error" \
    "kliv: bad value 'abc' for option '--timeout' (try 'kliv --help')" "$(cat "$E2E_WORK/cwd/err" 2>/dev/null)"
e2e_keys Enter
e2e_expect_rc "single dashes stay text" 0
screen=$(e2e_capture)
e2e_expect_eq "usage errors: the lines in order" \
    "kliv: unknown option '--timout' (try 'kliv --help')|rc=2|rc=2|rc=0" \
    "$(printf '%s\n' "$screen" | grep -E '^(kliv:|rc=)' | sed 's/ *$//' | paste -sd '|' -)"

# --- no terminal: the warning on standard error, the default at the end of input ----
e2e_start "setsid -w kliv /T50000 --message < /dev/null 2> warn; echo \"w=\$?\"; printf '' | setsid -w kliv --print --keys=YN --default=Y > ans; echo \"d=\$? \$(cat ans)\"; printf 'xn' | setsid -w kliv --print --keys=YN --default=Y; echo \"e=\$?\"; echo all-done"
e2e_wait_for all-done
e2e_expect_eq "no terminal: the range warning as one line" \
    "kliv: Value for /T is 50000.  This is out of range.  Resetting /T" "$(cat "$E2E_WORK/cwd/warn")"
screen=$(e2e_capture)
answer_check "no terminal: the default at the end of input, a key before it" "w=0|d=0 Y|N|e=0|all-done" \
    "$(printf '%s\n' "$screen" | grep -v '^ *$' | paste -sd '|' -)"

e2e_finish
