#!/usr/bin/env bash
# Starts the reader in a real X window on a sample book, pages, quits, and checks the saved
# position and the hand-over of a second start. Run under xvfb-run by CTest.
# usage: reader-smoke.sh READER TOOL BOOK OUTDIR
set -euo pipefail
reader="$1" tool="$2" book="$3" out="$4"
source "$(dirname "$0")/fresh-profile.sh"

# A small window, so that the book has more than one page.
small_window

"$reader" "$book" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

wait_for_window
sleep 0.5
xdotool windowfocus --sync "$window"
import -window "$window" "$out/first.png"

xdotool key Next
sleep 0.5
import -window "$window" "$out/second.png"
if cmp -s <(convert "$out/first.png" rgb:-) <(convert "$out/second.png" rgb:-); then
  fail "Page Down did not change the page"
fi

# Enter toggles full screen: the whole screen, then the window as it was.
size() { xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
windowed=$(size)
xdotool key Return
sleep 0.5
[ "$(size)" = "1024x768" ] || fail "full screen gave $(size)"
xdotool key Return
sleep 0.5
[ "$(size)" = "$windowed" ] || fail "leaving full screen gave $(size) instead of $windowed"

# A second start hands its command line over and ends with success once the reader took it.
set +e
"$reader" "$book"
status=$?
set -e
[ "$status" -eq 0 ] || fail "second start ended with $status instead of 0"
kill -0 $pid 2>/dev/null || fail "the first instance ended"

xdotool windowfocus --sync "$window"
xdotool key ctrl+q
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "Ctrl+Q did not end the reader"
wait $pid || fail "the reader ended with an error"
trap - EXIT

position=$("$tool" bookmarks | awk -F'\t' 'NR == 1 { print $4 }')
[ -n "$position" ] && [ "$position" != "0,0,0" ] || fail "the reading position was not saved ($position)"
echo "smoke: ok, position $position"
