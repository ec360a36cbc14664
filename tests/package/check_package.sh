#!/usr/bin/env bash
# Checks what a user installs: the manual page renders without warnings, `cmake --install`
# puts the executable, the manual page, the copyright file and the changelog under the
# prefix, and the Debian package holds them, depends only on ncurses and the C library,
# carries the version the installed program prints and, where lintian is installed, passes
# `lintian --pedantic` without an error or a warning. Its Depends cover what the executable
# needs and the executable has the hardening flags; without dpkg-dev's tools cpack refuses to
# make a package at all. With KORVEX_INSTALL_PACKAGE=1 (CI, as root) the package is also
# installed with dpkg, run and removed again.
#   check_package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

warnings=$(groff -man -ww -z "$source_dir/doc/korvex.1" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
MANWIDTH=80 man -l "$source_dir/doc/korvex.1" >/dev/null 2>"$work/man.err" || fail "man -l failed"
[ ! -s "$work/man.err" ] || fail "man -l warns: $(cat "$work/man.err")"

DESTDIR="$work/root" cmake --install "$build_dir" --prefix /usr >/dev/null
[ -x "$work/root/usr/bin/korvex" ] || fail "cmake --install put no executable in /usr/bin"
[ -f "$work/root/usr/share/man/man1/korvex.1.gz" ] || fail "cmake --install put no manual page in man1"
for doc in copyright changelog.gz; do
  [ -f "$work/root/usr/share/doc/korvex/$doc" ] || fail "cmake --install put no $doc in /usr/share/doc/korvex"
done
grep -q '^License: Expat$' "$work/root/usr/share/doc/korvex/copyright" || fail "the copyright file names no licence"
version=$("$work/root/usr/bin/korvex" --version | sed -n 1p)

(cd "$build_dir" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q ' ./usr/bin/korvex$' <<<"$contents" || fail "the package lacks usr/bin/korvex"
grep -q ' ./usr/share/man/man1/korvex.1.gz$' <<<"$contents" || fail "the package lacks the manual page"
grep -q ' ./usr/share/doc/korvex/copyright$' <<<"$contents" || fail "the package lacks the copyright file"
package_version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "korvex $package_version" ] || fail "korvex --version printed '$version', the package is $package_version"
depends=$(dpkg-deb -f "$deb" Depends)
leftover=$(tr ',' '\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | grep -v -E '^(libc6|libncursesw6|libtinfo6)$' || true)
[ -z "$leftover" ] || fail "the package depends on more than ncurses and libc: $depends"

# Each library the executable loads is a dependency, the C library from the newest symbol
# version it asks for on.
dpkg-deb -x "$deb" "$work/unpacked"
executable="$work/unpacked/usr/bin/korvex"
for library in $(readelf -d "$executable" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
  case "$library" in
    libc.so.6 | ld-linux-*) package=libc6 ;;
    libtinfo.so.6) package=libtinfo6 ;;
    libncursesw.so.6) package=libncursesw6 ;;
    *) fail "the executable loads $library, which the check does not know" ;;
  esac
  grep -q -E "(^|, )$package( |,|$)" <<<"$depends" || fail "the executable loads $library, Depends lacks $package: $depends"
done
newest_glibc=$(readelf -V --wide "$executable" | grep -o -E 'Name: GLIBC_[0-9.]+' | sed 's/.*GLIBC_//' | sort -V | tail -n 1)
declared_libc=$(sed -n 's/.*libc6 (>= \([^)]*\)).*/\1/p' <<<"$depends")
[ -n "$declared_libc" ] || fail "Depends gives no version of libc6: $depends"
dpkg --compare-versions "$declared_libc" ge "$newest_glibc" ||
  fail "the executable needs GLIBC_$newest_glibc, Depends says libc6 (>= $declared_libc)"
readelf -d "$executable" | grep -q 'BIND_NOW' || fail "the packaged executable is not bound at once (no hardening flags)"
symbols=$(readelf --dyn-syms --wide "$executable")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the packaged executable has no stack protector (no hardening flags)"
grep -q -E '__[a-z]+_chk' <<<"$symbols" || fail "the packaged executable calls no fortified function (no hardening flags)"

# Without dpkg-dev's dpkg-shlibdeps and dpkg-buildflags: the programs of PATH but those two,
# and CMake told not to look in the system's folders.
mkdir "$work/bin"
IFS=: read -r -a path_folders <<<"$PATH"
for folder in "${path_folders[@]}"; do
  for program in "$folder"/*; do
    name=${program##*/}
    case "$name" in dpkg-shlibdeps | dpkg-buildflags) continue ;; esac
    [ -x "$program" ] && [ ! -e "$work/bin/$name" ] && ln -s "$program" "$work/bin/$name"
  done
done
ignored="$(IFS=';'; echo "${path_folders[*]}");/usr/bin;/bin;/usr/sbin;/sbin;/usr/local/bin;/usr/local/sbin"
without_dpkg_dev() { PATH="$work/bin" "$@"; }

refused=$(cd "$build_dir" && without_dpkg_dev cpack -G DEB -B "$work/refused" -D "CMAKE_IGNORE_PATH=$ignored" 2>&1) &&
  fail "without dpkg-shlibdeps cpack still made a package"
grep -q 'install the Debian package dpkg-dev' <<<"$refused" || fail "cpack without dpkg-shlibdeps did not say why: $refused"
! ls "$work"/refused/*.deb >/dev/null 2>&1 || fail "without dpkg-shlibdeps cpack left a package behind"

configured=$(without_dpkg_dev cmake -S "$source_dir" -B "$work/unhardened" -DKORVEX_TESTS=OFF -DKORVEX_BENCHMARKS=OFF \
  "-DCMAKE_IGNORE_PATH=$ignored" 2>&1) || fail "the build does not configure without dpkg-dev: $configured"
grep -q 'building without the hardening flags' <<<"$configured" ||
  fail "configuring without dpkg-buildflags did not say that the hardening flags are left out"
refused=$(cd "$work/unhardened" && without_dpkg_dev cpack -G DEB -B "$work/refused" -D "CMAKE_IGNORE_PATH=$ignored" 2>&1) &&
  fail "cpack packaged a build without the hardening flags"
grep -q 'this build has no hardening flags and is not packaged' <<<"$refused" ||
  fail "cpack of a build without the hardening flags did not say why: $refused"

if command -v lintian >/dev/null 2>&1; then
  lintian --pedantic -I "$deb" >"$work/lintian.out" 2>"$work/lintian.err" || true
  cat "$work/lintian.out"
  ! grep -q -E '^[EW]: ' "$work/lintian.out" || fail "lintian reports errors or warnings"
  grep -q -v -E '^[IPNXO]: ' "$work/lintian.out" && fail "lintian failed: $(cat "$work/lintian.err")"
else
  echo "lintian is not installed: the package's policy check is skipped"
fi

if [ "${KORVEX_INSTALL_PACKAGE:-0}" = 1 ] && [ "$(id -u)" = 0 ]; then
  dpkg -i "$deb" >/dev/null
  [ "$(/usr/bin/korvex --version | sed -n 1p)" = "korvex $package_version" ] ||
    fail "the installed package's korvex does not run"
  dpkg -r korvex >/dev/null
  [ ! -e /usr/bin/korvex ] || fail "removing the package left /usr/bin/korvex"
  [ ! -e /usr/share/man/man1/korvex.1.gz ] || fail "removing the package left the manual page"
  echo "package installed, run and removed"
fi
echo "package checks passed"
