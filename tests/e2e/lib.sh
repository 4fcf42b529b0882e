# Shared helpers of the end-to-end tests: the built programs run in tmux, a
# real terminal emulator, on a private tmux server that reads no user config.
#
#   . "$(dirname "$0")/lib.sh"
#   e2e_init "$1"                      # $1: the build folder (kliv, minipause, adscreen);
#                                      # the panes find the three on PATH, without the build folder
#   e2e_start 'minipause Hello'        # a shell command line, run by bash in a fresh pane
#   e2e_wait_for 'Hello'               # screen text, within a time limit
#   e2e_keys x                         # tmux key names (Enter, Escape, F1, C-c ...)
#   rc=$(e2e_wait_rc); e2e_expect_eq 'exit code' 0 "$rc"
#   e2e_expect_tty_restored            # stty -g after == before, cursor shown
#   e2e_end                            # close this session (the next e2e_start opens one)
#   e2e_finish                         # last line of a script: its exit status
#
# Every check prints "ok" or "FAIL" with a description; a failure also prints
# the screen. The script goes on after a failure so one run shows them all.
#
# The command runs in a wrapper script: it records `stty -g` before and after,
# the command's exit status ("rc=N" in $E2E_WORK/rc), then waits quietly so the
# pane stays open for captures. The wrapper traps SIGINT (a trap, not an
# ignore: the command still gets the default action), so it outlives a command
# that a Ctrl-C stops and still reports it. Inside the command, `e2e_exec prog
# args` writes the program's process id to $E2E_WORK/pid and becomes it, for
# tests that signal it (e2e_pid).
#
# e2e_shell starts an interactive bash (prompt "$ ", no rc files) instead, for
# job control (Ctrl-Z, fg); e2e_type sends a line to it.
#
# Reading the screen: e2e_capture / e2e_capture_e (with colours), e2e_row N,
# e2e_cursor, e2e_pane '#{format}', e2e_cell ROW COL ("CHAR|FG|BG|BLINK" from
# capture -e), e2e_wait_row N REGEX, e2e_row_changes N (an animation moves),
# e2e_capture_changed PREVIOUS (the screen after a key took effect),
# e2e_wait_match REGEX [NOT] (a match on screen, e.g. a countdown that moved on),
# e2e_expect_countdown_moves DESCRIPTION REGEX.
# Programs run from e2e_exec can be signalled: e2e_signal TERM.
# A pane's current folder, $E2E_CWD, starts empty; e2e_new_work then
# e2e_start -w lets a test put files there first.

# Characters are counted as the terminal shows them.
export LC_ALL=C.UTF-8 LANG=C.UTF-8

E2E_FAILS=0
E2E_CHECKS=0
E2E_SESSION=
# Seconds any wait for a state may take before it fails: generous, since a
# wait ends as soon as its state is there and a busy machine (a parallel
# build, the sanitizer run) can be slow by many seconds.
E2E_TIMEOUT=${E2E_TIMEOUT:-40}

