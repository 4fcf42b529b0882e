#!/bin/bash
# The README's two commands on a fresh machine: makes a minimal Debian 12 root
# with debootstrap that has only a C++ toolchain (cmake ninja-build g++ clang
# make tmux groff git python3), clones this tree into it and runs there
#
#   1. make run ARGS="--message -- hello"   (no GoogleTest, nothing else installed)
#   2. make test                            (installs what it needs, runs every part)
#   3. make test again, beside a make test in a second clone, both at once
#
# printing the time of each command, the packages that make test installed
# and lintian's verdict on the package. Run it as root (debootstrap and
# chroot need it); it takes a while: the first make test installs Wine, the
# cross compilers and lintian and builds everything four times.
#
#   tools/fresh-machine-test.sh [-r ROOT] [-m MIRROR] [-s STEPS] [-t TARGETS] [-j JOBS]
#     -r ROOT    the folder of the new root (default: /var/tmp/kliv-fresh-root);
#                an existing root made by this script is used as it is
#     -m MIRROR  the Debian mirror (default: the first deb.debian.org-style
#                URI of this machine's apt sources, else http://deb.debian.org/debian)
#     -s STEPS   the steps to run, of 1 2 3 (default: 123)
#     -t TARGETS what steps 2 and 3 make (default: test; e.g. "test-win32 test-package")
#     -j JOBS    build jobs of each make (default: 8)
#
# Logs go to ROOT/../kliv-fresh-logs: run.log, test.log, test-a.log,
# test-b.log, packages.txt, lintian.txt, times.txt.
set -euo pipefail

root=/var/tmp/kliv-fresh-root
mirror=
steps=123
targets=test
jobs=8
while getopts "r:m:s:t:j:" opt; do
    case $opt in
        r) root=$OPTARG ;;
        m) mirror=$OPTARG ;;
        s) steps=$OPTARG ;;
        t) targets=$OPTARG ;;
        j) jobs=$OPTARG ;;
        *) sed -n '2,25p' "$0" >&2; exit 2 ;;
    esac
done
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine-test: run as root (debootstrap, chroot)" >&2; exit 2; }
for tool in debootstrap chroot git mount; do
    command -v "$tool" > /dev/null || { echo "fresh-machine-test: needs $tool" >&2; exit 2; }
done
tree=$(cd "$(dirname "$0")/.." && pwd)
root=$(mkdir -p "$root" && cd "$root" && pwd)
logs=$(dirname "$root")/kliv-fresh-logs
mkdir -p "$logs"

if [ -z "$mirror" ]; then
    mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2> /dev/null |
        grep -oE 'https?://[^ ]+/debian/?( |$)' | grep -v security | head -1 | tr -d ' ' || true)
    mirror=${mirror:-http://deb.debian.org/debian}
fi

toolchain=cmake,ninja-build,g++,clang,make,tmux,groff,git,python3,ca-certificates
if [ ! -x "$root/usr/bin/cmake" ]; then
    [ -z "$(ls -A "$root")" ] || { echo "fresh-machine-test: $root is neither empty nor a root of ours" >&2; exit 2; }
    echo "== debootstrap bookworm into $root from $mirror"
    debootstrap --variant=minbase --include="$toolchain" bookworm "$root" "$mirror" > "$logs/debootstrap.log" 2>&1 ||
        { tail -20 "$logs/debootstrap.log"; exit 1; }
fi

# The kernel's file systems and the terminals (tmux needs /dev/pts), taken
# away again at the end however the script ends.
mounted=()
cleanup() {
    local m
    for m in "${mounted[@]}"; do
        umount -R "$m" 2> /dev/null || umount -lR "$m" || true
    done
}
trap cleanup EXIT
bind_mount() {
    mountpoint -q "$root$2" && return 0
    mkdir -p "$root$2"
    mount --rbind "$1" "$root$2"
    mount --make-rslave "$root$2"
    mounted=("$root$2" "${mounted[@]}")
}
mountpoint -q "$root/proc" || { mount -t proc proc "$root/proc"; mounted=("$root/proc" "${mounted[@]}"); }
mountpoint -q "$root/sys" || { mount -t sysfs sys "$root/sys"; mounted=("$root/sys" "${mounted[@]}"); }
bind_mount /dev /dev
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2> /dev/null || true

# in_root COMMAND: a login-like shell in the root, with a clean environment.
in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=xterm-256color /bin/bash -c "$1"
}

# The tree as committed, cloned as a user would.
clone() {
    rm -rf "$root/root/$1"
    git clone -q --no-local "$tree" "$root/root/$1"
}

# timed NAME LOG COMMAND: runs COMMAND in the root, its output in LOG, and
# records how long it took.
timed() {
    local name=$1 log=$2 start end rc=0
    start=$(date +%s)
    in_root "$3" > "$log" 2>&1 || rc=$?
    end=$(date +%s)
    printf '%-40s %5d s  exit %d\n' "$name" $((end - start)) "$rc" | tee -a "$logs/times.txt"
    return "$rc"
}

failed=0
echo "== $(date -u '+%F %T') fresh root $root, tree $(git -C "$tree" rev-parse --short HEAD)" | tee -a "$logs/times.txt"
if [[ $steps == *1* ]]; then
    clone kliv
    in_root "dpkg-query -W -f='\${Package}\n' | sort" > "$logs/packages.before"
    timed 'make run ARGS="--message -- hello"' "$logs/run.log" \
        "cd /root/kliv && make run JOBS=$jobs ARGS='--message -- hello' < /dev/null" || failed=1
    grep '^kliv: ' "$logs/run.log" || true
fi
if [[ $steps == *2* ]]; then
    [ -d "$root/root/kliv" ] || clone kliv
    [ -f "$logs/packages.before" ] || in_root "dpkg-query -W -f='\${Package}\n' | sort" > "$logs/packages.before"
    timed "make $targets" "$logs/test.log" "cd /root/kliv && make $targets JOBS=$jobs < /dev/null" || failed=1
    in_root "dpkg-query -W -f='\${Package}\n' | sort" > "$logs/packages.after"
    comm -13 "$logs/packages.before" "$logs/packages.after" > "$logs/packages.txt"
    echo "make test installed $(wc -l < "$logs/packages.txt") packages (their names: $logs/packages.txt);" \
        "those it asked for: $(grep -m1 'installing the missing packages' "$logs/test.log" | sed 's/.*packages: *//')"
    grep -A3 '^lintian' "$logs/test.log" | tee "$logs/lintian.txt" || true
fi
if [[ $steps == *3* ]]; then
    [ -d "$root/root/kliv" ] || clone kliv
    clone kliv-b
    # Two make test runs side by side, each in its own clone.
    timed "make $targets (a), beside (b)" "$logs/test-a.log" "cd /root/kliv && make $targets JOBS=$jobs < /dev/null" &
    a=$!
    timed "make $targets (b), beside (a)" "$logs/test-b.log" "cd /root/kliv-b && make $targets JOBS=$jobs < /dev/null" &
    b=$!
    wait "$a" || failed=1
    wait "$b" || failed=1
fi
for log in run test test-a test-b; do
    [ -f "$logs/$log.log" ] || continue
    grep -E '^(FAIL|.*tests passed|.*tests failed|The following tests FAILED|make: \*\*\*)' "$logs/$log.log" |
        sed "s/^/$log: /" | head -20 || true
done
echo "== $([ $failed = 0 ] && echo passed || echo FAILED); logs in $logs"
exit $failed
