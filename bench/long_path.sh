#!/bin/bash
# What a long PATH costs before the wait: kliv looks for a display file and a
# tune that are nowhere, and for its help library, along a PATH of N copies
# of /usr/bin (and the build folder). With no terminal and standard input at
# its end, the wait ends at once, so the time of a run is the time of its
# lookups and start. Prints the median of R runs and the largest peak memory
# for each command. With -l the PATH is N symbolic links to /usr/bin instead
# (each a folder of another name, one folder in truth).
#
#   bench/long_path.sh                 # build/, N = 10000, R = 5
#   bench/long_path.sh -b BUILD -n 20000 -r 9
#   bench/long_path.sh -l              # N links to one folder
set -u
build=build n=10000 runs=5 links=0
while getopts 'b:n:r:l' o; do
    case $o in
        b) build=$OPTARG ;;
        n) n=$OPTARG ;;
        r) runs=$OPTARG ;;
        l) links=1 ;;
        *) echo "usage: $0 [-b BUILD] [-n ENTRIES] [-r RUNS] [-l]" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd) || exit 2
[ -x "$build/kliv" ] || { echo "$build/kliv is missing; build it first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$links" = 1 ]; then
    mkdir "$work/L"
    for i in $(seq 1 "$n"); do ln -s /usr/bin "$work/L/$i"; done
    long=$(seq -s: -f 'L/%g' 1 "$n")  # relative to the folder the runs are in: a short PATH
    what="links to /usr/bin"
else
    long=$(printf '/usr/bin:%.0s' $(seq 1 "$n"))
    what="copies of /usr/bin"
fi

# measure COMMAND: the median wall time of RUNS runs in milliseconds, and
# the largest peak memory in KB.
measure() {
    local i t0 t1 kb peak=0 times=()
    for ((i = 0; i < runs; i++)); do
        t0=$(date +%s%N)
        kb=$(cd "$work" && PATH="$build:$long" KLIV_SPEAKER=off setsid -w /usr/bin/time -f %M \
            sh -c "$1 > /dev/null 2>&1" 2>&1 < /dev/null | tail -n 1)
        t1=$(date +%s%N)
        times+=($(((t1 - t0) / 1000000)))
        [ "$kb" -gt "$peak" ] 2> /dev/null && peak=$kb
    done
    printf '%8s %10s' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")" "$peak"
}

printf 'PATH of %d %s, median of %d runs\n' "$n" "$what" "$runs"
printf '%-40s %8s %10s\n' command ms peak_kb
for cmd in "kliv /Fnofile /Jnotune hi" "kliv '/?'" "kliv hi"; do
    printf '%-40s %s\n' "$cmd" "$(measure "$cmd")"
done
