#!/usr/bin/env bash
# Checks what a user installs: the manual page renders without warnings, `cmake --install`
# puts the executable, the manual page, the copyright file and the changelog under the
# prefix, and the Debian package holds them, depends only on ncurses and the C library,
# carries the version the installed program prints and, where lintian is installed, passes
# `lintian --pedantic` without an error or a warning. With KORVEX_INSTALL_PACKAGE=1 (CI, as
# root) the package is also installed with dpkg, run and removed again.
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
