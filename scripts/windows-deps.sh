#!/usr/bin/env bash
# Makes the Windows cross build's sysroot: SDL2, libepoxy, FreeType, GoogleTest (with gmock)
# and glm, built static-only with mingw-w64 from Debian's own sources, and prints its folder
# as the last line of standard output.
#
#   bash scripts/windows-deps.sh                  install what is missing, build if not cached
#   bash scripts/windows-deps.sh --print-sysroot  print the cached folder (exit 1 if not built)
#
# The sysroot lives outside the clone, in ${KIT_WINDOWS_CACHE:-$XDG_CACHE_HOME/display-test}
# (~/.cache/display-test by default), named by a key over the source versions, the compilers
# and this recipe, so a changed recipe builds a new one. It is built in a scratch folder next
# to it and renamed into place only when complete. Logs go to files; a failure prints the
# tail of the failing step's log.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32

# The upstream versions this recipe is written for; Debian's bookworm sources of each.
sdl2_version=2.26.5
epoxy_version=1.5.10
freetype_version=2.12.1

mode=build
case "${1:-}" in
  '') ;;
  --print-sysroot) mode=print ;;
  *) echo "usage: $0 [--print-sysroot]" >&2; exit 2 ;;
esac

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64
  wine64 fonts-wine xvfb xauth
  cmake meson ninja-build pkg-config python3 dpkg-dev xz-utils
  # sources used as they are installed
  libglm-dev googletest
)

InstallMissing() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "windows-deps: installing ${missing[*]}" >&2
  local sudo=() log
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  log=$(mktemp)
  if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
         "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
           apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "windows-deps: apt-get failed (log: $log)" >&2
    exit 1
  fi
  rm -f "$log"
}

PackageVersion() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }

# Everything that changes what lands in the sysroot. Debian revisions of the fetched sources
# are not known before fetching; the upstream versions are pinned and checked instead.
Key() {
  {
    echo "sdl2 $sdl2_version epoxy $epoxy_version freetype $freetype_version"
    local p
    for p in gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
             binutils-mingw-w64-x86-64 googletest libglm-dev; do
      echo "$p $(PackageVersion "$p")"
    done
    cat "$0" "$toolchain" "$repo/cmake/mingw-w64-x86_64-rules.cmake" | sha256sum
  } | sha256sum | cut -c1-16
}