e2e_init() {
    local build=${1:?usage: e2e_init BUILD_DIR}
    E2E_BUILD=$(cd "$build" && pwd) || exit 2
    E2E_NAME=$(basename "$0" .sh)
    local p
    for p in kliv minipause adscreen; do
        if [ ! -x "$E2E_BUILD/$p" ]; then
            echo "$E2E_NAME: $E2E_BUILD/$p is missing; build it first" >&2
            exit 2
        fi
    done
    if ! command -v tmux > /dev/null 2>&1; then
        echo "$E2E_NAME: tmux is not installed" >&2
        exit 2
    fi
    E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/kliv-e2e.XXXXXX") || exit 2
    E2E_SOCKET="kliv-e2e-$$"
    # The server's socket lives in our own folder; no TMUX of an enclosing
    # session may redirect the commands.
    export TMUX_TMPDIR="$E2E_ROOT"
    unset TMUX TMUX_PANE
    mkdir -p "$E2E_ROOT/bin"
    cat > "$E2E_ROOT/bin/e2e_exec" << 'EOF'
#!/bin/sh
echo $$ > "$E2E_WORK/pid"
exec "$@"
EOF
    chmod +x "$E2E_ROOT/bin/e2e_exec"
    # The programs reach the panes through links, so PATH holds no build
    # folder and no KLIV.HLP that lies there.
    for p in kliv minipause adscreen; do
        ln -s "$E2E_BUILD/$p" "$E2E_ROOT/bin/$p"
    done
    E2E_SEQ=0
    trap e2e_cleanup EXIT
    # One idle session keeps the server up between the tests' sessions, so a
    # new one never meets a server that is just shutting down.
    e2e_tmux new-session -d -s keep -x 80 -y 25 "exec sleep 86400" || {
        echo "$E2E_NAME: tmux cannot start" >&2
        exit 2
    }
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

e2e_cleanup() {
    tmux -L "$E2E_SOCKET" -f /dev/null kill-server > /dev/null 2>&1
    [ -n "$E2E_ROOT" ] && rm -rf "$E2E_ROOT"
}

# tmux on the private server.
e2e_tmux() {
    tmux -L "$E2E_SOCKET" -f /dev/null "$@"
}

# e2e_new_work: a fresh, empty working folder for the next session, also the
# command's current directory; $E2E_WORK names it.
e2e_new_work() {
    E2E_SEQ=$((E2E_SEQ + 1))
    E2E_WORK="$E2E_ROOT/s$E2E_SEQ"
    E2E_CWD="$E2E_WORK/cwd"
    mkdir -p "$E2E_CWD"
}

# The environment every pane gets: the build's programs first on PATH, a known
# terminal type and locale, no colour opt-out, no KLIV options of the caller,
# and a silent speaker (a test that listens records it to a WAV file).
e2e_env_lines() {
    cat << EOF
export E2E_WORK='$E2E_WORK'
export PATH='$E2E_ROOT/bin:'"\$PATH"
export TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8
unset NO_COLOR KLIV TMUX TMUX_PANE
export KLIV_SPEAKER=off
cd '$E2E_CWD' || exit 1
EOF
}

# e2e_start [-x COLS] [-y ROWS] [-w] COMMAND_LINE
#   Opens a session of COLS x ROWS (80 x 25) running COMMAND_LINE under bash in
#   the wrapper. -w: no e2e_new_work (keep the folder e2e_new_work made, e.g.
#   after copying files into $E2E_CWD). The pane starts cleared, the cursor at
#   the top left, unless the command line prints first.
e2e_start() {
    local cols=80 rows=25 keep=0
    while [ $# -gt 1 ]; do
        case $1 in
            -x) cols=$2; shift 2 ;;
            -y) rows=$2; shift 2 ;;
            -w) keep=1; shift ;;
            *) break ;;
        esac
    done
    [ "$keep" = 1 ] || e2e_new_work
    e2e_end
    {
        echo '#!/bin/bash'
        e2e_env_lines
        echo "trap ':' INT"
        echo "stty -g > '$E2E_WORK/stty.before'"
        echo "echo 1 > '$E2E_WORK/started'"
        printf '%s\n' "$1"
        echo "rc=\$?"
        echo "stty -g > '$E2E_WORK/stty.after' 2>/dev/null"
        echo "echo \"rc=\$rc\" > '$E2E_WORK/rc'"
        # Stay, quietly, so the pane can still be read.
        echo "exec sleep 3600"
    } > "$E2E_WORK/run.sh"
    chmod +x "$E2E_WORK/run.sh"
    E2E_SESSION="e$E2E_SEQ"
    e2e_tmux new-session -d -s "$E2E_SESSION" -x "$cols" -y "$rows" \
        "exec bash '$E2E_WORK/run.sh'" || { e2e_fail "tmux new-session"; return 1; }
    e2e_wait_file "$E2E_WORK/started" || e2e_fail "the command never started"
}

# e2e_shell [-x COLS] [-y ROWS]: an interactive bash with the prompt "$ ".
e2e_shell() {
    local cols=80 rows=25
    while [ $# -gt 0 ]; do
        case $1 in
            -x) cols=$2; shift 2 ;;
            -y) rows=$2; shift 2 ;;
            *) break ;;
        esac
    done
    e2e_new_work
    e2e_end
    {
        e2e_env_lines
        echo "PS1='\$ '"
        echo "echo 1 > '$E2E_WORK/started'"
    } > "$E2E_WORK/shellrc"
    E2E_SESSION="e$E2E_SEQ"
    e2e_tmux new-session -d -s "$E2E_SESSION" -x "$cols" -y "$rows" \
        "exec bash --noprofile --rcfile '$E2E_WORK/shellrc' -i" || { e2e_fail "tmux new-session"; return 1; }
    e2e_wait_file "$E2E_WORK/started" || e2e_fail "the shell never started"
    e2e_wait_for '$ ' || return 1
}

