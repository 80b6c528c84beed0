#!/usr/bin/env bash
# Makes the web build's sysroot: FreeType, libspng with zlib and libvorbisfile with libogg,
# built with Emscripten from
# Debian's own sources, GoogleTest from Debian's (static, with -pthread like everything the
# bundle links), and glm, and prints its folder as the last line of standard output. The web
# build needs nothing else: its window, GL context, keys and clock are the browser's
# (platform/html5/).
#
#   bash scripts/web-deps.sh                  install what is missing, build if not cached
#   bash scripts/web-deps.sh --print-sysroot  print the cached folder (exit 1 if not built)
#
# The sysroot lives outside the clone, in ${KIT_WEB_CACHE:-$XDG_CACHE_HOME/display-test}
# (~/.cache/display-test by default), named by a key over the source versions, the compiler
# and this recipe, built in a scratch folder next to it and renamed into place only when
# complete, as scripts/windows-deps.sh does for the Windows one.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tool=web-deps
# shellcheck source=deps-common.sh
. "$here/deps-common.sh"

freetype_version=2.12.1
zlib_version=1.2.13.dfsg  # Debian's repack of 1.2.13
spng_version=0.7.3
ogg_version=1.3.5
vorbis_version=1.3.7

ReadMode "$@"

packages=(
  emscripten nodejs cmake ninja-build pkg-config python3 dpkg-dev xz-utils
  libglm-dev fonts-dejavu-core googletest
)

# Debian's emscripten runs its JavaScript optimiser on node, which needs this to find acorn.
export NODE_PATH=/usr/share/nodejs

Key() {
  {
    echo "freetype $freetype_version zlib $zlib_version spng $spng_version ogg $ogg_version vorbis $vorbis_version"
    local p
    for p in emscripten libglm-dev googletest; do echo "$p $(PackageVersion "$p")"; done
    cat "$0" "$here/deps-common.sh" | sha256sum
  } | sha256sum | cut -c1-16
}

cache=${KIT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/display-test}
case $cache in /*) ;; *) cache=$PWD/$cache ;; esac

[ "$mode" = print ] && PrintSysroot web-sysroot

InstallMissing "${packages[@]}"
# KIT_WEB_KEEP_WORK=1 keeps the scratch folder (sources, build tree, logs) for a look.
BeginSysroot web-sysroot "${KIT_WEB_KEEP_WORK:-0}"
jobs=${KIT_JOBS:-4}
echo "$tool: building the web sysroot (about a minute); it goes to $sysroot" >&2

SourcesReady
Step fetch-freetype Fetch freetype "$freetype_version"
Step fetch-zlib Fetch zlib "$zlib_version" bookworm
Step fetch-spng Fetch libspng "$spng_version"
Step fetch-ogg Fetch libogg "$ogg_version"
Step fetch-vorbis Fetch libvorbis "$vorbis_version"

# EmBuild NAME SOURCE CMAKE_OPTIONS...: configured with emcmake, built and staged.
EmBuild() {
  local name=$1 src=$2
  shift 2
  emcmake cmake -S "$src" -B "$work/build/$name" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sysroot" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread "$@" &&
    cmake --build "$work/build/$name" -j "$jobs" &&
    DESTDIR=$work/stage cmake --install "$work/build/$name"
}
# The PNG decoder (platform/images.cpp), as on the other systems.
# zlib's gzip files call lseek, which only unistd.h declares under Emscripten.
Step png PngDecoderBuild emcc emar "-pthread -DHAVE_UNISTD_H"
# FreeType's gzip module takes this zlib too: with its own bundled copy, whose functions are
# not all private, the program would link two (multiple definitions of inflate's).
Step freetype EmBuild freetype "$work/src/freetype" \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$root/include" -DZLIB_LIBRARY="$root/lib/libz.a" \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# The Ogg Vorbis decoder (platform/core/sound_decoding.cpp), as on the other systems.
Step vorbis VorbisDecoderBuild emcc emar "-pthread -DHAVE_ALLOCA_H"
# For the suites that need no display, run under node (CMAKE_CROSSCOMPILING_EMULATOR).
Step googletest EmBuild googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

GlmCopy() {
  mkdir -p "$root/include" "$root/share/cmake" &&
    cp -a /usr/include/glm "$root/include/" &&
    cp -a /usr/share/cmake/glm "$root/share/cmake/"
}
Step glm GlmCopy

# FreeType's .pc names the sysroot's own folder, which is where it ends up.
Finish() {
  # FreeType's CMake package names the zlib it was built with by its staged path.
  grep -rIl -- "$work/stage" "$root" | while read -r f; do sed -i "s|$work/stage||g" "$f"; done
  if grep -rIl -- "$work" "$root"; then echo "paths into the scratch folder remain"; return 1; fi
  PKG_CONFIG_LIBDIR=$root/lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=$work/stage \
    pkg-config --cflags --libs freetype2 spng vorbisfile
}
Step finish Finish

{
  echo "Web sysroot for the Emscripten build (wasm32, -pthread, static)"
  echo "key $key, made $(date -u +%FT%TZ) by scripts/web-deps.sh"
  echo
  cat "$work/sources"
  echo "googletest $(PackageVersion googletest) (/usr/src/googletest)"
  echo "glm $(PackageVersion libglm-dev) (/usr/include/glm)"
  echo "emscripten $(PackageVersion emscripten)"
} >"$root/BUILD-INFO"
EndSysroot "$jobs"
