# The parts the cross builds' sysroot scripts share (scripts/windows-deps.sh,
# scripts/web-deps.sh): installing missing Debian packages, the cached sysroot's folder, lock,
# scratch folder and renaming into place, timed steps with their logs, and Debian source
# packages fetched through a private APT configuration. Sourced, not run; the caller sets
# `tool` (its name in messages) and `cache` (the folder of the sysroots), and defines Key (a
# hash of everything that changes what lands in the sysroot).

# InstallMissing PACKAGE...: apt-get installs those not installed yet.
InstallMissing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$tool: installing ${missing[*]}" >&2
  local sudo=() log
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  log=$(mktemp)
  if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
         "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
           apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "$tool: apt-get failed (log: $log)" >&2
    exit 1
  fi
  rm -f "$log"
}

# ReadMode ARGUMENTS: mode=build, or mode=print for --print-sysroot.
ReadMode() {
  mode=build
  case "${1:-}" in
    '') ;;
    --print-sysroot) mode=print ;;
    *) echo "usage: $0 [--print-sysroot]" >&2; exit 2 ;;
  esac
}

PackageVersion() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }

# PrintSysroot NAME: prints the built sysroot of this key (exit 0), or says it is not built
# (exit 1).
PrintSysroot() {
  local sysroot=$cache/$1-$(Key)
  [ -f "$sysroot/BUILD-INFO" ] || { echo "$tool: no sysroot at $sysroot; run $0" >&2; exit 1; }
  echo "$sysroot"
  exit 0
}

# BeginSysroot NAME KEEP_WORK: prints the sysroot and exits when this key's is built; else
# takes the lock (two builds at once, parallel CI stages, would waste minutes: the second
# waits) and sets key, sysroot, work (the scratch folder, removed at exit unless KEEP_WORK is
# 1), root (the staging folder: built with its final folder as prefix, staged under
# work/stage and renamed into place by EndSysroot) and failed_log.
BeginSysroot() {
  local name=$1 keep=$2
  key=$(Key)
  sysroot=$cache/$name-$key
  if [ -f "$sysroot/BUILD-INFO" ]; then echo "$sysroot"; exit 0; fi
  mkdir -p "$cache"
  exec 9>"$cache/$name.lock"
  flock 9
  if [ -f "$sysroot/BUILD-INFO" ]; then echo "$sysroot"; exit 0; fi
  # Scratch folders of an earlier run of this key that was killed outright.
  rm -rf "$cache/.$name-$key".work.*
  work=$(mktemp -d "$cache/.$name-$key.work.XXXXXX")
  [ "$keep" = 1 ] || trap 'rm -rf "$work"' EXIT
  root=$work/stage$sysroot
  mkdir -p "$root" "$work/logs" "$work/src" "$work/build"
  failed_log=$cache/$name-$key.failed.log
  build_start=$EPOCHREALTIME
}