# e2e_type TEXT: types TEXT literally and presses Enter.
e2e_type() {
    e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"
    e2e_tmux send-keys -t "$E2E_SESSION" Enter
}

# e2e_end: closes the current session, if any.
e2e_end() {
    if [ -n "$E2E_SESSION" ]; then
        e2e_tmux kill-session -t "$E2E_SESSION" > /dev/null 2>&1
        E2E_SESSION=
    fi
}

# e2e_keys KEY...: tmux key names, each one key press (send-keys syntax).
e2e_keys() {
    e2e_tmux send-keys -t "$E2E_SESSION" "$@"
}

# e2e_text TEXT: types TEXT literally (UTF-8 is sent as it is).
e2e_text() {
    e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"
}

# e2e_capture: the screen as text, one line a row, trailing blanks kept.
e2e_capture() {
    e2e_tmux capture-pane -p -N -t "$E2E_SESSION"
}

# e2e_capture_e: the screen with its colours as escape sequences (-e).
e2e_capture_e() {
    e2e_tmux capture-pane -p -e -N -t "$E2E_SESSION"
}

# e2e_row N [CAPTURE]: row N (0 = top) of the screen, or of a capture made before.
e2e_row() {
    if [ $# -ge 2 ]; then
        printf '%s\n' "$2" | sed -n "$(($1 + 1))p"
    else
        e2e_capture | sed -n "$(($1 + 1))p"
    fi
}

# e2e_pane FORMAT: a tmux format of the pane, e.g. '#{cursor_y}'.
e2e_pane() {
    e2e_tmux display-message -p -t "$E2E_SESSION" "$1"
}

# e2e_cursor: "COL ROW" of the cursor.
e2e_cursor() {
    e2e_pane '#{cursor_x} #{cursor_y}'
}

# e2e_wait_for TEXT [SECONDS]: waits until TEXT (fixed string) is on screen.
e2e_wait_for() {
    local text=$1 limit=${2:-$E2E_TIMEOUT}
    local end=$(($(date +%s) + limit))
    while :; do
        if e2e_capture | grep -qF -- "$text"; then
            return 0
        fi
        if [ "$(date +%s)" -gt "$end" ]; then
            e2e_fail "screen shows \"$text\" within ${limit}s"
            return 1
        fi
        sleep 0.05
    done
}

# e2e_wait_gone TEXT [SECONDS]: waits until TEXT is no longer on screen.
e2e_wait_gone() {
    local text=$1 limit=${2:-$E2E_TIMEOUT}
    local end=$(($(date +%s) + limit))
    while e2e_capture | grep -qF -- "$text"; do
        if [ "$(date +%s)" -gt "$end" ]; then
            e2e_fail "\"$text\" leaves the screen within ${limit}s"
            return 1
        fi
        sleep 0.05
    done
}

# e2e_wait_row N REGEX [SECONDS]: waits until row N matches REGEX (grep -E).
e2e_wait_row() {
    local n=$1 re=$2 limit=${3:-$E2E_TIMEOUT}
    local end=$(($(date +%s) + limit))
    while ! e2e_row "$n" | grep -qE -- "$re"; do
        if [ "$(date +%s)" -gt "$end" ]; then
            e2e_fail "row $n matches /$re/ within ${limit}s"
            return 1
        fi
        sleep 0.05
    done
}

# e2e_wait_match REGEX [NOT [SECONDS]]: waits until the screen holds a match of
# REGEX (grep -E) other than NOT, and prints the first such match.
e2e_wait_match() {
    local re=$1 not=${2-} limit=${3:-$E2E_TIMEOUT} now
    local end=$(($(date +%s) + limit))
    while :; do
        now=$(e2e_capture | grep -m1 -oE -- "$re")
        if [ -n "$now" ] && [ "$now" != "$not" ]; then
            printf '%s\n' "$now"
            return 0
        fi
        if [ "$(date +%s)" -gt "$end" ]; then
            e2e_fail "screen shows /$re/ (other than [$not]) within ${limit}s"
            return 1
        fi
        sleep 0.05
    done
}

# e2e_expect_countdown_moves DESCRIPTION REGEX: a countdown on screen (REGEX
# matches its line) moves on, and only its digits change.
e2e_expect_countdown_moves() {
    local first later
    if first=$(e2e_wait_match "$2") && later=$(e2e_wait_match "$2" "$first"); then
        e2e_expect_eq "$1: only the digits changed ([$first], then [$later])" \
            "$(tr 0-9 '#' <<< "$first")" "$(tr 0-9 '#' <<< "$later")"
    else
        e2e_fail "$1: the countdown moves on"
    fi
}

# e2e_row_changes ROW [SECONDS]: true when row ROW shows something else
# within the time limit than it shows now; an animation that pauses now
# and then still passes.
e2e_row_changes() {
    local first now end=$(($(date +%s) + ${2:-$E2E_TIMEOUT}))
    first=$(e2e_row "$1")
    while [ "$(date +%s)" -le "$end" ]; do
        sleep 0.1
        now=$(e2e_row "$1")
        [ "$now" != "$first" ] && return 0
    done
    return 1
}

# e2e_capture_changed PREVIOUS [SECONDS]: the screen once it differs from
# the capture PREVIOUS (after a key, say), or as it is when the time is up.
e2e_capture_changed() {
    local now end=$(($(date +%s) + ${2:-$E2E_TIMEOUT}))
    while :; do
        now=$(e2e_capture)
        if [ "$now" != "$1" ] || [ "$(date +%s)" -gt "$end" ]; then
            printf '%s\n' "$now"
            return 0
        fi
        sleep 0.05
    done
}

# e2e_wait_file PATH [SECONDS]: waits until PATH exists and is not empty.
e2e_wait_file() {
    local f=$1 limit=${2:-$E2E_TIMEOUT}
    local end=$(($(date +%s) + limit))
    while [ ! -s "$f" ]; do
        [ "$(date +%s)" -gt "$end" ] && return 1
        sleep 0.05
    done
}

# e2e_wait_rc [SECONDS]: waits for the command to end; prints its exit status
# ("none" when it did not end in time).
e2e_wait_rc() {
    local limit=${1:-$E2E_TIMEOUT}
    if e2e_wait_file "$E2E_WORK/rc" "$limit"; then
        sed -n 's/^rc=//p' "$E2E_WORK/rc"
    else
        echo none
    fi
}

# e2e_wait_pane FORMAT VALUE [SECONDS]: waits until the tmux format of the
# pane (e.g. '#{cursor_flag}') reads VALUE.
e2e_wait_pane() {
    local limit=${3:-$E2E_TIMEOUT}
    local end=$(($(date +%s) + limit))
    while [ "$(e2e_pane "$1")" != "$2" ]; do
        if [ "$(date +%s)" -gt "$end" ]; then
            e2e_fail "$1 reads $2 within ${limit}s (it reads $(e2e_pane "$1"))"
            return 1
        fi
        sleep 0.05
    done
}

# e2e_wait_raw [SECONDS]: waits until the command's program has taken the
# terminal (its modes differ from the shell's), for programs that show nothing.
e2e_wait_raw() {
    local limit=${1:-$E2E_TIMEOUT} tty
    local end=$(($(date +%s) + limit))
    tty=$(e2e_pane '#{pane_tty}')
    e2e_wait_file "$E2E_WORK/stty.before" "$limit" || return 1
    while [ "$(stty -F "$tty" -g 2> /dev/null)" = "$(cat "$E2E_WORK/stty.before")" ]; do
        if [ "$(date +%s)" -gt "$end" ]; then
            e2e_fail "the program takes the terminal within ${limit}s"
            return 1
        fi
        sleep 0.05
    done
}

# e2e_read_count PID: the bytes the process has read so far (all its reads).
e2e_read_count() {
    sed -n 's/^rchar: //p' "/proc/$1/io" 2> /dev/null
}

# e2e_wait_read PID COUNT BYTES [SECONDS]: waits until the process has read
# BYTES more than COUNT (from e2e_read_count before the keys were sent) and
# sleeps again: the keys reached it and it has dealt with them.
e2e_wait_read() {
    local pid=$1 want=$(($2 + $3)) limit=${4:-$E2E_TIMEOUT}
    local end=$(($(date +%s) + limit)) n state
    while :; do
        n=$(e2e_read_count "$pid")
        [ -z "$n" ] && return 0  # it has ended: nothing left to wait for
        state=$(awk '{ print $3 }' "/proc/$pid/stat" 2> /dev/null)
        [ "$n" -ge "$want" ] && [ "$state" = S ] && return 0
        if [ "$(date +%s)" -gt "$end" ]; then
            e2e_fail "the program reads $3 bytes of keys within ${limit}s (read $((n - $2)))"
            return 1
        fi
        sleep 0.05
    done
}

# e2e_running: true while the command has not ended.
e2e_running() {
    [ ! -e "$E2E_WORK/rc" ]
}

# e2e_pid: the process id written by e2e_exec.
e2e_pid() {
    e2e_wait_file "$E2E_WORK/pid" && cat "$E2E_WORK/pid"
}

# e2e_signal SIG: sends SIG to the program started by e2e_exec.
e2e_signal() {
    local pid
    pid=$(e2e_pid) || { e2e_fail "no process id for $1"; return 1; }
    kill -s "$1" "$pid"
}

# --- checks ------------------------------------------------------------------

e2e_ok() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    echo "ok   $E2E_NAME: $1"
}

