#!/usr/bin/env bash
# Builds KORVEX in release mode (installing what the build needs when it can) and starts
# it: ./run.sh [FILE]
# The build's output goes to build/run-build.log. When the build has work to do, one line
# says so and a second one shows how far it is; when everything is built, nothing is said.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/scripts/setup.sh"
korvex_ensure_packages build

build="$here/build/release"
log="$here/build/run-build.log"
mkdir -p "$here/build"

# Configures only once: later, the build itself configures again when a CMakeLists changed.
build_korvex() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVEX_TESTS=OFF -DKORVEX_BENCHMARKS=OFF
  fi
  cmake --build "$build" --target korvex -j "$(korvex_jobs)"
}

# Copies the build's output (standard input) to the log; from the first line that shows
# real work on (or at once with "now"), announces the build and keeps its progress on one line.
report_build() {
  local announced=0 line
  announce() {
    [ "$announced" = 1 ] && return 0
    announced=1
    printf 'korvex: building KORVEX in %s (the log: %s)\n' "$build" "$log" >&2
  }
  [ "${1:-}" = now ] && announce
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    case "$line" in
      "-- "* | *"Building "* | *"Linking "* | *"Generating "*) announce ;;
    esac
    if [ "$announced" = 1 ] && [ -t 2 ] && [[ "$line" =~ ^\[\ *([0-9]+)%\] ]]; then
      printf '\rkorvex: %3s%% built' "${BASH_REMATCH[1]}" >&2
    fi
  done
  if [ "$announced" = 1 ] && [ -t 2 ]; then printf '\n' >&2; fi
  return 0
}

: >"$log"
first=""
[ -f "$build/CMakeCache.txt" ] || first=now
if ! build_korvex 2>&1 | report_build $first; then
  echo "korvex: the build failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
exec "$build/startup/korvex" "$@"
