#!/bin/bash
# kliv's bash completion, as the build writes it from the option table, in an
# interactive bash in a real terminal: Tab completes a long option, a file
# after --file, and nothing once "--" has begun the text. Each case types "@"
# after the Tab, so its line is read once bash has taken the Tab.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"
completion=${KLIV_E2E_COMPLETIONS:?the folder of the built completions (ctest sets it)}/kliv
[ -s "$completion" ] || { echo "$E2E_NAME: $completion is missing; build it first" >&2; exit 2; }

e2e_shell
: > "$E2E_CWD/notes.txt"
e2e_type "source '$completion'; echo sourced"
e2e_wait_for sourced

# typed | the line after Tab and "@"
cases=(
    "kliv --ti|kliv --timeout @"
    "kliv --file no|kliv --file notes.txt @"
    "kliv --dos|kliv --dos-pause @"
    "kliv -- --ti|kliv -- --ti@"
)
for c in "${cases[@]}"; do
    typed=${c%%|*} want=${c#*|}
    e2e_text "$typed"
    e2e_keys Tab
    e2e_text "@"
    if e2e_wait_for "\$ $want"; then
        e2e_ok "completion: '$typed<Tab>' gives '$want'"
    fi
    # The line is cleared for the next case.
    e2e_keys C-u
    e2e_wait_gone "@" || break
done

# Every long option of --help is offered after "--".
e2e_type "COMP_WORDS=(kliv --); COMP_CWORD=1; _kliv; printf '%s\\n' \"\${COMPREPLY[@]}\" > offered; echo listed"
e2e_wait_for listed
e2e_expect_eq "completion: every option of --help is offered" \
    "$(grep -o -- '--[a-z][a-z-]*' <("$E2E_BUILD/kliv" --help) | sort -u)" \
    "$(sort -u "$E2E_CWD/offered")"

e2e_finish
