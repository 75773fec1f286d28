#!/bin/sh
# Runs a test program on a virtual X screen managed by openbox, which draws
# window frames (the offscreen platform draws none). Exit 77 (skipped) when
# the tools are missing.
set -u
for tool in xvfb-run openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool no está instalado (scripts/test.sh lo instala)" >&2
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  QT_QPA_PLATFORM=xcb "$@"
  status=$?
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  exit "$status"
' sh "$@"
