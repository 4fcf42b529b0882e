#!/bin/bash
# What a long PATH costs before the wait: kliv looks for a display file and a
# tune that are nowhere, and for its help library, along a PATH of N copies
# of /usr/bin (and the build folder). With no terminal and standard input at
# its end, the wait ends at once, so the time of a run is the time of its
# lookups and start. Prints the median of R runs for each command.
#
#   bench/long_path.sh                 # build/, N = 10000, R = 5
#   bench/long_path.sh -b BUILD -n 20000 -r 9
set -u
build=build n=10000 runs=5
while getopts 'b:n:r:' o; do
    case $o in
        b) build=$OPTARG ;;
        n) n=$OPTARG ;;
        r) runs=$OPTARG ;;
        *) echo "usage: $0 [-b BUILD] [-n ENTRIES] [-r RUNS]" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd) || exit 2
[ -x "$build/kliv" ] || { echo "$build/kliv is missing; build it first" >&2; exit 2; }
long=$(printf '/usr/bin:%.0s' $(seq 1 "$n"))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# median_ms COMMAND: the median wall time of RUNS runs, in milliseconds.
median_ms() {
    local i t0 t1 times=()
    for ((i = 0; i < runs; i++)); do
        t0=$(date +%s%N)
        (cd "$work" && PATH="$build:$long" KLIV_SPEAKER=off setsid -w sh -c "$1" < /dev/null > /dev/null 2>&1)
        t1=$(date +%s%N)
        times+=($(((t1 - t0) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

printf 'PATH of %d entries, median of %d runs\n' "$n" "$runs"
printf '%-40s %8s\n' command ms
for cmd in "kliv /Fnofile /Jnotune hi" "kliv '/?'" "kliv hi"; do
    printf '%-40s %8s\n' "$cmd" "$(median_ms "$cmd")"
done
