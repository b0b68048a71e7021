#!/usr/bin/env bash
# Configure's word on the virtual X server: without Xvfb it warns that the
# tests in a real window are left out; with it, it says nothing and the
# window tests get their runner.
#   window-server-check.sh CMAKE MODULE WORK_FOLDER
set -uo pipefail
cmake=$1 module=$2 work=$3
rm -rf "$work"
mkdir -p "$work/bin"
fail() { echo "window-server-check: $*" >&2; exit 1; }

probe="$work/probe.cmake"
cat >"$probe" <<PROBE
include($module)
message(STATUS "runner: [\${XVFB_RUN}]")
PROBE

# Only the empty folder on the search path: no Xvfb anywhere.
without=$(cd "$work" && PATH="$work/bin" "$cmake" -P "$probe" 2>&1)
grep -q "CMake Warning" <<<"$without" || fail "no warning without Xvfb: $without"
grep -q "Xvfb is not installed" <<<"$without" || fail "the warning does not name Xvfb: $without"
grep -q "LEFT OUT" <<<"$without" || fail "the warning does not say tests are left out: $without"
grep -q "runner: \[\]" <<<"$without" || fail "a runner without Xvfb: $without"

printf '#!/bin/sh\nexit 0\n' >"$work/bin/Xvfb"
chmod +x "$work/bin/Xvfb"
with=$(cd "$work" && PATH="$work/bin" "$cmake" -P "$probe" 2>&1)
grep -q "Warning" <<<"$with" && fail "a warning although Xvfb is there: $with"
grep -q "runner: \[.*scripts/run-in-xvfb\]" <<<"$with" || fail "no runner with Xvfb: $with"
echo "window-server-check: ok"
