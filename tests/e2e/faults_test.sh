#!/bin/bash
# kliv when the terminal around it goes wrong: signals in every wait mode, the
# terminal hung up mid-wait, a terminal that never answers the cursor-position
# request, very small and very large terminals and a resize during the wait,
# standard output closed or on a full disk, 100 KB of options, and no
# terminal at all. Each run must end by itself with the right exit status and
# give the terminal back as it found it.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# repeat N CHAR
repeat() {
    local s
    printf -v s '%*s' "$1" ''
    printf '%s' "${s// /$2}"
}

# wait_ready MODE: until kliv, started in MODE, is waiting.
wait_ready() {
    case $1 in
        /P) e2e_wait_for 'Press Any Key To Continue!' ;;
        /N) e2e_wait_raw ;;
        *) e2e_wait_for '....' ;;
    esac
}

# cpu_ticks PID: user + system time of the process, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat" 2> /dev/null
}

# gone_within PID SECONDS: true when the process has ended in time.
gone_within() {
    local end=$(($(date +%s) + $2))
    while kill -0 "$1" 2> /dev/null; do
        [ "$(date +%s)" -gt "$end" ] && return 1
        sleep 0.05
    done
}

# --- signals in each wait mode ---------------------------------------------------
for mode in '' /P /N; do
    for sig in TERM QUIT HUP; do
        case $sig in TERM) want=143 ;; QUIT) want=131 ;; HUP) want=129 ;; esac
        what="SIG$sig in the ${mode:-default} wait"
        e2e_start "e2e_exec kliv $mode"
        wait_ready "$mode"
        e2e_signal "$sig"
        e2e_expect_rc "$what ends kliv as the signal does" "$want"
        e2e_expect_tty_restored "$what"
    done
done

# --- the terminal hung up mid-wait ---------------------------------------------------
# The pane goes away: kliv gets its hang-up and ends.
e2e_start 'e2e_exec kliv'
wait_ready ''
pid=$(e2e_pid)
e2e_end
e2e_expect "a hang-up mid-wait ends kliv" gone_within "$pid" "$E2E_TIMEOUT"

# With hang-ups ignored (nohup), the lost terminal is input that has ended: a
# plain wait ends with 0, a wait with a time-out goes on to it without
# burning the CPU meanwhile.
for mode in '' /P '/T3' '/N /T3'; do
    what="hang-up ignored, ${mode:-default} wait"
    e2e_start "trap '' HUP; e2e_exec kliv $mode"
    wait_ready "${mode%% *}"
    pid=$(e2e_pid)
    wrapper=$(e2e_pane '#{pane_pid}')
    e2e_end
    # A measurement over a second of the wait that follows the hang-up.
    sleep 0.3
    before=$(cpu_ticks "$pid")
    sleep 1
    after=$(cpu_ticks "$pid")
    case $mode in
        *T3*)
            if [ -n "$before" ] && [ -n "$after" ]; then
                e2e_expect "$what: at most 0.2 s of CPU in 1 s after the hang-up" \
                    test $((after - before)) -le 20
            else
                e2e_fail "$what: kliv ended before its time-out"
            fi
            e2e_expect "$what: kliv ends at its time-out" gone_within "$pid" "$E2E_TIMEOUT"
            e2e_expect_rc "$what: the time-out's exit code" 1
            ;;
        *)
            e2e_expect "$what: kliv ends" gone_within "$pid" "$E2E_TIMEOUT"
            e2e_expect_rc "$what: exit code 0" 0
            ;;
    esac
    # The wrapper ignores hang-ups too and would sleep on.
    kill "$wrapper" 2> /dev/null
done

# --- a terminal that never answers the cursor-position request ------------------------
# kliv on a pseudo-terminal whose other side reads everything and answers
# nothing: the start falls back within its limit and the time-out ends the run.
if command -v python3 > /dev/null 2>&1; then
    result=$(python3 - "$E2E_BUILD/kliv" "$E2E_TIMEOUT" << 'EOF'
import os, pty, select, sys, termios, time
start = time.time()
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "/T1"])
out = b""
status = None
while time.time() - start < float(sys.argv[2]):
    r, _, _ = select.select([fd], [], [], 0.05)
    if r:
        try:
            data = os.read(fd, 65536)
        except OSError:
            data = b""
        out += data
    done, st = os.waitpid(pid, os.WNOHANG)
    if done:
        status = st
        break
if status is None:
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    print("hung")
    sys.exit()
