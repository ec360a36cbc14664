#!/usr/bin/env bash
# Builds KORVEX in release mode (installing what the build needs when it can) and starts
# it: ./run.sh [FILE]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/scripts/setup.sh"
korvex_ensure_packages build

build="$here/build/release"
mkdir -p "$here/build"
{
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVEX_TESTS=OFF -DKORVEX_BENCHMARKS=OFF &&
    cmake --build "$build" --target korvex -j "$(korvex_jobs)"
} >"$here/build/run-build.log" 2>&1 || {
  cat "$here/build/run-build.log" >&2
  exit 1
}
exec "$build/startup/korvex" "$@"
