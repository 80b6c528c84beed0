# What the cross builds' scripts share (scripts/build-windows.sh, scripts/build-web.sh):
# quiet steps whose log shows only on failure, and a build folder made ready for one
# toolchain and sysroot. Sourced, not run; the caller sets `tool` (its name in messages).

fail() {
  echo "$tool: $*" >&2
  exit 1
}

# step NAME LOG COMMAND...: the command's output goes to LOG, shown (its end) only on failure.
step() {
  local name=$1 log=$2
  shift 2
  "$@" >"$log" 2>&1 && return 0
  tail -n 40 "$log" >&2
  fail "$name failed (whole log: $log)"
}

# BuildFolderFor DIR TOOLCHAIN_FILE_NAME SYSROOT_VARIABLE SYSROOT DIR_VARIABLE: makes DIR, and
# refuses one that holds another kind of build. A build made against another sysroot (a
# newer recipe or compiler) loses what CMake found in the old one.
BuildFolderFor() {
  local dir=$1 toolchain=$2 variable=$3 sysroot=$4 dirVariable=$5
  mkdir -p "$dir" || fail "cannot make $dir"
  local cache=$dir/CMakeCache.txt
  [ -f "$cache" ] || return 0
  grep -q "^CMAKE_TOOLCHAIN_FILE:[A-Z]*=.*$toolchain$" "$cache" ||
    fail "$dir holds a build that is not this cross build ($toolchain); give another folder" \
         "($dirVariable) or remove it"
  if ! grep -qxF "$variable:PATH=$sysroot" "$cache"; then
    rm -rf "$cache" "$dir/CMakeFiles"
  fi
}
