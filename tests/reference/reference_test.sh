#!/usr/bin/env bash
# scripts/reference.sh on kit.h: no warning, a pointer each way between it and the guide, and
# a documented entry for every operation kit.h declares; on copies of kit.h that lack one
# operation's comment, or misuse a Doxygen command, it must fail and name what is wrong.
# Usage: reference_test.sh WORK_DIR
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:?usage: reference_test.sh WORK_DIR}
mkdir -p "$work" && work=$(cd "$work" && pwd) || exit 1
header=$root/platform/kit.h
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

bash "$root/scripts/reference.sh" "$work/reference" >/dev/null ||
  { echo "FAIL: the reference does not build from kit.h (above)" >&2; exit 1; }
page=$work/reference/html/kit_8h.html
[ -f "$page" ] || { echo "FAIL: no page for kit.h in $work/reference/html" >&2; exit 1; }

# The reference and the guide point at each other.
grep -qF 'docs/kit.md' "$page" || fail "the page for kit.h does not point to the guide, docs/kit.md"
grep -qF 'scripts/reference.sh' "$root/docs/kit.md" || fail "docs/kit.md does not say how to build the reference"

# Every declared operation has its documented entry, in the order kit.h gives.
# (A return type may be const: GamepadName's const char*.)
operations=$(sed -n 's/^\(const \)\{0,1\}[a-z:0-9_]*[ *]\{1,2\}\([A-Z][A-Za-z]*\)(.*;$/\2/p' "$header")
[ "$(wc -w <<<"$operations")" -gt 0 ] || fail "no operation found in $header"
documented=$(grep -oP 'class="memtitle">.*?</span>\K[A-Za-z]+(?=\(\)</h2>)' "$page")
missing=$(comm -23 <(sort <<<"$operations") <(sort <<<"$documented"))
[ -z "$missing" ] || fail "operations without an entry in the reference: $missing"
[ "$documented" = "$operations" ] || fail "the reference does not list the operations in kit.h's order"

# broken NAME SED_EXPRESSION WANT: kit.h changed by the expression must fail, saying WANT.
broken() {
  local name=$1 expression=$2 want=$3
  mkdir -p "$work/$name"
  sed "$expression" "$header" >"$work/$name/kit.h"
  cmp -s "$header" "$work/$name/kit.h" && { fail "$name: the change did not apply"; return; }
  if bash "$root/scripts/reference.sh" "$work/$name/reference" "$work/$name/kit.h" \
      >/dev/null 2>"$work/$name/stderr"; then
    fail "$name: the reference built anyway"
  elif ! grep -qF "$want" "$work/$name/stderr"; then
    fail "$name: the failure does not say '$want':"$'\n'"$(cat "$work/$name/stderr")"
  fi
}
broken no-comment '/^\/\/\/ Paces PresentFrame/d' 'SetFrameRateCap(int n) (function) of file kit.h is not documented'
broken bad-command 's|^/// Writes one back buffer pixel;|/// @param colour2 Writes one back buffer pixel;|' \
  'argument '"'"'colour2'"'"' of command @param is not found'

[ "$status" = 0 ] && echo "PASS: $(wc -w <<<"$operations") operations documented"
exit $status
