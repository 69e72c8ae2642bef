#!/usr/bin/env bash
# Starts the reader in a real X window with no session bus while X11 autolaunch could start one:
# the reader must not start one, a key pressed as soon as the window shows must act, and Ctrl+Q
# must end it. Run under xvfb-run by CTest.
# usage: reader-without-session-bus.sh READER TOOL BOOK OUTDIR
set -euo pipefail
reader="$1" tool="$2" book="$3" out="$4"
source "$(dirname "$0")/fresh-profile.sh"
unset DBUS_SESSION_BUS_ADDRESS

# Autolaunch keeps a bus process for the display; one of this display is what the reader started.
autolaunched() {
  local pid
  for pid in $(pgrep -f "dbus-launch --autolaunch" || true); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
  done
  return 0
}

# A small window, so that the book has more than one page and End moves.
small_window

"$reader" "$book" &
pid=$!
trap 'kill $pid 2>/dev/null || true; for p in $(autolaunched); do kill "$p"; done' EXIT

wait_for_window
xdotool windowfocus --sync "$window"
xdotool key End ctrl+q
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
kill -0 $pid 2>/dev/null && fail "Ctrl+Q did not end the reader"
wait $pid || fail "the reader ended with an error"

[ -z "$(autolaunched)" ] || fail "the reader started a session bus by X11 autolaunch"
position=$("$tool" bookmarks | cut -f4)
[ -n "$position" ] && [ "$position" != "0,0,0" ] || fail "End pressed at once was lost ($position)"
