#!/usr/bin/env bash
# kliv's wait modes side by side with the programs a script would otherwise
# pause with: every program on a pseudo-terminal of its own (80x25), all of
# them at the same moment, for a few rounds; the table shows the medians and
# each figure's ratio to the best peer. Never part of `make test`.
#
#   bench/compare.sh [-b BUILD_DIR] [-s SECONDS] [-r ROUNDS]
#
#   -b  the build folder with kliv and minipause (default: build)
#   -s  how long each wait runs before its key (default 10)
#   -r  rounds; the table shows the median of each figure (default 5)
#
# Peers: bash's read -n1 -t, dialog --pause, sleep and timeout cat; one that
# is not installed is left out with a note. Columns: CPU as a share of the
# wall time; wake-ups a second while waiting (voluntary context switches);
# key to exit, median and largest over the rounds; peak RSS; the time from
# exec to the first frame, and for the programs that end by themselves, from
# exec to exit. Below: the bytes of each animation step against the limit a
# VT terminal allows, and the wake-ups a step.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
seconds=10
rounds=5
while getopts "b:s:r:h" opt; do
  case $opt in
    b) build=$OPTARG ;;
    s) seconds=$OPTARG ;;
    r) rounds=$OPTARG ;;
    *) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
case $build in /*) ;; *) build=$PWD/$build ;; esac
. "$root/bench/lib.sh"
bench_programs "$build"
harness=$(bench_tool "$build" bench/ptybench.cpp)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The display file of /F: prose scrolling through the whole field. Every
# program runs in this folder.
for i in 1 2 3 4 5 6 7 8; do
  printf 'The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.  '
done >"$work/prose.txt"

# name | key bytes ("-": the program ends by itself a second after an "x" that
# does not end it, typed when the wake-ups are counted) | peer (1) or ours (0) | command
rows=(
  "kliv (scrolling)|x|0|$build/kliv"
  "kliv /D0|x|0|$build/kliv /D0"
  "kliv /F (display file)|x|0|$build/kliv /Fprose.txt"
  "kliv /P|x|0|$build/kliv /P"
  "kliv /N|x|0|$build/kliv /N"
  "kliv /P \$t|x|0|$build/kliv /P 'Time \$t'"
  "kliv /KQ /T (time-out)|-|0|$build/kliv /KQ /T$((${seconds%.*} + 1))"
  "minipause|x|0|$build/minipause"
)
notes=()
peer() { # name key command...
  local name=$1 key=$2
  shift 2
  if command -v "$1" >/dev/null; then
    rows+=("$name|$key|1|$(printf '%q ' "$@")")
  else
    notes+=("$name: $1 is not installed, left out")
  fi
}
t=$((${seconds%.*} + 20))
peer "bash read -n1 -t$t" x bash -c "read -n1 -t$t"
peer "dialog --pause (animated)" '\r' dialog --pause waiting 10 40 "$t"
peer "sleep" - sleep "$((${seconds%.*} + 1))"
peer "timeout $t cat" '\x04' timeout "$t" cat
# Programs that end at once: exec to exit.
quick=("kliv /M hello|$build/kliv /M hello" "printf hello|printf hello")

limit=$(awk -v s="$seconds" 'BEGIN { print s + 15 }')
for ((round = 0; round < rounds; round++)); do
  echo "round $((round + 1)) of $rounds ($seconds s) ..." >&2
  pids=()
  for i in "${!rows[@]}"; do
    IFS='|' read -r name key _ command <<<"${rows[$i]}"
    eval "cmd=($command)"
    opts=(--key-at "$seconds" --limit "$limit")
    [ "$key" != - ] && [ "$key" != x ] && opts+=(--key "$key")
    (cd "$work" && exec "$harness" "${opts[@]}" -- "${cmd[@]}") >"$work/$i.$round" 2>/dev/null &
    pids+=($!)
  done
  wait "${pids[@]}"
  for i in "${!quick[@]}"; do
    IFS='|' read -r _ command <<<"${quick[$i]}"
    read -r -a cmd <<<"$command"
    for ((k = 0; k < 5; k++)); do
      "$harness" --key-at 5 --limit 5 -- "${cmd[@]}" >>"$work/q$i.$round" 2>/dev/null
    done
  done
done

field() { tr ' ' '\n' <"$1" | sed -n "s/^$2=//p"; }
# The median (or, with "max", the largest) of the numbers on standard input.
stat() { { grep -v '^-$' || true; } | sort -g | awk -v how="${1:-median}" '{ v[NR] = $1 }
  END { if (NR == 0) print "-"; else if (how == "max") print v[NR];
        else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
figure() { # row field [max]
  for ((round = 0; round < rounds; round++)); do field "$work/$1.$round" "$2"; done | stat "${3:-median}"
}

declare -A cpu wake kmed kmax rss frame bytes limit wstep
for i in "${!rows[@]}"; do
  bytes[$i]=$(figure "$i" step_bytes)
  limit[$i]=$(figure "$i" step_limit)
  wstep[$i]=$(figure "$i" wakeups_per_step)
  cpu[$i]=$(figure "$i" cpu_pct)
  wake[$i]=$(figure "$i" wakeups_per_s)
  kmed[$i]=- kmax[$i]=-
  IFS='|' read -r _ key _ _ <<<"${rows[$i]}"
  if [ "$key" != - ]; then
    kmed[$i]=$(figure "$i" key_exit)
    kmax[$i]=$(figure "$i" key_exit max)
  fi
  rss[$i]=$(figure "$i" maxrss_kb)
  # A peer draws no frame of its own: what it shows first is the typed key's echo.
  frame[$i]=-
  IFS='|' read -r _ _ is_peer _ <<<"${rows[$i]}"
  [ "$is_peer" = 1 ] || frame[$i]=$(figure "$i" first_frame)
done
# The best peer of each figure: the smallest.
best() { # array-name
  local -n a=$1
  local b=-
  for i in "${!rows[@]}"; do
    IFS='|' read -r _ _ is_peer _ <<<"${rows[$i]}"
    [ "$is_peer" = 1 ] || continue
    v=${a[$i]}
    [ "$v" = - ] && continue
    if [ "$b" = - ] || awk -v v="$v" -v b="$b" 'BEGIN { exit !(v < b) }'; then b=$v; fi
  done
  echo "$b"
}
ratio() { awk -v v="$1" -v b="$2" 'BEGIN { if (v == "-" || b == "-" || b == 0) print ""; else printf "(%.1fx)", v / b }'; }
bcpu=$(best cpu) bwake=$(best wake) bkey=$(best kmed) brss=$(best rss)

printf '\n%s x %s pseudo-terminals, %s s waits, medians of %s rounds, all programs at once; %s\n\n' \
  25 80 "$seconds" "$rounds" "$(uname -sm)"
line() { printf '%-28s %15s %15s %24s %17s %9s\n' "$@"; }
line "" "CPU % of wall" "wake-ups/s" "key to exit ms med/max" "peak RSS MB" "frame ms"
for i in "${!rows[@]}"; do
  IFS='|' read -r name _ _ _ <<<"${rows[$i]}"
  mb=$(awk -v k="${rss[$i]}" 'BEGIN { if (k == "-") print "-"; else printf "%.2f", k / 1024 }')
  line "$name" "${cpu[$i]} $(ratio "${cpu[$i]}" "$bcpu")" "${wake[$i]} $(ratio "${wake[$i]}" "$bwake")" \
    "${kmed[$i]} / ${kmax[$i]} $(ratio "${kmed[$i]}" "$bkey")" "$mb $(ratio "${rss[$i]}" "$brss")" "${frame[$i]}"
done
echo
echo "Animation steps: bytes a step against the fewest a VT terminal needs for the same"
echo "change (bench/vt_limit.h: cheapest moves, shortest colours, any order), and wake-ups a step:"
printf '  %-26s %12s %12s %8s %14s\n' "" "bytes/step" "limit/step" "ratio" "wake-ups/step"
for i in "${!rows[@]}"; do
  IFS='|' read -r name _ _ _ <<<"${rows[$i]}"
  [ "${bytes[$i]}" = - ] && continue
  printf '  %-26s %12s %12s %8s %14s\n' "$name" "${bytes[$i]}" "${limit[$i]}" \
    "$(awk -v b="${bytes[$i]}" -v l="${limit[$i]}" 'BEGIN { if (l > 0) printf "%.2fx", b / l }')" "${wstep[$i]}"
done
echo
echo "Exec to exit (medians of $((rounds * 5)) runs):"
for i in "${!quick[@]}"; do
  IFS='|' read -r name _ <<<"${quick[$i]}"
  w=$(for ((round = 0; round < rounds; round++)); do
        tr ' ' '\n' <"$work/q$i.$round" | sed -n 's/^wall=//p'
      done | stat)
  r=$(for ((round = 0; round < rounds; round++)); do
        tr ' ' '\n' <"$work/q$i.$round" | sed -n 's/^maxrss_kb=//p'
      done | stat)
  printf '  %-16s %7.2f ms  peak RSS %.2f MB\n' "$name" "$(awk -v w="$w" 'BEGIN { print w * 1000 }')" \
    "$(awk -v k="$r" 'BEGIN { print k / 1024 }')"
done
echo
echo "(Nx): the figure against the best peer's (bash read, dialog, sleep, timeout cat);"
echo "none where the best peer's figure is 0."
for n in "${notes[@]}"; do echo "$n"; done
