# What the Wine benches share (sourced, with root set to the source tree):
# the win32 build, configured and built when it is the preset's own folder;
# Wine's prefix in it; and a tmux server of the run's own (t), in a work
# folder that goes, with the server and the prefix's wineserver, at the end.
#
#   wine_bench_setup BUILD NAME     # sets work; NAME names the folder and socket

t() { tmux -L "$socket" -f /dev/null "$@"; }

wine_bench_cleanup() {
  t kill-server >/dev/null 2>&1 || true
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}

wine_bench_setup() {
  local build=$1
  if [ "$build" = "$root/build-win32" ]; then
    (cd "$root" && cmake --preset win32 >/dev/null && cmake --build --preset win32 ${JOBS:+-j "$JOBS"} >/dev/null)
  fi
  export WINEPREFIX=$build/wineprefix WINEDEBUG=-all
  work=$(mktemp -d "${TMPDIR:-/tmp}/kliv-$2.XXXXXX")
  socket=kliv-$2-$$
  export TMUX_TMPDIR=$work
  unset TMUX TMUX_PANE
  trap wine_bench_cleanup EXIT
  # The prefix is made or brought up to date on Wine's first start.
  wine cmd /c echo ready >"$work/ready" 2>/dev/null
}
