# Helpers to run the Windows build's programs under Wine on an X server (normally the private
# Xvfb of tests/support/with-xvfb.sh). Source it from bash; sourcing only defines functions.
#
#   . scripts/wine-env.sh
#   wine_env_start "$tmp/wine" || exit 1   # prefix in that folder, booted on $DISPLAY
#   trap wine_env_stop EXIT                # stop the prefix's persistent server when done
#   wine_env_run build-win/tests/foo_test.exe --gtest_brief=1   # the program's exit status
#
# wine_env_start exports WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES, WINESERVER and
# KIT_WINE (the 64-bit loader, the one the toolchain file gives CTest as its emulator), so
# whatever is started after it, CTest included, runs in that prefix on that server. Should
# the calling shell end without wine_env_stop, a watcher stops the server within a second.
#
# Making a prefix takes seconds, so the first one is kept as a template next to the Windows
# sysroot (${KIT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/display-test}/wine-prefix-KEY,
# KEY over Wine's version and this file); later prefixes are hard-linked copies of it, in
# which only Wine's program files (*.dll, *.exe, never written) are shared.
# WINE_ENV_NO_TEMPLATE=1 makes each prefix from scratch.

# Debian keeps the 64-bit loader and server outside PATH (packages wine64 and libwine).
WINE_ENV_LOADER=/usr/lib/wine/wine64
WINE_ENV_SERVER=/usr/lib/wine/wineserver64
WINE_ENV_FONTS=/usr/share/wine/fonts

# wine_env_start DIR: makes DIR/prefix unless it is there, starts its persistent server and
# boots it on $DISPLAY. Returns non-zero, saying why, when it cannot.
wine_env_start() {
  local dir=${1:?wine_env_start: give a folder for the prefix} template
  [ -n "${DISPLAY:-}" ] || { echo "wine_env_start: DISPLAY is not set" >&2; return 1; }
  [ -x "$WINE_ENV_LOADER" ] || {
    echo "wine_env_start: no $WINE_ENV_LOADER (scripts/windows-deps.sh installs Wine)" >&2
    return 1
  }
  mkdir -p "$dir" && dir=$(cd "$dir" && pwd) || return 1
  WINE_ENV_LOG=$dir/wine.log
  _wine_env_export "$dir/prefix"

  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    if [ "${WINE_ENV_NO_TEMPLATE:-0}" = 1 ]; then
      _wine_env_make_prefix "$WINEPREFIX" || return 1
    else
      template=$(_wine_env_template) || return 1
      _wine_env_clone "$template" "$WINEPREFIX" || return 1
    fi
  fi

  # The server and wineboot get none of the caller's terminal or pipes: both outlive this
  # call, and a test runner reading a pipe they hold would wait for them.
  "$WINE_ENV_SERVER" -p </dev/null >>"$WINE_ENV_LOG" 2>&1 || {
    echo "wine_env_start: wineserver did not start; is one running for $WINEPREFIX already?" \
      "(wine_env_stop first)" >&2
    return 1
  }
  # Not the caller's child (a bare `wait` there would wait for it), and holding none of its
  # pipes.
  WINE_ENV_WATCHER=$(_wine_env_watch "$$" </dev/null >/dev/null 2>&1 & echo $!)
  # Booted on $DISPLAY before any program: otherwise the first program starts the desktop
  # and system processes itself, which then hold its output pipe open for seconds after it
  # ends; and a desktop booted without the X display lets no later program make a window.
  if ! "$WINE_ENV_LOADER" wineboot </dev/null >>"$WINE_ENV_LOG" 2>&1; then
    echo "wine_env_start: wineboot failed; the end of $WINE_ENV_LOG:" >&2
    tail -n 20 "$WINE_ENV_LOG" >&2
    wine_env_stop
    return 1
  fi
}

# wine_env_run PROGRAM [ARGS...]: runs a Windows program in the prefix; returns its status.
wine_env_run() {
  "$WINE_ENV_LOADER" "$@"
}

