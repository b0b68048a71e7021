#!/bin/sh
# Every tool answers --help with its usage and status 0, and refuses an
# option it does not know with status 2, writing nothing where it runs.
#   check-tool-options.sh TOOL...
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
for tool in "$@"; do
  name=$(basename "$tool")
  out=$("$tool" --help 2>/dev/null)
  status=$?
  if [ "$status" -ne 0 ] || ! printf '%s\n' "$out" | grep -q "^usage: $name"; then
    echo "$name --help: status $status, output: $out"
    failed=1
  fi
  for words in "--no-such-option" "-x" "somewhere --no-such-option value" "somewhere --stamp -x"; do
    # shellcheck disable=SC2086
    "$tool" $words >/dev/null 2>&1
    status=$?
    if [ "$status" -ne 2 ]; then
      echo "$name $words: status $status, not 2"
      failed=1
    fi
  done
  left=$(ls -A)
  if [ -n "$left" ]; then
    echo "$name wrote into the folder it ran in: $left"
    failed=1
    find . -mindepth 1 -delete
  fi
done
exit "$failed"
