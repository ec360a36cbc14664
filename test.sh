#!/usr/bin/env bash
# Builds KORVEX and runs the tests through ctest: unit tests, end-to-end tests in tmux, the
# package check, the benchmarks' smoke run and, where clang is there, the fuzzers for a short time.
#   ./test.sh          the everyday run
#   ./test.sh --ci     also warnings as errors, lintian on the package, a sanitizer build of the
#                      tests, longer fuzzing and the README's two commands on a clone of HEAD in
#                      a fresh minimal Debian root (scripts/fresh_root.sh; as root)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/scripts/setup.sh"

ci=0
[ "${1:-}" = "--ci" ] && ci=1
if [ "$ci" -eq 1 ]; then korvex_ensure_packages ci; else korvex_ensure_packages test; fi
jobs="$(korvex_jobs)"
werror=OFF
fuzz_seconds=5
if [ "$ci" -eq 1 ]; then
  werror=ON
  fuzz_seconds=60
  export KORVEX_INSTALL_PACKAGE=1
fi
started=$(date +%s)

step() { printf '\n== %s\n' "$*"; }

step "build and test ($here/build/test)"
cmake -S "$here" -B "$here/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_WERROR=$werror >/dev/null
cmake --build "$here/build/test" -j "$jobs"
ctest --test-dir "$here/build/test" --output-on-failure -j "$jobs"

if [ "$ci" -eq 1 ]; then
  step "sanitizer build of the tests ($here/build/asan)"
  cmake -S "$here" -B "$here/build/asan" -DCMAKE_BUILD_TYPE=Debug -DKORVEX_SANITIZE=ON -DKORVEX_WERROR=ON \
    -DKORVEX_BENCHMARKS=OFF >/dev/null
  cmake --build "$here/build/asan" -j "$jobs"
  # The instrumented program starts and draws several times slower: the end-to-end tests wait longer.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 KORVEX_E2E_TIMEOUT=30 \
    ctest --test-dir "$here/build/asan" --output-on-failure -j "$jobs" -LE package
fi

if command -v clang++ >/dev/null 2>&1; then
  step "fuzzers, ${fuzz_seconds}s each ($here/build/fuzz)"
  cmake -S "$here" -B "$here/build/fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_BENCHMARKS=OFF -DKORVEX_WERROR=$werror \
    -DKORVEX_FUZZ_SECONDS=$fuzz_seconds >/dev/null
  cmake --build "$here/build/fuzz" -j "$jobs"
  ctest --test-dir "$here/build/fuzz" --output-on-failure
else
  step "fuzzers skipped: clang++ is not installed"
fi
if [ "$ci" -eq 1 ]; then
  step "the README's two commands in a fresh Debian root ($here/build/fresh-root)"
  "$here/scripts/fresh_root.sh"
fi
step "all tests passed ($(($(date +%s) - started)) s)"
