#!/bin/sh
# A second start on a home another copy of the program holds: it says so
# and quits without writing anything there.
#   home-in-use-check.sh PENTIMO WORK_DIR
set -eu
pentimo=$1
work=$2
rm -rf "$work"
mkdir -p "$work/home/Documents/paintings"
echo "kept" > "$work/home/Documents/paintings/.order.plist"
: > "$work/home/.lock"
listing() { (cd "$work/home" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)
# The first copy: flock holds the home's lock while the second one starts.
status=0
flock --nonblock --close "$work/home/.lock" \
  env PENTIMO_HOME="$work/home" SDL_VIDEODRIVER=dummy \
  "$pentimo" "--render-one-frame=$work/frame.png" 2>"$work/stderr" || status=$?
cat "$work/stderr"
if [ "$status" -ne 1 ]; then
  echo "FAIL: the second start ended with status $status, not 1"; exit 1
fi
if ! grep -q "Pentimo is already running" "$work/stderr"; then
  echo "FAIL: the second start did not say that Pentimo is already running"; exit 1
fi
if [ -e "$work/frame.png" ]; then
  echo "FAIL: the second start drew a frame"; exit 1
fi
if [ "$(listing)" != "$before" ]; then
  echo "FAIL: the second start changed the home"; exit 1
fi
echo "the second start was refused and the home is unchanged"