# e2e_fail DESCRIPTION: records a failure and shows the screen.
e2e_fail() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    E2E_FAILS=$((E2E_FAILS + 1))
    echo "FAIL $E2E_NAME: $1"
    if [ -n "$E2E_SESSION" ]; then
        echo "---- screen ($(e2e_pane '#{pane_width}x#{pane_height}, cursor #{cursor_x},#{cursor_y}' 2>/dev/null))"
        e2e_capture 2>/dev/null | sed 's/^/|/'
        echo "----"
    fi
}

# e2e_expect DESCRIPTION COMMAND...: the command succeeds.
e2e_expect() {
    local what=$1
    shift
    if "$@"; then e2e_ok "$what"; else e2e_fail "$what"; fi
}

# e2e_expect_eq DESCRIPTION EXPECTED ACTUAL
e2e_expect_eq() {
    if [ "$2" = "$3" ]; then
        e2e_ok "$1"
    else
        e2e_fail "$1: expected [$2], got [$3]"
    fi
}

# e2e_expect_match DESCRIPTION REGEX TEXT: TEXT matches REGEX (grep -E).
e2e_expect_match() {
    if printf '%s\n' "$3" | grep -qE -- "$2"; then
        e2e_ok "$1"
    else
        e2e_fail "$1: [$3] does not match /$2/"
    fi
}

