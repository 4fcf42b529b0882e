# What the bench scripts share: the programs brought up to date and the
# harness compiled. Sourced, with root set to the top of the tree.

# bench_programs BUILD: kliv, minipause and adscreen built or brought up to
# date in BUILD, configured first when it holds no build (build/ with the
# default preset, another folder as a RelWithDebInfo build). JOBS limits the
# jobs.
bench_programs() {
  local build=$1
  if [ ! -f "$build/CMakeCache.txt" ]; then
    if [ "$build" = "$root/build" ]; then
      (cd "$root" && cmake --preset default >/dev/null)
    else
      local gen=()
      command -v ninja >/dev/null && gen=(-G Ninja)
      cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
  fi
  local jobs=()
  [ -n "${JOBS:-}" ] && jobs=(-j "$JOBS")
  cmake --build "$build" "${jobs[@]}" --target kliv minipause adscreen >/dev/null
}

# bench_tool BUILD SOURCE: SOURCE (bench/ptybench.cpp, a .c file) compiled
# into BUILD/bench when missing or older than its source or a header of
# bench/; prints its path.
bench_tool() {
  local build=$1 source=$root/$2 name header stale=
  name=$(basename "${2%.*}")
  local tool=$build/bench/$name
  [ ! -x "$tool" ] || [ "$source" -nt "$tool" ] && stale=1
  for header in "$root"/bench/*.h; do
    [ "$header" -nt "$tool" ] && stale=1
  done
  if [ -n "$stale" ]; then
    mkdir -p "$build/bench"
    case $source in
      *.cpp)
        local libs=()
        [ "$(uname)" = Linux ] && libs=(-lutil)
        "${CXX:-c++}" -std=c++17 -O2 -Wall -Wextra -o "$tool" "$source" "${libs[@]}" ;;
      *) "${CC:-cc}" -O2 -Wall -Wextra -o "$tool" "$source" ;;
    esac
  fi
  echo "$tool"
}

# bench_first_frame_tools SCRIPT BUILD OTHER: what the first-frame scripts
# run, ready: BUILD's programs up to date, the pty harness and the floor
# program compiled (their paths in harness and floor); OTHER, a second build
# timed beside BUILD, must hold a kliv when it is given.
bench_first_frame_tools() {
  if [ -n "$3" ] && [ ! -x "$3/kliv" ]; then
    echo "$1: no kliv in $3" >&2
    exit 2
  fi
  bench_programs "$2"
  harness=$(bench_tool "$2" bench/ptybench.cpp)
  floor=$(bench_tool "$2" bench/first_frame_floor.c)
}