# EndSysroot JOBS: adds the build times to the BUILD-INFO the caller has begun, keeps the
# logs, renames the sysroot into place and prints it.
EndSysroot() {
  {
    echo
    echo "build times ($1 jobs):"
    cat "$work/timings"
    awk -v a="$build_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%-14s %6.1f s\n", "all", b - a }'
  } >>"$root/BUILD-INFO"
  mkdir -p "$root/share/build-logs"
  cp "$work"/logs/*.log "$root/share/build-logs/"
  mv -T "$root" "$sysroot"
  echo "$sysroot"
}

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
    echo "$tool: step '$name' failed; the end of its log:" >&2
    tail -n 40 "$log" >&2
    cp "$log" "$failed_log"
    echo "$tool: whole log: $failed_log" >&2
    exit 1
  fi
  awk -v n="$name" -v a="$start" -v b="$EPOCHREALTIME" \
    'BEGIN { printf "%-14s %6.1f s\n", n, b - a }' >>"$work/timings"
}

# A private APT configuration: deb-src lines for the Debian archive the machine already uses,
# with lists and downloads kept in the scratch folder; the system's sources stay untouched.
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
# SourcesReady: the private configuration in $work/apt, its lists fetched.
SourcesReady() {
  apt=$work/apt
  mkdir -p "$apt"/{lists/partial,archives/partial,sources.list.d,preferences.d}
  cat >"$apt/apt.conf" <<CONF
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
CONF
  Step sources-list WriteSources
  Step apt-update env APT_CONFIG="$apt/apt.conf" apt-get update
}

# Fetch SOURCE_PACKAGE UPSTREAM_VERSION [SUITE]: downloads and unpacks it into
# src/SOURCE_PACKAGE. Debian's own patches are applied when the whole source package comes;
# when only the original tarball does (the archive may lack the rest, as for libepoxy), that
# is unpacked. SUITE takes the source from that suite only (bookworm: the release as it was),
# for a package whose security update's source a mirror may not carry (zlib's).
Fetch() {
  local pkg=$1 want=$2 request=$1${3:+/$3} dl dsc version upstream orig
  dl=$work/src/$pkg.dl
  mkdir -p "$dl"
  (cd "$dl" && env APT_CONFIG="$apt/apt.conf" apt-get source --download-only "$request") ||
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

# PngDecoderBuild CC AR CFLAGS: zlib and libspng, from the Debian sources fetched into
# src/zlib and src/libspng, compiled straight into static libraries with their headers and
# .pc files. Both are a handful of C files with no configuration step worth having, so this is
# quicker than their own builds (zlib's CMake would make a DLL too) and the same for every
# cross compiler. SPNG_STATIC: spng.h would otherwise declare DLL imports on Windows.
PngDecoderBuild() {
  local cc=$1 ar=$2 cflags=$3 obj=$work/build/png f
  mkdir -p "$obj/zlib" "$obj/spng" "$root/lib/pkgconfig" "$root/include"
  # zlib's stream functions only: libspng needs no gz* file functions (which would want
  # zlib's configure for their system headers).
  for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
    # shellcheck disable=SC2086  # the flags are words
    $cc $cflags -O2 -c "$work/src/zlib/$f.c" -o "$obj/zlib/$f.o"
  done
  $ar rcs "$root/lib/libz.a" "$obj"/zlib/*.o
  cp "$work/src/zlib/zlib.h" "$work/src/zlib/zconf.h" "$root/include/"
  # shellcheck disable=SC2086
  $cc $cflags -O2 -DSPNG_STATIC -I"$root/include" -c "$work/src/libspng/spng/spng.c" \
    -o "$obj/spng/spng.o"
  $ar rcs "$root/lib/libspng.a" "$obj/spng/spng.o"
  cp "$work/src/libspng/spng/spng.h" "$root/include/"
  cat >"$root/lib/pkgconfig/zlib.pc" <<PC
prefix=$sysroot
Name: zlib
Description: zlib compression library (Debian source, static)
Version: $zlib_version
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
PC
  cat >"$root/lib/pkgconfig/spng.pc" <<PC
prefix=$sysroot
Name: spng
Description: PNG decoding library (Debian source, static)
Version: $spng_version
Requires: zlib
Libs: -L\${prefix}/lib -lspng -lm
Cflags: -I\${prefix}/include -DSPNG_STATIC
PC
}

# StaticPc NAME DESCRIPTION VERSION REQUIRES LIBS: a .pc file for a static library of the
# sysroot, its headers in include/.
StaticPc() {
  {
    echo "prefix=$sysroot"
    echo "Name: $1"
    echo "Description: $2 (Debian source, static)"
    echo "Version: $3"
    [ -z "$4" ] || echo "Requires: $4"
    echo "Libs: -L\${prefix}/lib $5"
    echo "Cflags: -I\${prefix}/include"
  } >"$root/lib/pkgconfig/$1.pc"
}

# OggConfigTypes: the ogg/config_types.h that libogg's configure writes for a C99 compiler.
OggConfigTypes() {
  cat <<'H'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
H
}

# VorbisDecoderBuild CC AR CFLAGS: libogg, libvorbis and libvorbisfile, from the Debian sources
# fetched into src/libogg and src/libvorbis, compiled straight into static libraries with
# their headers and .pc files, as the PNG decoder is (their autotools builds would only add a
# configure run per cross compiler). The encoder and the tuning tools are left out.
VorbisDecoderBuild() {
  local cc=$1 ar=$2 cflags=$3 obj=$work/build/vorbis f name
  mkdir -p "$obj/ogg" "$obj/vorbis" "$root/lib/pkgconfig" "$root/include/ogg" "$root/include/vorbis"
  cp "$work/src/libogg/include/ogg/ogg.h" "$work/src/libogg/include/ogg/os_types.h" \
    "$root/include/ogg/"
  OggConfigTypes >"$root/include/ogg/config_types.h"
  for f in bitwise framing; do
    # shellcheck disable=SC2086  # the flags are words
    $cc $cflags -O2 -I"$root/include" -c "$work/src/libogg/src/$f.c" -o "$obj/ogg/$f.o"
  done
  $ar rcs "$root/lib/libogg.a" "$obj"/ogg/*.o
  for f in "$work"/src/libvorbis/lib/*.c; do
    name=$(basename "$f" .c)
    case $name in barkmel | psytune | tone | vorbisenc | vorbisfile) continue ;; esac
    # shellcheck disable=SC2086
    $cc $cflags -O2 -I"$root/include" -I"$work/src/libvorbis/include" \
      -I"$work/src/libvorbis/lib" -c "$f" -o "$obj/vorbis/$name.o"
  done
  $ar rcs "$root/lib/libvorbis.a" "$obj"/vorbis/*.o
  # shellcheck disable=SC2086
  $cc $cflags -O2 -I"$root/include" -I"$work/src/libvorbis/include" \
    -c "$work/src/libvorbis/lib/vorbisfile.c" -o "$obj/vorbisfile.o"
  $ar rcs "$root/lib/libvorbisfile.a" "$obj/vorbisfile.o"
  cp "$work"/src/libvorbis/include/vorbis/codec.h "$work"/src/libvorbis/include/vorbis/vorbisfile.h \
    "$root/include/vorbis/"
  StaticPc ogg "Ogg bitstream library" "$ogg_version" "" "-logg"
  StaticPc vorbis "Vorbis audio decoding library" "$vorbis_version" ogg "-lvorbis -lm"
  StaticPc vorbisfile "Ogg Vorbis file decoding" "$vorbis_version" vorbis "-lvorbisfile"
}
