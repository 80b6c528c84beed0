#!/usr/bin/env bash
# The web build, compiled with Debian's Emscripten: display-test as WebAssembly + WebGL2, and
# the static bundle a browser loads (index.html, display-test.js, display-test.wasm and
# display-test.worker.js, all by relative path). Installs what is missing and builds the
# dependency sysroot unless it is cached (both through scripts/web-deps.sh), then configures,
# builds, puts the bundle together and packs it. Quiet on success; the last line of standard
# output is the bundle's folder. On failure: the end of the failing step's log, its path, and
# status 1.
#
#   bash scripts/build-web.sh
#   KIT_WEB_BUILD_DIR=DIR  the build folder (default build-web, from the clone's top)
#   KIT_JOBS=N             parallel jobs (default 4)
#   KIT_WEB_CACHE=DIR      where the sysroot is cached (see scripts/web-deps.sh)
#   KIT_WEB_PREFIX=DIR     where the kit's package is installed (default DIR/kit)
#
# The bundle is DIR/bundle/; the kit built for the web is installed into DIR/kit/ (or
# KIT_WEB_PREFIX) as a package: under emcmake, a program finds it with
#   emcmake cmake -S SRC -B BUILD -DCMAKE_PREFIX_PATH=PREFIX
# (Emscripten's toolchain looks for packages only under its own sysroot: the package's
# share/kit/web/emscripten-sysroot/, copied there, hands the search on to CMAKE_PREFIX_PATH)
# and makes its page with kit_add_web_page(target). DIR/display-test-VERSION-web.zip holds the bundle and the package
# under display-test-web/. Serve it with scripts/serve-web.py (scripts/run-web.sh does both). The
# suites that need no display are built too; `ctest --test-dir DIR` runs them under node.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

dir=${KIT_WEB_BUILD_DIR:-build-web}
case $dir in /*) ;; *) dir=$root/$dir ;; esac
jobs=${KIT_JOBS:-4}
toolchain=$root/cmake/emscripten-web.cmake
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds its optimiser's acorn there

tool=build-web
# shellcheck source=cross-build.sh
. scripts/cross-build.sh

sysroot=$(bash scripts/web-deps.sh | tail -n 1) && [ -f "$sysroot/BUILD-INFO" ] ||
  fail "no web sysroot (scripts/web-deps.sh failed)"

BuildFolderFor "$dir" emscripten-web.cmake KIT_WEB_SYSROOT "$sysroot" KIT_WEB_BUILD_DIR

step configure "$dir/configure.log" cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DKIT_WEB_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=Release
step build "$dir/build.log" cmake --build "$dir" -j "$jobs"

# The page folder kit_add_web_page made (demo/CMakeLists.txt), copied as it is.
bundle=$dir/bundle
rm -rf "$bundle" && mkdir -p "$bundle" || fail "cannot make $bundle"
for f in index.html display-test.js display-test.wasm display-test.worker.js; do
  cp "$dir/demo/display-test-page/$f" "$bundle/" ||
    fail "the build made no $dir/demo/display-test-page/$f"
done

# The kit built for the web, as a package other programs build on (cmake/kit_package.cmake).
prefix=${KIT_WEB_PREFIX:-$dir/kit}
case $prefix in /*) ;; *) prefix=$root/$prefix ;; esac
rm -rf "$prefix"
step install "$dir/install.log" cmake --install "$dir" --prefix "$prefix"
# Emscripten re-roots every prefix a program names under its sysroot, so the package's two
# forwarding files go there (the same for every kit, wherever it lies); a program's
# CMAKE_PREFIX_PATH then finds the kit as on the desktop.
emsysroot=$(em-config CACHE)/sysroot
step locator "$dir/locator.log" bash -c 'mkdir -p "$2/lib/cmake/Kit" &&
  for f in "$1"/share/kit/web/emscripten-sysroot/lib/cmake/Kit/*.cmake; do
    cmp -s "$f" "$2/lib/cmake/Kit/${f##*/}" && continue
    cp "$f" "$2/lib/cmake/Kit/.${f##*/}.$$" && mv "$2/lib/cmake/Kit/.${f##*/}.$$" "$2/lib/cmake/Kit/${f##*/}"
  done' _ "$prefix" "$emsysroot"

# The archive, like the Windows ZIP: the bundle under one folder, with this README, the kit's
# package beside it and the licences of what both carry inside them (FreeType, glm, the
# built-in face).
version=$(sed -n 's/^project(display_test VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
pack=$dir/pack/display-test-web
rm -rf "$dir/pack" && mkdir -p "$pack/licences" || fail "cannot make $pack"
cp "$bundle"/* README.md "$pack/"
cp -r "$prefix"/. "$pack/"
for package in libfreetype-dev libglm-dev fonts-dejavu-core; do
  [ -f "/usr/share/doc/$package/copyright" ] &&
    cp "/usr/share/doc/$package/copyright" "$pack/licences/$package.txt"
done
archive=$dir/display-test-${version:-1.0.0}-web.zip
rm -f "$dir"/display-test-*-web.zip  # an archive of another version is out of date too
step archive "$dir/archive.log" \
  bash -c 'cd "$1/pack" && cmake -E tar cf "$2" --format=zip display-test-web' _ "$dir" "$archive"

echo "$bundle"
