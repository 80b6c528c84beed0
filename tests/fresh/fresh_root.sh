#!/usr/bin/env bash
# A fresh Debian 12 machine: a new root made with mmdebstrap, this clone copied into it, and
# there the README's two commands, as a new user would type them:
#   bash scripts/run.sh                 (it must print its screenshot's path and exit 0)
#   KIT_QUICK=1 bash scripts/test.sh
# With --full, the whole test command instead: CI=true bash .ci/run (it installs Wine,
# Chromium and Emscripten and builds the sysroots inside the root, through the project's own
# scripts).
#
#   tests/fresh/fresh_root.sh WORK JOBS [--full]
#
# The root is bootstrapped from the Debian archives this machine's APT already uses (read
# from its package lists, never written into the tree) with the packages that
# scripts/install-deps.sh names installed, and kept as a tarball in
# ${KIT_FRESH_CACHE:-~/.cache/display-test}/fresh-root-KEY.tar, KEY a hash of that list: a
# changed list makes a new one, so a package the script stops naming is missing here too
# (the three newest are kept).
# Each run unpacks it anew into WORK/root. Everything inside runs in a private mount and
# process namespace: when its first process ends, whatever it left running ends too, and
# the mounts go with it.
set -euo pipefail

work=$1 jobs=$2 full=0
[ "${3:-}" = --full ] && full=1
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
cache=${KIT_FRESH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/display-test}
suite=bookworm
mkdir -p "$cache" "$work"

mapfile -t packages < <(bash "$repo/scripts/install-deps.sh" --list)
key=$({ echo "$suite"; printf '%s\n' "${packages[@]}" | sort -u; } | sha256sum | cut -c1-16)
tarball=$cache/fresh-root-$key.tar

# The archives this machine's APT reads Debian from, as "deb URI SUITE COMPONENT" lines.
mirrors() {
  apt-get indextargets --format 'deb $(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Created-By: Packages' 'Origin: Debian' | sort -u
}

if [ ! -f "$tarball" ]; then
  exec 9>"$cache/fresh-root.lock"
  flock 9  # two stages at once would bootstrap the same root twice
  if [ ! -f "$tarball" ]; then
    mapfile -t sources < <(mirrors)
    if [ ${#sources[@]} -eq 0 ]; then
      apt-get update -q >/dev/null  # an image may ship without its package lists
      mapfile -t sources < <(mirrors)
    fi
    [ ${#sources[@]} -gt 0 ] || { echo "fresh: no Debian archive among the APT sources" >&2; exit 1; }
    echo "fresh: bootstrapping a $suite root with ${#packages[@]} packages into $tarball"
    start=$SECONDS
    # As install-deps.sh installs them: without the packages they only recommend.
    if ! mmdebstrap --variant=apt --format=tar --aptopt='APT::Install-Recommends "false"' \
        --include="$(IFS=,; echo "${packages[*]}")" "$suite" "$tarball.part" "${sources[@]}" \
        >"$cache/fresh-root-$key.log" 2>&1; then
      tail -n 30 "$cache/fresh-root-$key.log" >&2
      echo "fresh: mmdebstrap failed (log: $cache/fresh-root-$key.log)" >&2
      rm -f "$tarball.part"
      exit 1
    fi
    mv "$tarball.part" "$tarball"
    echo "fresh: bootstrapped in $((SECONDS - start)) s"
    # 1.5 GB each: the three newest lists stay (clones on other lists share this cache).
    ls -t "$cache"/fresh-root-*.tar | tail -n +4 | while read -r old; do
      rm -f "$old" "${old%.tar}.log"
    done
  fi
  exec 9>&-
fi

root=$work/root
rm -rf "$root"
mkdir -p "$root"
start=$SECONDS
tar -C "$root" -xf "$tarball"
# A bootstrapped root has no /etc/hosts: the localhost lines every machine has (the
# browser's driver is reached through localhost), and this machine's resolver for APT.
grep -E '^[^#]*[[:space:]]localhost([[:space:]]|$)' /etc/hosts >"$root/etc/hosts" ||
  printf '127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# The clone as it stands, its build folders and outputs left behind.
mkdir -p "$root/root/display-test"
tar -C "$repo" --exclude=./build\* --exclude=./out -cf - . | tar -C "$root/root/display-test" -xf -
echo "fresh: root unpacked and the clone copied in $((SECONDS - start)) s"

if [ "$full" = 1 ]; then
  commands='CI=true bash .ci/run'
else
  commands='bash scripts/run.sh >/tmp/run.log 2>&1; status=$?; cat /tmp/run.log
    [ "$status" = 0 ] || { echo "fresh: scripts/run.sh ended with status $status"; exit 1; }
    shot=$(sed -n "s/^screenshot of the program.s window: //p" /tmp/run.log)
    [ -n "$shot" ] && [ -s "$shot" ] ||
      { echo "fresh: scripts/run.sh printed no screenshot that exists"; exit 1; }
    echo "fresh: scripts/run.sh passed; its screenshot: $shot"
    KIT_QUICK=1 bash scripts/test.sh'
fi

# The machine's environment is not the new user's: only what a login shell would have.
set +e
unshare --mount --pid --fork bash -c '
  set -e
  root=$1 jobs=$2 commands=$3
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
  mount -t tmpfs tmpfs "$root/tmp"
  exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb KIT_JOBS="$jobs" KIT_FRESH_ROOT=1 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/display-test && $commands"
' _ "$root" "$jobs" "$commands"
status=$?
# A root that passed goes (it is gigabytes); one that failed stays for a look. Its mounts were
# private to its namespace, which has ended; should one still show here, nothing is removed.
if [ "$status" = 0 ] && ! grep -qF " $root/" /proc/mounts; then rm -rf "$root"; fi
exit "$status"
