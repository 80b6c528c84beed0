#!/usr/bin/env bash
# Makes the Windows cross build's sysroot: SDL2, libepoxy, FreeType, libspng with zlib,
# libvorbisfile with libogg, GoogleTest (with gmock) and glm, built static-only with mingw-w64
# from Debian's own sources,
# and prints its folder as the last line of standard output.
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
tool=windows-deps
# shellcheck source=deps-common.sh
. "$here/deps-common.sh"

# The upstream versions this recipe is written for; Debian's bookworm sources of each.
sdl2_version=2.26.5
epoxy_version=1.5.10
freetype_version=2.12.1
zlib_version=1.2.13.dfsg  # Debian's repack of 1.2.13
spng_version=0.7.3
ogg_version=1.3.5
vorbis_version=1.3.7

ReadMode "$@"

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64
  wine64 fonts-wine xvfb xauth
  cmake meson ninja-build pkg-config python3 dpkg-dev xz-utils
  # sources used as they are installed
  libglm-dev googletest
)

# Everything that changes what lands in the sysroot. Debian revisions of the fetched sources
# are not known before fetching; the upstream versions are pinned and checked instead.
Key() {
  {
    echo "sdl2 $sdl2_version epoxy $epoxy_version freetype $freetype_version"
    echo "zlib $zlib_version spng $spng_version ogg $ogg_version vorbis $vorbis_version"
    local p
    for p in gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
             binutils-mingw-w64-x86-64 googletest libglm-dev; do
      echo "$p $(PackageVersion "$p")"
    done
    cat "$0" "$here/deps-common.sh" "$toolchain" "$repo/cmake/mingw-w64-x86_64-rules.cmake" |
      sha256sum
  } | sha256sum | cut -c1-16
}

cache=${KIT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/display-test}
case $cache in /*) ;; *) cache=$PWD/$cache ;; esac  # CMake is given this path

[ "$mode" = print ] && PrintSysroot mingw-sysroot

InstallMissing "${packages[@]}"
# KIT_WINDOWS_KEEP_WORK=1 keeps the scratch folder (sources, build trees, logs) for a look.
BeginSysroot mingw-sysroot "${KIT_WINDOWS_KEEP_WORK:-0}"
jobs=${KIT_JOBS:-$(nproc)}
echo "windows-deps: building the Windows sysroot (a few minutes); it goes to $sysroot" >&2

# --- sources -------------------------------------------------------------------------------
SourcesReady
Step fetch-sdl2 Fetch libsdl2 "$sdl2_version"
Step fetch-epoxy Fetch libepoxy "$epoxy_version"
Step fetch-freetype Fetch freetype "$freetype_version"
Step fetch-zlib Fetch zlib "$zlib_version" bookworm
Step fetch-spng Fetch libspng "$spng_version"
Step fetch-ogg Fetch libogg "$ogg_version"
Step fetch-vorbis Fetch libvorbis "$vorbis_version"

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

# Video, events and timers with OpenGL, audio (WASAPI, DirectSound or winmm, whichever the
# system has, for the kit's sounds), and the joystick with its game controller API for the
# kit's gamepads: XInput, DirectInput and HID pads, and the virtual joystick its tests plug in
# (SDL 2.26's CMake offers that driver only with HIDAPI on). Haptic and sensor are off.
Step sdl2 CMakeBuild sdl2 "$work/src/libsdl2" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF \
  -DSDL_AUDIO=ON -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_VIRTUAL_JOYSTICK=ON -DSDL_HAPTIC=OFF \
  -DSDL_SENSOR=OFF \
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

# The PNG decoder (platform/images.cpp), as on the other systems.
Step png PngDecoderBuild $triple-gcc-posix $triple-ar ""
# The Ogg Vorbis decoder (platform/core/sound_decoding.cpp), as on the other systems.
Step vorbis VorbisDecoderBuild $triple-gcc-posix $triple-ar ""

# FreeType's gzip module takes this zlib too: with its own bundled copy, whose functions are
# not all private, the program would link two (multiple definitions of inflate's).
Step freetype CMakeBuild freetype "$work/src/freetype" \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$root/include" -DZLIB_LIBRARY="$root/lib/libz.a" \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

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
  # FreeType's CMake package names the zlib it was built with by its staged path.
  grep -rIl -- "$work/stage" "$root" | while read -r f; do sed -i "s|$work/stage||g" "$f"; done
  # Nothing may point at the scratch folder: the sysroot is renamed after this.
  if grep -rIl -- "$work" "$root"; then echo "paths into the scratch folder remain"; return 1; fi
  echo "files naming the sysroot's own folder:"
  grep -rIl -- "$sysroot" "$root" || true
  if find "$root" -name '*.dll' -o -name '*.dll.a' | grep .; then echo "DLLs built"; return 1; fi
  PKG_CONFIG_LIBDIR=$root/lib/pkgconfig:$root/share/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root \
    pkg-config --cflags --libs sdl2 epoxy freetype2 spng vorbisfile gtest gmock glm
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
} >"$root/BUILD-INFO"
EndSysroot "$jobs"