cache=${KIT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/display-test}
case $cache in /*) ;; *) cache=$PWD/$cache ;; esac  # CMake is given this path

if [ "$mode" = print ]; then
  sysroot=$cache/mingw-sysroot-$(Key)
  [ -f "$sysroot/BUILD-INFO" ] || { echo "windows-deps: no sysroot at $sysroot; run $0" >&2; exit 1; }
  echo "$sysroot"
  exit 0
fi

InstallMissing
key=$(Key)
sysroot=$cache/mingw-sysroot-$key
if [ -f "$sysroot/BUILD-INFO" ]; then echo "$sysroot"; exit 0; fi

mkdir -p "$cache"
# Two builds at once (parallel CI stages) would waste minutes; the second waits.
exec 9>"$cache/mingw-sysroot.lock"
flock 9
if [ -f "$sysroot/BUILD-INFO" ]; then echo "$sysroot"; exit 0; fi
# Scratch folders of an earlier run of this key that was killed outright.
rm -rf "$cache/.mingw-sysroot-$key".work.*

work=$(mktemp -d "$cache/.mingw-sysroot-$key.work.XXXXXX")
# KIT_WINDOWS_KEEP_WORK=1 keeps the scratch folder (sources, build trees, logs) for a look.
[ "${KIT_WINDOWS_KEEP_WORK:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
# Built with its final folder as prefix, staged under stage/ and renamed into place at the end.
root=$work/stage$sysroot
mkdir -p "$root" "$work/logs" "$work/src" "$work/build"
jobs=$(nproc)
build_start=$EPOCHREALTIME
echo "windows-deps: building the Windows sysroot (a few minutes); it goes to $sysroot" >&2

# Step NAME COMMAND...: runs a command with its output in logs/NAME.log and its time noted.
Step() {
  local name=$1 start=$EPOCHREALTIME log=$work/logs/$1.log rc
  shift
  # A subshell, so that errexit holds inside the step (an "if" would switch it off there).
  set +e
  (set -e; "$@") >"$log" 2>&1
  rc=$?
  set -e
  if [ "$rc" != 0 ]; then
    echo "windows-deps: step '$name' failed; the end of its log:" >&2
    tail -n 40 "$log" >&2
    cp "$log" "$cache/mingw-sysroot-$key.failed.log"
    echo "windows-deps: whole log: $cache/mingw-sysroot-$key.failed.log" >&2
    exit 1
  fi
  awk -v n="$name" -v a="$start" -v b="$EPOCHREALTIME" \
    'BEGIN { printf "%-14s %6.1f s\n", n, b - a }' >>"$work/timings"
}

# --- sources -------------------------------------------------------------------------------
# A private APT configuration: deb-src lines for the Debian archive the machine already uses,
# with lists and downloads kept in the scratch folder; the system's sources stay untouched.
apt=$work/apt
mkdir -p "$apt"/{lists/partial,archives/partial,sources.list.d,preferences.d}
DebianArchives() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Created-By: Packages' 'Origin: Debian' | sort -u
}
WriteSources() {
  local lines sudo=()
  lines=$(DebianArchives)
  # The origin is read from the system's package lists; an image may ship without them.
  if [ -z "$lines" ]; then
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    lines=$(DebianArchives)
  fi
  [ -n "$lines" ] || { echo "no Debian archive among the APT sources"; return 1; }
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  while read -r uri release component; do
    echo "deb-src [signed-by=$keyring] $uri $release $component"
  done <<<"$lines" >"$apt/sources.list"
  cat "$apt/sources.list"
}
cat >"$apt/apt.conf" <<EOF
Dir::State "$apt";
Dir::State::lists "$apt/lists";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt";
Dir::Cache::archives "$apt/archives";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
Dir::Etc::sourcelist "$apt/sources.list";
Dir::Etc::sourceparts "$apt/sources.list.d";
Dir::Etc::preferences "$apt/preferences";
Dir::Etc::preferencesparts "$apt/preferences.d";
Acquire::Languages "none";
APT::Sandbox::User "root";
EOF
Step sources-list WriteSources
Step apt-update env APT_CONFIG="$apt/apt.conf" apt-get update

# Fetch SOURCE_PACKAGE UPSTREAM_VERSION: downloads and unpacks it into src/SOURCE_PACKAGE.
# Debian's own patches are applied when the whole source package comes; when only the
# original tarball does (the archive may lack the rest, as for libepoxy), that is unpacked.
Fetch() {
  local pkg=$1 want=$2 dl dsc version upstream orig
  dl=$work/src/$pkg.dl
  mkdir -p "$dl"
  (cd "$dl" && env APT_CONFIG="$apt/apt.conf" apt-get source --download-only "$pkg") ||
    echo "apt-get source did not fetch every file of $pkg; going on with what came"
  dsc=$(ls "$dl"/*.dsc)
  version=$(sed -n 's/^Version: //p' "$dsc")
  upstream=${version#*:}
  upstream=${upstream%-*}
  upstream=${upstream%%+*}
  if [ "$upstream" != "$want" ]; then
    echo "$pkg: the archive has $version; this recipe is for $want"
    return 1
  fi
  if dpkg-source -x --no-check "$dsc" "$work/src/$pkg"; then
    echo "$pkg $version (Debian source package)" >>"$work/sources"
  else
    orig=$(ls "$dl"/*.orig.tar.* | grep -v '\.asc$' | grep -v 'orig-' | head -n1)
    rm -rf "$work/src/$pkg" && mkdir -p "$work/src/$pkg"
    tar -xf "$orig" -C "$work/src/$pkg" --strip-components=1
    echo "$pkg $version (original tarball only)" >>"$work/sources"
  fi
}
Step fetch-sdl2 Fetch libsdl2 "$sdl2_version"
Step fetch-epoxy Fetch libepoxy "$epoxy_version"
Step fetch-freetype Fetch freetype "$freetype_version"

# --- builds --------------------------------------------------------------------------------
# Prefix "/" is no option: CMake's GNUInstallDirs turns it into /usr for the .pc files.
cmake_common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKIT_WINDOWS_SYSROOT="$root"
              -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sysroot" -DBUILD_SHARED_LIBS=OFF)
CMakeBuild() {
  local name=$1 src=$2
  shift 2
  cmake -S "$src" -B "$work/build/$name" "${cmake_common[@]}" "$@" &&
    cmake --build "$work/build/$name" -j "$jobs" &&
    DESTDIR=$work/stage cmake --install "$work/build/$name"
}

# Video, events and timers with OpenGL; audio, joystick, haptic, sensor and HID are off.
Step sdl2 CMakeBuild sdl2 "$work/src/libsdl2" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF \
  -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF

EpoxyBuild() {
  # The host's .pc files (x11, egl, gl) must stay out of sight of the Windows build.
  cat >"$work/build/meson-cross.txt" <<EOF
[binaries]
c = '$triple-gcc-posix'
cpp = '$triple-g++-posix'
ar = '$triple-ar'
strip = '$triple-strip'
windres = '$triple-windres'
# meson 1.0 knows this one as pkgconfig (pkg-config only from 1.3)
pkgconfig = 'pkg-config'

[properties]
needs_exe_wrapper = true
pkg_config_libdir = '$root/lib/pkgconfig'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
  meson setup "$work/build/epoxy" "$work/src/libepoxy" --cross-file "$work/build/meson-cross.txt" \
    --prefix="$sysroot" --libdir=lib --buildtype=release --default-library=static \
    -Dglx=no -Degl=no -Dx11=false -Dtests=false -Ddocs=false &&
    grep -q 'epoxy_has_wgl=1' "$work/build/epoxy/meson-private/epoxy.pc" &&
    meson compile -C "$work/build/epoxy" -j "$jobs" &&
    meson install -C "$work/build/epoxy" --destdir "$work/stage"
}
# WGL is on by itself for a Windows host; the check above makes sure.
Step epoxy EpoxyBuild

Step freetype CMakeBuild freetype "$work/src/freetype" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON

Step googletest CMakeBuild googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

GlmCopy() {
  mkdir -p "$root/include" "$root/share/cmake" "$root/share/pkgconfig" &&
    cp -a /usr/include/glm "$root/include/" &&
    cp -a /usr/share/cmake/glm "$root/share/cmake/" &&
    sed 's|^prefix=.*|prefix=|' /usr/share/pkgconfig/glm.pc >"$root/share/pkgconfig/glm.pc"
}
Step glm GlmCopy

# --- finishing -----------------------------------------------------------------------------
Finish() {
  # sdl2-config is a host shell script (and Debian's copy assumes a multiarch libdir).
  rm -f "$root/bin/sdl2-config"
  rmdir "$root/bin" 2>/dev/null || true
  # .pc files: paths from / (pkg-config puts PKG_CONFIG_SYSROOT_DIR in front, so the folder
  # may move), and, static only, the private parts folded into Libs and Requires, since
  # CMake's pkg_check_modules(IMPORTED_TARGET) links with what plain `pkg-config --libs` says.
  local pc
  for pc in "$root"/lib/pkgconfig/*.pc "$root"/share/pkgconfig/*.pc; do
    python3 - "$pc" "$sysroot" <<'PY'
import re, sys
path, sysroot = sys.argv[1], sys.argv[2]
lines = open(path).read().replace(sysroot, '').splitlines()
fields = {}
order = []
for line in lines:
    m = re.match(r'^(Libs|Requires)(\.private)?:\s*(.*)$', line)
    if m:
        fields.setdefault(m.group(1), []).append(m.group(3).strip())
        if m.group(1) not in order:
            order.append(m.group(1))
        continue
    fields.setdefault(None, []).append(line)
out = list(fields[None])
for name in order:
    joined = (', ' if name == 'Requires' else ' ').join(p for p in fields[name] if p)
    out.append(f'{name}: {joined}')
open(path, 'w').write('\n'.join(out) + '\n')
PY
  done
  # Nothing may point at the scratch folder: the sysroot is renamed after this.
  if grep -rIl -- "$work" "$root"; then echo "paths into the scratch folder remain"; return 1; fi
  echo "files naming the sysroot's own folder:"
  grep -rIl -- "$sysroot" "$root" || true
  if find "$root" -name '*.dll' -o -name '*.dll.a' | grep .; then echo "DLLs built"; return 1; fi
  PKG_CONFIG_LIBDIR=$root/lib/pkgconfig:$root/share/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root \
    pkg-config --cflags --libs sdl2 epoxy freetype2 gtest gmock glm
}
Step finish Finish

{
  echo "Windows sysroot for the mingw-w64 cross build ($triple, posix threads, static)"
  echo "key $key, made $(date -u +%FT%TZ) by scripts/windows-deps.sh"
  echo
  cat "$work/sources"
  echo "googletest $(PackageVersion googletest) (/usr/src/googletest)"
  echo "glm $(PackageVersion libglm-dev) (/usr/include/glm)"
  echo "$triple-gcc-posix $(PackageVersion gcc-mingw-w64-x86-64-posix)"
  echo
  echo "build times ($jobs jobs):"
  cat "$work/timings"
  awk -v a="$build_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%-14s %6.1f s\n", "all", b - a }'
} >"$root/BUILD-INFO"
mkdir -p "$root/share/build-logs"
cp "$work"/logs/*.log "$root/share/build-logs/"
mv -T "$root" "$sysroot"
echo "$sysroot"
