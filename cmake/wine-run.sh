#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGUMENTS...]: runs a Windows program of the
# build under Wine, in the build's own Wine prefix and without Wine's debug
# messages. The first start of a prefix sets it up, which takes a while.
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG=-all
exec wine "$@"
