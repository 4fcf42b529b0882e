#!/bin/bash
# Every terminal size gets a whole picture: at 132x43, 60x20 and 40x12 the
# full-screen programs (adscreen, the help menu and a topic, the colour chart,
# the version screen) cover the whole terminal over earlier output, a larger
# screen shows the 25x80 picture in its middle, a smaller one shows it cut
# with the key to press in view, and each ends as it does at 80x25. Then the
# colours a light theme sees: nothing is drawn on explicit black, and what is
# left after the end is in the terminal's own colours.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

hlp="$E2E_BUILD/KLIV.HLP"
trim() { sed 's/ *$//'; }
# Earlier output that fills every row of the largest size.
fill="seq -f 'old%0100g' 1 50"

# no_sgr_with PATTERN CAPTURE_E: no SGR sequence of the capture has a
# parameter matching PATTERN (an extended regex of one parameter).
no_sgr_with() {
    ! printf '%s\n' "$2" | grep -qE $'\033''\[([0-9]*;)*('"$1"')(;[0-9]*)*m'
}

for size in 132x43 60x20 40x12; do
    W=${size%x*} H=${size#*x}
    down=$(((H - 25) / 2)) across=$(((W - 80) / 2))
    [ $down -lt 0 ] && down=0
    [ $across -lt 0 ] && across=0

    # --- adscreen ---------------------------------------------------------------
    e2e_start -x "$W" -y "$H" "$fill; adscreen"
    e2e_wait_for 'press any key'
    screen=$(e2e_capture)
    e2e_expect_eq "$size adscreen: nothing of the earlier output shows" "" "$(printf '%s\n' "$screen" | grep -F old)"
    if [ "$W" -ge 80 ]; then
        e2e_expect_eq "$size adscreen: the image in the middle" "▄▄▄▄▄▄│    The Vornach BBS    │" \
            "$(row=$(e2e_row $((4 + down)) "$screen"); echo "${row:across:31}")"
        e2e_expect_eq "$size adscreen: blank beside the image" "" "$(row=$(e2e_row $((4 + down)) "$screen"); echo "${row:0:across}" | tr -d ' ')"
    fi
    e2e_keys z
    e2e_expect_rc "$size adscreen: a key ends it with 21" 21
    e2e_expect_tty_restored "$size adscreen"

    # --- the help menu, a topic, back, X ------------------------------------------
    e2e_new_work
    cp "$hlp" "$E2E_CWD/KLIV.HLP"
    e2e_start -w -x "$W" -y "$H" "$fill; e2e_exec kliv '/?'"
    e2e_wait_for 'X...Abort Help'
    screen=$(e2e_capture)
    e2e_expect_eq "$size help menu: nothing of the earlier output shows" "" "$(printf '%s\n' "$screen" | grep -F old)"
    if [ "$W" -ge 60 ]; then
        e2e_expect_eq "$size help menu: its whole frame" "╒ ╗ └ ╜" \
            "$(printf '%s\n' "$screen" | grep -oE '[╒╗└╜]' | paste -sd ' ' -)"
    fi
    if [ "$W" -ge 80 ]; then
        e2e_expect_eq "$size help menu: the title in the middle" "KLIV On-Line Help" \
            "$(row=$(e2e_row $((6 + down)) "$screen"); echo "${row:31 + across:17}")"
    fi
    e2e_keys b
    e2e_wait_for 'Esc'
    e2e_expect "$size help topic: the menu is covered" test -z "$(e2e_capture | grep -F 'Choose Topic')"
    e2e_keys PgDn Escape
    e2e_wait_for 'Choose Topic'
    e2e_keys x
    e2e_expect_rc "$size help: X ends it with 0" 0
    e2e_expect_tty_restored "$size help"

    # --- the colour chart, page by page ------------------------------------------
    e2e_start -x "$W" -y "$H" "$fill; e2e_exec kliv '/C?'"
    e2e_wait_for 'EXIT'
    pages=0 clash=0 last=0
    for _ in $(seq 1 60); do
        screen=$(e2e_capture)
        pages=$((pages + 1))
        # The footer has a row of its own on every page.
        printf '%s\n' "$screen" | grep -E 'EXIT|folks' | grep -qF '/C' && clash=1
        printf '%s\n' "$screen" | grep -qF '/C254 =This Color' && last=1
        printf '%s\n' "$screen" | grep -qF "That's all folks!" && break
        e2e_keys Space
        e2e_capture_changed "$screen" > /dev/null
    done
    e2e_expect "$size colour chart: the footer never lands on the list" test $clash = 0
    e2e_expect_screen "$size colour chart: the last page ends it" "That's all folks!"
    e2e_expect "$size colour chart: the last attribute is listed, label and all" test $last = 1
    e2e_expect_rc "$size colour chart: ends with 0" 0
    e2e_expect_tty_restored "$size colour chart"

    # --- the version screen -----------------------------------------------------
    e2e_start -x "$W" -y "$H" "$fill; kliv /V"
    e2e_expect_rc "$size version screen: ends with 0" 0
    screen=$(e2e_capture)
    e2e_expect_eq "$size version screen: nothing of the earlier output shows" "" "$(printf '%s\n' "$screen" | grep -F old)"
    if [ "$W" -ge 80 ]; then
        e2e_expect_eq "$size version screen: window 1 in the middle" "K L I V" \
            "$(row=$(e2e_row $((2 + down)) "$screen"); echo "${row:17 + across:7}")"
    fi
done

# --- a light theme's view: colours by capture -e ----------------------------------------
# The PC's black is the terminal's own background everywhere: no SGR 40 in
# adscreen's image, the default prompt, the colour chart or minipause; white
# letters are the terminal's own foreground in bold (no 97 on black).
for cmd in adscreen "e2e_exec kliv" "e2e_exec kliv '/C?'" "minipause"; do
    e2e_start "$fill; $cmd"
    case $cmd in
        adscreen) e2e_wait_for 'press any key' ;;
        *"C?'") e2e_wait_for 'EXIT' ;;
        *) e2e_wait_for 'Press' ;;
    esac
    cap=$(e2e_capture_e)
    e2e_expect "light theme, $cmd: nothing on explicit black" no_sgr_with 40 "$cap"
    case $cmd in
        *"C?'") ;;  # the chart shows white on blue and on green too
        *) e2e_expect "light theme, $cmd: no explicit white letters" no_sgr_with 97 "$cap" ;;
    esac
    e2e_keys Escape
    e2e_wait_rc > /dev/null
    cap=$(e2e_capture_e)
    case $cmd in
        *kliv | minipause)
            # (A blank keeps no colour; bold on a blank shows nothing.)
            e2e_expect "light theme, $cmd: what is left is in the terminal's own colours" \
                no_sgr_with '[349][0-7]|10[0-7]|7' "$cap"
            ;;
    esac
done

e2e_finish
