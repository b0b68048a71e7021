#!/bin/sh
# A start that cannot take its home, or cannot make its temporary folder,
# tells why in the start-up alert and on the terminal, and writes nothing.
# Run without a display: the alert cannot show, so its words are read where
# the program writes them as well, on standard error.
#   start-refused-check.sh PROGRAM WORK_DIR
set -eu
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0

# refused NAME HOME REASON [VARIABLE=VALUE...]: starts the program on HOME
# and expects the refusal to give REASON.
refused() {
  name=$1 home=$2 reason=$3
  shift 3
  listing_before=$(cd "$work" && find . -path ./out -prune -o -printf '%p %s\n' | sort)
  mkdir -p "$work/out"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY PENTIMO_HOME="$home" SDL_VIDEODRIVER=dummy "$@" \
    "$program" 2>"$work/out/stderr" || status=$?
  said=$(cat "$work/out/stderr")
  rm -rf "$work/out"
  listing_after=$(cd "$work" && find . -path ./out -prune -o -printf '%p %s\n' | sort)
  echo "--- $name: status $status"
  echo "$said"
  if [ "$status" -ne 1 ]; then
    echo "FAIL ($name): the start ended with status $status, not 1"; failures=$((failures + 1))
  fi
  if ! printf '%s' "$said" | grep -q "Pentimo cannot start"; then
    echo "FAIL ($name): the alert's title is not there"; failures=$((failures + 1))
  fi
  if ! printf '%s' "$said" | grep -qF "$reason"; then
    echo "FAIL ($name): the reason \"$reason\" is not given"; failures=$((failures + 1))
  fi
  if printf '%s' "$said" | grep -q "error [0-9]"; then
    echo "FAIL ($name): the person is shown an error code"; failures=$((failures + 1))
  fi
  if [ "$listing_after" != "$listing_before" ]; then
    echo "FAIL ($name): the refused start wrote something"; failures=$((failures + 1))
  fi
}

# The home is a file.
echo "not a folder" > "$work/plain-file"
refused "a home that is a file" "$work/plain-file" "$work/plain-file: Not a directory"

# The home's lock cannot be opened (a folder stands where it should be).
mkdir -p "$work/locked-home/.lock"
refused "a lock that cannot be opened" "$work/locked-home" "$work/locked-home/.lock: Is a directory"

# No temporary folder: TMPDIR names nothing, and a file stands where the
# home's Caches folder would be.
mkdir -p "$work/no-caches"
: > "$work/no-caches/.lock"
echo "not a folder" > "$work/no-caches/Caches"
refused "no temporary folder" "$work/no-caches" "cannot make a private temporary folder" \
  TMPDIR="$work/missing"

# As root every permission is granted: a folder without write permission
# refuses only an ordinary user.
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$work/read-only"
  chmod 0555 "$work/read-only"
  refused "a folder it may not write" "$work/read-only" "Permission denied"
  chmod 0755 "$work/read-only"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"; exit 1
fi
echo "every refused start said why and wrote nothing"