mode = termios.tcgetattr(fd)
cooked = bool(mode[3] & termios.ICANON) and bool(mode[3] & termios.ECHO)
print("rc=%d asked=%d drawn=%d shown=%d cooked=%d" % (
    os.waitstatus_to_exitcode(status), b"\x1b[6n" in out, b"...." in out,
    out.rfind(b"\x1b[?25h") > out.rfind(b"\x1b[?25l"), cooked))
EOF
)
    e2e_expect_eq "no cursor report: asked, drawn, the time-out's 1, terminal back" \
        "rc=1 asked=1 drawn=1 shown=1 cooked=1" "$result"
else
    echo "skip $E2E_NAME: no python3 for the silent terminal"
fi

# --- terminal sizes and a resize ----------------------------------------------------------
for size in 20x5 300x100; do
    W=${size%x*} H=${size#*x}
    e2e_start -x "$W" -y "$H" 'e2e_exec kliv'
    e2e_wait_raw
    e2e_expect "$size: kliv waits" e2e_running
    e2e_keys x
    e2e_expect_rc "$size: a key ends kliv with 0" 0
    e2e_expect_tty_restored "$size"
    e2e_start -x "$W" -y "$H" 'kliv /P /T1'
    e2e_expect_rc "$size: the time-out ends /P with 1" 1
    e2e_expect_tty_restored "$size /P"
done

for mode in '' /P; do
    what="resized during the ${mode:-default} wait"
    e2e_start "e2e_exec kliv $mode"
    wait_ready "$mode"
    # Each resize has reached the pane, and the picture stands in it.
    e2e_tmux resize-window -t "$E2E_SESSION" -x 30 -y 6
    e2e_wait_pane '#{pane_width}x#{pane_height}' 30x6
    e2e_wait_for '....'
    e2e_tmux resize-window -t "$E2E_SESSION" -x 140 -y 50
    e2e_wait_pane '#{pane_width}x#{pane_height}' 140x50
    e2e_wait_for '....' 
    e2e_expect "$what: kliv still waits" e2e_running
    e2e_keys x
    e2e_expect_rc "$what: a key ends it with 0" 0
    e2e_expect_tty_restored "$what"
done

# --- standard output closed or full, in a terminal -------------------------------------------
for redirect in '>&-' '> /dev/full'; do
    what="standard output $redirect"
    e2e_start "e2e_exec kliv $redirect"
    wait_ready ''
    e2e_keys y
    e2e_expect_rc "$what: the prompt still shows and a key ends it with 0" 0
    e2e_expect_tty_restored "$what"
done

# --- 100 KB of options ---------------------------------------------------------------------
e2e_start "kliv $(repeat 100000 x)"
e2e_wait_for 'xxxxxxxxxx'
e2e_keys Enter
e2e_expect_rc "a 100 KB command line: its start is the prompt, a key ends it" 0
e2e_expect_tty_restored "100 KB command line"

e2e_start "KLIV=$(repeat 100000 v) kliv /T3"
e2e_wait_for 'vvvvvv'
e2e_expect_rc "a 100 KB KLIV value: its start is the prompt, the command line's /T3 holds" 1
e2e_expect_tty_restored "100 KB KLIV"
e2e_end

# --- no terminal at all ------------------------------------------------------------------------
# setsid: a session without a controlling terminal. The bytes of standard
# input are the keys; when they end, a plain wait ends with 0. A wait that
# hung would be ended by timeout, with 124.
out="$E2E_ROOT/notty.out"
far=$(printf '%02d' $(((10#$(date +%H) + 12) % 24)))  # an hour that is not near
while IFS='|' read -r input args redirect want; do
    what="no terminal, input ${input:-none}, kliv $args $redirect"
    if [ -n "$input" ]; then
        eval "printf '$input' | timeout $E2E_TIMEOUT setsid -w '$E2E_BUILD/kliv' $args $redirect"
    else
        eval "timeout $E2E_TIMEOUT setsid -w '$E2E_BUILD/kliv' $args < /dev/null $redirect"
    fi
    rc=$?
    e2e_expect_eq "$what: exit code" "$want" "$rc"
    if [ "$redirect" = "> $out" ]; then
        e2e_expect "$what: no escape sequence in the output" \
            bash -c "! grep -q \$'\\033' '$out'"
    fi
done << EOF
||> $out|0
||>&-|0
||> /dev/full|0
|/P|> $out|0
|/N|> $out|0
|/T1|> $out|1
|/P \$T|> $out|0
|/H$far:00 /T2|> $out|1
y|/KYN|> $out|89
qxn|/KYN|> $out|78
|/KYN|> $out|0
EOF

e2e_finish
