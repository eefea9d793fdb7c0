#!/usr/bin/env bash
# Runs a test program on an X server of its own, so that parallel tests never
# share a screen: run-on-xvfb.sh SCREEN SCALE MONITORS PROGRAM [ARGS...].
# MONITORS (1 or 2) reaches the program as TQ_TEST_MONITORS: RandR monitors
# live as long as the client that made them, so the program defines them.
# -wr gives the root window a white background: without one, the pixels of a
# hidden window would stay on the screen and in its grabs.
set -u
screen=$1 scale=$2 monitors=$3
shift 3
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -wr -noreset -nolisten tcp 3>"$dir/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 200); do
  [ -s "$dir/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
DISPLAY=:$(head -n1 "$dir/display") QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" TQ_TEST_MONITORS="$monitors" "$@"