# e2e_expect_screen DESCRIPTION TEXT: TEXT is on screen now.
e2e_expect_screen() {
    if e2e_capture | grep -qF -- "$2"; then e2e_ok "$1"; else e2e_fail "$1: no \"$2\""; fi
}

# e2e_expect_rc DESCRIPTION EXPECTED [SECONDS]: the command ends with EXPECTED.
e2e_expect_rc() {
    e2e_expect_eq "$1" "$2" "$(e2e_wait_rc "${3:-$E2E_TIMEOUT}")"
}

# e2e_expect_tty_restored DESCRIPTION: after the command ended, the terminal's
# modes equal those before it, and the cursor is shown.
e2e_expect_tty_restored() {
    local what=${1:-terminal given back}
    if [ ! -s "$E2E_WORK/stty.after" ]; then
        e2e_fail "$what: no stty after the command (it did not end?)"
        return
    fi
    e2e_expect_eq "$what: stty -g" "$(cat "$E2E_WORK/stty.before")" "$(cat "$E2E_WORK/stty.after")"
    e2e_expect_eq "$what: cursor shown" 1 "$(e2e_pane '#{cursor_flag}')"
    e2e_expect_eq "$what: mouse reporting off" 0 "$(e2e_pane '#{mouse_any_flag}')"
}

# e2e_finish: the script's exit status.
e2e_finish() {
    e2e_end
    echo "$E2E_NAME: $E2E_CHECKS checks, $E2E_FAILS failed"
    [ "$E2E_FAILS" = 0 ]
}

# --- colours -------------------------------------------------------------------

