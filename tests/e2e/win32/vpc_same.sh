#!/bin/bash
# vpc.exe under Wine prints the same bytes, and ends with the same exit code,
# as the native vpc, on every command line the tests give vpc: the native vpc
# is replaced for the time of one ctest run by a stand-in that runs both on
# each command line it gets (in the caller's folder, with the caller's
# arguments), records any difference and hands the native result back.
#
#   tests/e2e/win32/vpc_same.sh NATIVE_BUILD WIN32_BUILD
#
# The tests that run vpc as a program: vpc's command-line tests, the example
# scripts and the README's pictures.
native=$(cd "${1:?usage: vpc_same.sh NATIVE_BUILD WIN32_BUILD}" && pwd) || exit 2
win=$(cd "${2:?usage: vpc_same.sh NATIVE_BUILD WIN32_BUILD}" && pwd) || exit 2
[ -x "$native/vpc" ] || { echo "vpc_same: no $native/vpc" >&2; exit 2; }
[ -f "$win/vpc.exe" ] || { echo "vpc_same: no $win/vpc.exe" >&2; exit 2; }
tests='^(vpc_cli\.|Scripts/Examples\.|readme_pictures_are_current$)'

export WINEPREFIX="$win/wineprefix" WINEDEBUG=-all
work=$(mktemp -d "${TMPDIR:-/tmp}/kliv-vpc-same.XXXXXX") || exit 2
real="$native/vpc.native"
cleanup() {
    [ -x "$real" ] && mv -f "$real" "$native/vpc"
    wineserver -k > /dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
wine cmd /c echo ready > "$work/ready" 2> /dev/null
grep -q ready "$work/ready" || { echo "vpc_same: Wine does not start" >&2; exit 2; }

mv "$native/vpc" "$real" || exit 2
cat > "$native/vpc" << EOF
#!/bin/bash
n=\$(mktemp "$work/run.XXXXXX")
"$real" "\$@" > "\$n.out" 2> "\$n.err"; rc=\$?
wine "$win/vpc.exe" "\$@" > "\$n.wout" 2> "\$n.werr" < /dev/null; wrc=\$?
if [ \$rc = \$wrc ] && cmp -s "\$n.out" "\$n.wout" && cmp -s "\$n.err" "\$n.werr"; then
    echo same >> "$work/same"
else
    { printf 'differs (exit %s / %s) in %s:' "\$rc" "\$wrc" "\$PWD"; printf ' [%s]' "\$@"; echo; \
      diff "\$n.out" "\$n.wout" | head -5; } >> "$work/differ"
fi
cat "\$n.out"; cat "\$n.err" >&2
rm -f "\$n" "\$n.out" "\$n.err" "\$n.wout" "\$n.werr"
exit \$rc
EOF
chmod +x "$native/vpc"

ctest --test-dir "$native" -R "$tests" --timeout 600 > "$work/ctest.log" 2>&1
ctest_rc=$?
same=$(cat "$work/same" 2> /dev/null | wc -l)
differ=$(grep -c '^differs' "$work/differ" 2> /dev/null)
echo "vpc_same: $same command lines gave the same output under Wine, ${differ:-0} differed"
[ -s "$work/differ" ] && cat "$work/differ"
if [ $ctest_rc != 0 ]; then
    echo "vpc_same: the tests failed with the stand-in:"
    tail -20 "$work/ctest.log"
    exit 1
fi
[ "$same" -gt 0 ] && [ "${differ:-0}" = 0 ]
