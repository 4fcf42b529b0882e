#!/bin/sh
# Makes sure that everything `make test` runs is there, from the one list in
# tools/packages.list. On Debian or Ubuntu the missing packages are installed:
# as root with apt-get, otherwise through sudo when there is one; without
# either it stops with one line naming the command to run. On another system
# it names the tools that are missing. Nothing is built before it passes.
#
#   tools/setup.sh          # install what is missing (or say what to run)
#   tools/setup.sh --check  # only say what is missing; exit 1 if anything is
set -eu
here=$(cd "$(dirname "$0")" && pwd)
list=${KLIV_PACKAGE_LIST:-$here/packages.list}  # another list: for the tests of this script
check_only=no
[ "${1:-}" = --check ] && check_only=yes

# present WHAT: a command on PATH, or an absolute path pattern that matches a file.
present() {
    case $1 in
    /*)
        for f in $1; do
            [ -e "$f" ] && return 0
        done
        return 1
        ;;
    *) command -v "$1" > /dev/null 2>&1 ;;
    esac
}

missing_packages=
missing_tools=
while read -r package what rest; do
    case $package in '' | '#'*) continue ;; esac
    if [ -r /etc/debian_version ] && command -v dpkg-query > /dev/null 2>&1; then
        status=$(dpkg-query -W -f='${Status}' "$package" 2> /dev/null || true)
        case $status in *' installed') continue ;; esac
    elif present "$what"; then
        continue
    fi
    missing_packages="$missing_packages $package"
    missing_tools="$missing_tools $what ($rest);"
done < "$list"

[ -z "$missing_packages" ] && exit 0

if ! [ -r /etc/debian_version ] || ! command -v apt-get > /dev/null 2>&1; then
    echo "kliv: make test needs these tools, which are missing:$missing_tools" | sed 's/;$//' >&2
    exit 1
fi
install="apt-get install -y -q$missing_packages"
if [ "$check_only" = yes ]; then
    echo "kliv: missing packages; run as root: $install" >&2
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    run=
elif command -v sudo > /dev/null 2>&1; then
    run=sudo
else
    echo "kliv: missing packages; run as root: apt-get update && $install" >&2
    exit 1
fi
echo "kliv: installing the missing packages:$missing_packages"
export DEBIAN_FRONTEND=noninteractive
$run apt-get update -q
# shellcheck disable=SC2086
$run env DEBIAN_FRONTEND=noninteractive $install