# wine_env_stop: ends the prefix's Wine processes and its server (through the server itself,
# for this WINEPREFIX alone) and waits until the server is gone.
wine_env_stop() {
  if [ -n "${WINE_ENV_WATCHER:-}" ]; then
    kill "$WINE_ENV_WATCHER" 2>/dev/null || true
    WINE_ENV_WATCHER=
  fi
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
  "$WINE_ENV_SERVER" -k >/dev/null 2>&1 || true  # none running is fine
  "$WINE_ENV_SERVER" -w >/dev/null 2>&1 || true
  return 0
}

# _wine_env_watch PID: once that process is gone, stops the server of this WINEPREFIX.
_wine_env_watch() {
  while kill -0 "$1" 2>/dev/null; do sleep 1; done
  "$WINE_ENV_SERVER" -k
}

_wine_env_export() {
  export WINEPREFIX=$1
  export WINEARCH=win64
  # -all: Wine's fixme and err lines would bury the program's own output.
  export WINEDEBUG=-all
  # winedbg off, or an unhandled exception ends in the debugger and the program "exits" 0;
  # mscoree and mshtml off, so no Mono or Gecko installer is offered while a prefix is made.
  export WINEDLLOVERRIDES='winedbg.exe=d;mscoree,mshtml='
  export WINESERVER=$WINE_ENV_SERVER
  export KIT_WINE=$WINE_ENV_LOADER
}

# _wine_env_make_prefix DIR: a fresh prefix, with the fonts-wine fonts in windows/Fonts so
# that GDI has Fixedsys and the rest. Its own short-lived server is waited for, so the
# registry is on disk when this returns.
_wine_env_make_prefix() {
  (
    _wine_env_export "$1"
    "$WINE_ENV_LOADER" wineboot --init </dev/null >>"$WINE_ENV_LOG" 2>&1 &&
      "$WINE_ENV_SERVER" -w &&
      mkdir -p "$1/drive_c/windows/Fonts" &&
      cp "$WINE_ENV_FONTS"/* "$1/drive_c/windows/Fonts/"
  ) || {
    echo "wine_env_start: making a prefix failed; the end of $WINE_ENV_LOG:" >&2
    tail -n 20 "$WINE_ENV_LOG" >&2
    WINEPREFIX=$1 "$WINE_ENV_SERVER" -k >/dev/null 2>&1
    return 1
  }
}

# _wine_env_template: prints the template prefix's folder, making it first if need be.
_wine_env_template() {
  local cache=${KIT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/display-test} key dest work
  key=$( {
    dpkg-query -W -f='${Version}\n' wine64 libwine fonts-wine 2>/dev/null
    sha256sum <"${BASH_SOURCE[0]}"
  } | sha256sum | cut -c1-16)
  case $cache in /*) ;; *) cache=$PWD/$cache ;; esac  # symbolic links need a full path
  dest=$cache/wine-prefix-$key
  if [ ! -f "$dest/system.reg" ]; then
    mkdir -p "$cache" || return 1
    (
      # Parallel tests that all start at once make the template once.
      flock 9
      [ -f "$dest/system.reg" ] && exit 0
      rm -rf "$cache/.wine-prefix-$key".work.*
      work=$(mktemp -d "$cache/.wine-prefix-$key.work.XXXXXX") &&
        _wine_env_make_prefix "$work/prefix" &&
        mv -T "$work/prefix" "$dest"
      status=$?
      rm -rf "$work"
      # Older templates (about 700 MB each) go; prefixes made from them keep their links.
      [ $status = 0 ] && find "$cache" -mindepth 1 -maxdepth 1 -type d -name 'wine-prefix-*' \
        ! -name "wine-prefix-$key" -exec rm -rf {} +
      exit $status
    ) 9>"$cache/wine-prefix.lock" || return 1
  fi
  echo "$dest"
}

# _wine_env_clone TEMPLATE DIR: DIR shares the template's program files and has its own copy
# of everything else (registry, ini files, the update stamp), which Wine writes. Shared by
# hard links, which outlive the template; across file systems (a tmpfs /tmp), by symbolic
# links, which Wine follows as well.
_wine_env_clone() {
  cp -al "$1" "$2" 2>/dev/null || { rm -rf "$2" && cp -as "$1" "$2"; } || return 1
  (cd "$1" && find . -type f ! -name '*.dll' ! -name '*.exe' -print0 |
     xargs -0 cp -a --parents --remove-destination -t "$2")
}
