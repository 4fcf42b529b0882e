#!/bin/bash
# What a long help library costs: the build's KLIV.HLP with N more directory
# entries in front (names in ascending order), and kliv's help run with no
# terminal on the keys "a" (the first topic), Enter (back to the menu) and
# "x" (the end). The time of a run is the directory's load, one topic and
# the start; prints the median of R runs for each size, and the peak memory.
#
#   bench/long_library.sh                  # build/, sizes 0 100000 1000000, R = 5
#   bench/long_library.sh -b BUILD -r 9 -n "0 400000"
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build runs=5 sizes="0 100000 1000000"
while getopts 'b:n:r:' o; do
    case $o in
        b) build=$OPTARG ;;
        n) sizes=$OPTARG ;;
        r) runs=$OPTARG ;;
        *) echo "usage: $0 [-b BUILD] [-n SIZES] [-r RUNS]" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd) || exit 2
[ -x "$build/kliv" ] && [ -s "$build/KLIV.HLP" ] || { echo "build kliv and KLIV.HLP first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'help library with N more entries, median of %d runs\n' "$runs"
printf '%10s %8s %10s\n' entries ms peak_kb
for n in $sizes; do
    perl "$root/tests/e2e/long_library.pl" "$build/KLIV.HLP" "$work/KLIV.HLP" "$n" || exit 1
    times=() peak=0
    for ((i = 0; i < runs; i++)); do
        t0=$(date +%s%N)
        kb=$( (cd "$work" && printf 'a\rx' | KLIV_SPEAKER=off setsid -w /usr/bin/time -f %M \
            "$build/kliv" '/?' 2>&1 > /dev/null) | tail -n 1)
        t1=$(date +%s%N)
        times+=($(((t1 - t0) / 1000000)))
        [ "$kb" -gt "$peak" ] 2> /dev/null && peak=$kb
    done
    printf '%10s %8s %10s\n' "$n" "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")" "$peak"
done
