#!/usr/bin/env bash
# The README's two commands on a fresh machine: a minimal Debian root (debootstrap
# --variant=minbase, git added, nothing else) made from this machine's own apt sources in
# build/fresh-root, a clone of HEAD in it, `./run.sh FILE` there up to the title screen and
# the window, then `./test.sh` there. Fails when either does not. Run as root with
# debootstrap, tmux and python3 installed (./test.sh --ci, which calls it, installs them).
#   scripts/fresh_root.sh
#
# The root is new on every run; only the .debs debootstrap downloads are kept, outside it in
# build/fresh-root-debs, since debootstrap installs every one of them again. Whatever
# ./run.sh and ./test.sh need is downloaded and installed by them each time.
#
# The chroot's proc, sys, dev and dev/pts are mounted in a mount namespace of this script's
# own, so that no mount can outlive it or show outside it, and are unmounted on every way
# out (an error, Ctrl+C, SIGTERM, SIGHUP) after the processes left in the root are ended.
# Files are only ever removed with --one-file-system, so never through a mount.
# The root is removed at the end however the run went, so that nothing of it is left in the
# tree (it holds a clone, which `git clean -xdf` would skip); its log stays. With
# KORVEX_KEEP_FRESH_ROOT=1 it is kept, unmounted, for a look (`git clean -xdff` removes it).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
root="$here/build/fresh-root"
debs="$here/build/fresh-root-debs"
log="$here/build/fresh-root.log"
clone_in_root=/root/korvex
mounts=(proc sys dev dev/pts)

say() { printf 'fresh root: %s\n' "$*"; }
die() { printf 'fresh root: %s\n' "$*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then die "needs root (debootstrap, chroot and mounts)"; fi
for tool in debootstrap tmux python3 git unshare; do
  command -v "$tool" >/dev/null 2>&1 || die "$tool is not installed"
done

# Everything below runs in a private mount namespace.
if [ "${KORVEX_FRESH_ROOT_NAMESPACE:-}" != "$$" ]; then
  export KORVEX_FRESH_ROOT_NAMESPACE=$$
  exec unshare --mount --propagation private "$here/scripts/fresh_root.sh" "$@"
fi
[ "$(readlink /proc/$$/ns/mnt)" != "$(readlink /proc/$PPID/ns/mnt)" ] || die "not in a mount namespace of its own"

# The mounts under the root, deepest first.
mounted_under_root() {
  awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# Ends every other process in this script's mount namespace and every process whose root is
# the chroot (one an earlier run left): only this stage starts any such (the programs in the
# chroot, the tmux server that drives ./run.sh and its pane).
end_stage_processes() {
  local signal pid pids namespace
  namespace=$(readlink /proc/$$/ns/mnt)
  for signal in TERM KILL; do
    pids=()
    for pid in /proc/[0-9]*; do
      pid=${pid#/proc/}
      [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
      if [ "$(readlink "/proc/$pid/ns/mnt" 2>/dev/null)" = "$namespace" ] ||
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ]; then
        pids+=("$pid")
      fi
    done
    [ "${#pids[@]}" -eq 0 ] && return 0
    kill "-$signal" "${pids[@]}" 2>/dev/null || true
    sleep 1
  done
}

unmount_all() {
  local point
  end_stage_processes
  for point in $(mounted_under_root); do
    umount "$point" 2>/dev/null || { sleep 1; umount "$point" 2>/dev/null; } || umount --lazy "$point" ||
      say "could not unmount $point"
  done
  [ -z "$(mounted_under_root)" ]
}

remove_root() {
  unmount_all || die "something is still mounted under $root: not removing it"
  rm -rf --one-file-system "$root"
}

# The step running now, in the background so that a signal is acted on at once.
step_pid=""
run_step() {
  "$@" &
  step_pid=$!
  local status=0
  wait "$step_pid" || status=$?
  step_pid=""
  return "$status"
}

on_exit() {
  local status=$?
  trap - EXIT INT TERM HUP
  [ -n "$step_pid" ] && kill "$step_pid" 2>/dev/null
  if unmount_all; then
    if [ "${KORVEX_KEEP_FRESH_ROOT:-0}" = 1 ]; then
      [ -e "$root" ] && say "the root is kept in $root"
    else
      rm -rf --one-file-system "$root"
    fi
  else
    say "something is still mounted under $root: it is not removed"
    status=1
  fi
  rm -rf "$harness"
  exit "$status"
}
harness=$(mktemp -d -t korvex-fresh-root.XXXXXX)
trap on_exit EXIT
trap 'say "stopped by SIGINT"; exit 130' INT
trap 'say "stopped by SIGTERM"; exit 143' TERM
trap 'say "stopped by SIGHUP"; exit 129' HUP

# The suite and mirror of the machine's first Debian source (deb822 or one-line format).
machine_source() {
  local sources=/etc/apt/sources.list.d/debian.sources
  if [ -f "$sources" ]; then
    awk '/^Types:/ { deb = / deb( |$)/ } /^URIs:/ { uri = $2 } /^Suites:/ { suite = $2 }
         /^$/ { if (deb && uri != "" && suite != "") { print suite, uri; exit } deb = 0; uri = ""; suite = "" }
         END { if (deb && uri != "" && suite != "") print suite, uri }' "$sources" | head -n 1
  elif [ -f /etc/apt/sources.list ]; then
    awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/) { print $(i + 1), $i; exit } }' /etc/apt/sources.list
  fi
}

now() { date +%s; }
seconds_since() { echo $(($(now) - $1)); }
root_packages() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Package}\n' | sort; }

