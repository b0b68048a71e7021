#!/bin/sh
# Without PENTIMO_HOME the older interface works on the same home as
# pentimo (under XDG_DATA_HOME), holding it the same way: a start on a held
# home is refused, and a start on a free one leaves its library there.
#   library-home-check.sh XVFB_RUN LEGACYUI WORK_DIR
set -eu
xvfb_run=$1
legacyui=$2
work=$3
rm -rf "$work"
mkdir -p "$work/data/pentimo" "$work/user"
home="$work/data/pentimo"
run() {
  env -u PENTIMO_HOME HOME="$work/user" XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=x11 "$@"
}

: > "$home/.lock"
status=0
flock --nonblock --close "$home/.lock" \
  env -u PENTIMO_HOME HOME="$work/user" XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=dummy \
  "$legacyui" "--render-one-frame=$work/refused.png" 2>"$work/stderr" || status=$?
cat "$work/stderr"
if [ "$status" -ne 1 ] || ! grep -q "Pentimo is already running" "$work/stderr"; then
  echo "FAIL: a start on the held home ended with status $status"; exit 1
fi
if ! grep -q "$home" "$work/stderr"; then
  echo "FAIL: the refusal does not name $home"; exit 1
fi
if [ -e "$work/refused.png" ] || [ -e "$home/Documents" ]; then
  echo "FAIL: the refused start drew or wrote something"; exit 1
fi

run "$xvfb_run" -a -s "-screen 0 1280x1024x24" "$legacyui" "--render-one-frame=$work/frame.png"
if ! ls "$home/Documents/paintings/"*.pentimo_unpacked >/dev/null 2>&1; then
  echo "FAIL: the library is not in $home"; ls -R "$work/data"; exit 1
fi
if [ -e "$work/user/.local/share/pentimo" ]; then
  echo "FAIL: a second home was made"; exit 1
fi
echo "legacyui refused the held home and kept its library in $home"
