#!/usr/bin/env bash
# Configure's word on the tools the desktop's tests need: without libportal,
# dbus-daemon or xclip it warns, naming each one missing and saying that
# their tests prove nothing; with all three it says nothing.
#   desktop-test-tools-check.sh CMAKE MODULE WORK_FOLDER
set -uo pipefail
cmake=$1 module=$2 work=$3
rm -rf "$work"
mkdir -p "$work/bin"
fail() { echo "desktop-test-tools-check: $*" >&2; exit 1; }

# configure LIBPORTAL_FOUND: the module's words with only $work/bin on the
# search path.
configure() {
  cat >"$work/probe.cmake" <<PROBE
set(LIBPORTAL_FOUND $1)
include($module)
PROBE
  (cd "$work" && PATH="$work/bin" "$cmake" -P "$work/probe.cmake" 2>&1)
}
tool() {
  printf '#!/bin/sh\nexit 0\n' >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}

# Nothing there: one warning naming all three.
said=$(configure 0)
grep -q "CMake Warning" <<<"$said" || fail "no warning without any tool: $said"
for name in libportal dbus-daemon xclip; do
  grep -q "$name" <<<"$said" || fail "the warning does not name $name: $said"
done
grep -q "SKIP" <<<"$said" || fail "the warning does not say the tests skip: $said"
grep -q "PENTIMO_REQUIRE_TEST_TOOLS=1" <<<"$said" ||
  fail "the warning does not say how the tests are made to fail: $said"

# Each one missing alone is named alone.
tool dbus-daemon
tool xclip
said=$(configure 0)
grep -q "libportal" <<<"$said" || fail "libportal missing, not named: $said"
grep -Eq "dbus-daemon|xclip" <<<"$said" && fail "present tools named as missing: $said"
said=$(configure 1)
grep -q "Warning" <<<"$said" && fail "a warning although every tool is there: $said"
rm "$work/bin/xclip"
said=$(configure 1)
grep -q "xclip" <<<"$said" || fail "xclip missing, not named: $said"
grep -Eq "libportal|dbus-daemon" <<<"$said" && fail "present tools named as missing: $said"
tool xclip
rm "$work/bin/dbus-daemon"
said=$(configure 1)
grep -q "dbus-daemon" <<<"$said" || fail "dbus-daemon missing, not named: $said"
echo "desktop-test-tools-check: ok"