# Runs a command in the chroot with the environment of a fresh login (the job count of the
# machine passed on, as nproc reads it).
in_root() {
  local environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  [ -n "${OMP_NUM_THREADS:-}" ] && environment+=("OMP_NUM_THREADS=$OMP_NUM_THREADS")
  chroot "$root" /usr/bin/env -i "${environment[@]}" "$@"
}

started=$(now)
head_commit=$(git -C "$here" rev-parse HEAD)
say "a fresh minimal Debian in $root, then the README's two commands on a clone of $head_commit (the log: $log)"
git -C "$here" diff --quiet HEAD 2>/dev/null || say "the working tree has changes that are not committed: they are not in the clone"
mkdir -p "$debs"
: >"$log"
[ -e "$root" ] && remove_root

read -r suite mirror < <(machine_source) || die "no Debian source found in /etc/apt"
step=$(now)
say "debootstrap --variant=minbase --include=git $suite from $mirror"
if ! run_step debootstrap --variant=minbase --include=git --cache-dir="$debs" "$suite" "$root" "$mirror" >>"$log" 2>&1; then
  tail -n 20 "$log" >&2
  die "debootstrap failed"
fi
debootstrap_seconds=$(seconds_since "$step")
root_packages >"$here/build/fresh-root-base.list"

# The machine's own sources (its updates and security suites too) instead of debootstrap's one line.
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  rm -f "$root/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
elif [ -f /etc/apt/sources.list ]; then
  cp /etc/apt/sources.list "$root/etc/apt/sources.list"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

git clone -q --no-hardlinks "$here" "$root$clone_in_root"
git -C "$root$clone_in_root" checkout -q --detach "$head_commit"

step=$(now)
say "./run.sh FILE in the root, in tmux: up to the title screen and the window"
if ! run_step python3 "$here/tests/e2e/test_fresh_clone.py" --root "$root" --clone "$clone_in_root" --harness "$harness" >>"$log" 2>&1; then
  tail -n 60 "$log" >&2
  die "./run.sh FILE failed in the fresh root (the log: $log)"
fi
run_seconds=$(seconds_since "$step")
root_packages >"$here/build/fresh-root-run.list"

step=$(now)
say "./test.sh in the root"
if ! run_step in_root /bin/bash -c "cd $clone_in_root && ./test.sh" </dev/null >>"$log" 2>&1; then
  tail -n 60 "$log" >&2
  die "./test.sh failed in the fresh root (the log: $log)"
fi
test_seconds=$(seconds_since "$step")
root_packages >"$here/build/fresh-root-test.list"

# What could not run in a chroot, as the tests themselves say it.
awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3 }
     /^SKIP / || /^OK \(skipped=/ { print "fresh root: skipped in the chroot: " name ": " $0 }' \
  "$root$clone_in_root"/build/*/Testing/Temporary/LastTest.log | sort -u || say "found no test logs in the clone"
say "asked for by ./run.sh and ./test.sh:"
sed -n 's/^Commandline: apt-get install /  /p' "$root/var/log/apt/history.log"
say "packages: $(wc -l <"$here/build/fresh-root-base.list") after debootstrap," \
  "$(comm -13 "$here/build/fresh-root-base.list" "$here/build/fresh-root-run.list" | wc -l) more by ./run.sh," \
  "$(comm -13 "$here/build/fresh-root-run.list" "$here/build/fresh-root-test.list" | wc -l) more by ./test.sh" \
  "(the lists: build/fresh-root-*.list)"
say "took $(seconds_since "$started") s: debootstrap ${debootstrap_seconds} s, ./run.sh ${run_seconds} s, ./test.sh ${test_seconds} s"
say "passed"
