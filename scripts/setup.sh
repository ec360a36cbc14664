# Sourced by run.sh and test.sh: makes sure the Debian packages a build needs are there.
# As root with apt-get they are installed; otherwise the missing ones are named and the
# script stops.

# Installed without the packages they only recommend: each list names everything the build
# and the tests use, also where it is only recommended (clang's run-time archives for the
# fuzzers, libclang-rt-dev) or where a tool needs another one (cpack's dependency list needs
# dpkg-shlibdeps of dpkg-dev and file).
korvex_build_packages=(cmake make g++ libncurses-dev)
korvex_test_packages=(libgtest-dev libbenchmark-dev tmux python3 clang libclang-rt-dev groff-base man-db strace
                      dpkg-dev file)
# CI also checks the package's policy with lintian and runs the README's commands in a fresh
# Debian root made with debootstrap.
korvex_ci_packages=(lintian debootstrap debian-archive-keyring)

korvex_missing_packages() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$package"
    fi
  done
}

# korvex_ensure_packages build|test|ci
korvex_ensure_packages() {
  local wanted=("${korvex_build_packages[@]}")
  [ "$1" = test ] || [ "$1" = ci ] && wanted+=("${korvex_test_packages[@]}")
  [ "$1" = ci ] && wanted+=("${korvex_ci_packages[@]}")
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "korvex: not a Debian system; make sure these are installed: ${wanted[*]}" >&2
    return 0
  fi
  local missing
  mapfile -t missing < <(korvex_missing_packages "${wanted[@]}")
  [ "${#missing[@]}" -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "korvex: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2 && apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 && return 0
    echo "korvex: apt-get could not install ${missing[*]}" >&2
    return 1
  fi
  echo "korvex: these Debian packages are missing: ${missing[*]}" >&2
  echo "        install them with: sudo apt-get install ${missing[*]}" >&2
  return 1
}

korvex_jobs() { nproc 2>/dev/null || echo 2; }
