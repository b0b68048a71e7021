#!/bin/sh
# The browser's frame check holds however many rows of tiles the library
# fills: over a library of six paintings (two rows or more) it passes as it
# does over an empty one, on a 1024 x 768 screen and on a 1280 x 1024 one.
#   browser-rows-check.sh XVFB_RUN LEGACYUI SAMPLES_DIR WORK_DIR
set -eu
xvfb_run=$1
legacyui=$2
samples=$3
work=$4
failures=0
for screen in 1024x768x24 1280x1024x24; do
  home="$work/$screen"
  rm -rf "$home"
  mkdir -p "$home/Documents/paintings"
  for painting in "$samples"/*.pentimo_unpacked; do
    name=$(basename "$painting" .pentimo_unpacked)
    cp -R "$painting" "$home/Documents/paintings/$name.pentimo_unpacked"
    cp -R "$painting" "$home/Documents/paintings/$name-2.pentimo_unpacked"
  done
  count=$(ls -d "$home/Documents/paintings/"*.pentimo_unpacked | wc -l)
  if [ "$count" -lt 6 ]; then
    echo "FAIL: only $count sample paintings in $samples"; exit 1
  fi
  status=0
  PENTIMO_HOME="$home" SDL_VIDEODRIVER=x11 "$xvfb_run" -a -s "-screen 0 $screen" \
    "$legacyui" "--render-one-frame=$work/frame-$screen.png" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: the frame check over $count paintings on a $screen screen ended with $status"
    failures=$((failures + 1))
  fi
done
if [ "$failures" -ne 0 ]; then exit 1; fi
echo "the browser's frame check passed over six paintings on both screens"
