#!/bin/sh
# Renders the application's first frame in a real window under a virtual X
# server, on a fresh home, then has the application tests compare it with
# the headless rendering.
#   window-frame-check.sh XVFB_RUN PENTIMO APP_TESTS WORK_DIR
set -eu
xvfb_run=$1
pentimo=$2
app_tests=$3
work=$4
rm -rf "$work"
mkdir -p "$work/home"
PENTIMO_HOME="$work/home" SDL_VIDEODRIVER=x11 \
  "$xvfb_run" -a -s "-screen 0 1280x1024x24" "$pentimo" "--render-one-frame=$work/window.png"
PENTIMO_WINDOW_FRAME="$work/window.png" "$app_tests" --gtest_filter='ApplicationFrame.*'