# e2e_sgr_apply PARAMS: applies one SGR sequence's parameters ("1;97;40") to
# E2E_FG, E2E_BG and E2E_BLINK, as tmux's capture -e writes them.
e2e_sgr_apply() {
    local IFS=';'
    local -a ps=($1)
    [ ${#ps[@]} = 0 ] && ps=(0)
    local i=0 p
    while [ $i -lt ${#ps[@]} ]; do
        p=${ps[i]:-0}
        case $p in
            0) E2E_FG=39 E2E_BG=49 E2E_BLINK=0 ;;
            5) E2E_BLINK=1 ;;
            25) E2E_BLINK=0 ;;
            3[0-7] | 9[0-7] | 39) E2E_FG=$p ;;
            4[0-7] | 10[0-7] | 49) E2E_BG=$p ;;
            38 | 48)
                if [ "${ps[i + 1]}" = 5 ]; then
                    if [ "$p" = 38 ]; then E2E_FG="38;5;${ps[i + 2]}"; else E2E_BG="48;5;${ps[i + 2]}"; fi
                    i=$((i + 2))
                fi
                ;;
        esac
        i=$((i + 1))
    done
}

# e2e_cell ROW COL [CAPTURE_E]: "CHAR|FG|BG|BLINK" of one cell, FG and BG as
# SGR numbers (97 bright white, 40 black, 39/49 the terminal's defaults), from
# a capture with -e (made now when none is given). The colours carry over from
# row to row as capture -e writes them.
e2e_cell() {
    local row=$1 col=$2 cap
    if [ $# -ge 3 ]; then cap=$3; else cap=$(e2e_capture_e); fi
    E2E_FG=39 E2E_BG=49 E2E_BLINK=0
    local r=0 line esc=$'\033'
    local re_any="${esc}\\[([0-9;]*)m(.*)"
    local re_text="^([^${esc}]*)${esc}\\[([0-9;]*)m(.*)$"
    while IFS= read -r line; do
        if [ $r -lt "$row" ]; then
            while [[ $line =~ $re_any ]]; do
                e2e_sgr_apply "${BASH_REMATCH[1]}"
                line=${BASH_REMATCH[2]}
            done
        else
            local at=0 text
            while :; do
                if [[ $line =~ $re_text ]]; then
                    text=${BASH_REMATCH[1]}
                else
                    text=$line
                fi
                if [ $((at + ${#text})) -gt "$col" ]; then
                    printf '%s|%s|%s|%s\n' "${text:col-at:1}" "$E2E_FG" "$E2E_BG" "$E2E_BLINK"
                    return 0
                fi
                [[ $line =~ $re_text ]] || break
                at=$((at + ${#text}))
                e2e_sgr_apply "${BASH_REMATCH[2]}"
                line=${BASH_REMATCH[3]}
            done
            printf ' |%s|%s|%s\n' "$E2E_FG" "$E2E_BG" "$E2E_BLINK"
            return 0
        fi
        r=$((r + 1))
    done <<< "$cap"
    # Rows past the last one written are blank.
    printf ' |%s|%s|%s\n' "$E2E_FG" "$E2E_BG" "$E2E_BLINK"
}

# --- recordings ----------------------------------------------------------------

# e2e_wav_tone FILE: "FORMAT MS HZ" of a speaker recording (KLIV_SPEAKER=wav:):
# FORMAT "RIFF WAVE 1 16" for 16-bit mono PCM, MS how long it sounds, HZ its
# pitch from the rising zero crossings.
e2e_wav_tone() {
    local wav=$1 format rate sounding rises ms
    format="$(head -c 4 "$wav") $(tail -c +9 "$wav" | head -c 4) $(od -A n -t u2 -j 22 -N 2 "$wav" | tr -d ' ') $(od -A n -t u2 -j 34 -N 2 "$wav" | tr -d ' ')"
    rate=$(od -A n -t u4 -j 24 -N 4 "$wav" | tr -d ' ')
    read -r sounding rises <<< "$(od -A n -v -t d2 -w2 -j 44 "$wav" | awk '
        { v = $1 + 0; if (v != 0) { n++; if (seen && prev < 0 && v > 0) c++; prev = v; seen = 1 } }
        END { print n + 0, c + 0 }')"
    ms=$((sounding * 1000 / (rate > 0 ? rate : 1)))
    printf '%s %s %s\n' "${format// /_}" "$ms" "$((rises * 1000 / (ms > 0 ? ms : 1)))"
}
