#!/usr/bin/env bash
# Page Down to the first changed pixel, in the reader and in a bare X11 window that repaints
# itself at every key (the floor of the method), on one Xvfb display: prints both medians and
# their ratio for each of two meters, run on the two windows in turn, a few turns at a time.
# bench/latency/xturn.c polls the window's pixels (about 3 ms a capture, so it sees any window
# slower than the floor one or two captures late); bench/latency/xdrawn.c is told by the
# server's DAMAGE events when a window is drawn into and measures to a few microseconds.
# usage: page-turn.sh READER BOOK WORKDIR [TURNS]
set -euo pipefail
if [ -z "${DISPLAY:-}" ] || [ "${PAGE_TURN_UNDER_XVFB:-}" != 1 ]; then
  export PAGE_TURN_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
reader="$1" book="$2" work="$3" turns="${4:-40}"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
cc -O2 -o "$work/xturn" "$here/latency/xturn.c" -lX11 -lXtst
cc -O2 -o "$work/xdrawn" "$here/latency/xdrawn.c" -lX11 -lXtst -lXext -lXdamage
cc -O2 -o "$work/xfloor" "$here/latency/xfloor.c" -lX11
export QT_QPA_PLATFORM=xcb
# A fresh profile: the reader's window opens at 800x600 like the floor's, so both meters read the
# same number of pixels from each, and no record of the user's is touched.
export TOVIN_CONFIG_DIR="$work/config"
rm -rf "$TOVIN_CONFIG_DIR"
window() {  # waits for a window named like $1 and prints its id
  for _ in $(seq 100); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window named $1" >&2
  return 1
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

"$reader" "$book" >/dev/null 2>&1 &
reader_pid=$!
"$work/xfloor" &
floor_pid=$!
trap 'kill $reader_pid $floor_pid 2>/dev/null || true' EXIT
reader_window=$(window "TR: ")
floor_window=$(window "xfloor")
sleep 1
rounds=4
for meter in xturn xdrawn; do
  : >"$work/$meter.reader" && : >"$work/$meter.floor"
done
for _ in $(seq $rounds); do
  for meter in xturn xdrawn; do
    # Only turns that changed the window count (the last page changes nothing).
    "$work/$meter" "$reader_window" $((turns / rounds)) 150 Next 2>/dev/null |
      awk '$4 == 1 { print $2 }' >>"$work/$meter.reader"
    "$work/$meter" "$floor_window" $((turns / rounds)) 150 Next 2>/dev/null |
      awk '$4 == 1 { print $2 }' >>"$work/$meter.floor"
  done
done
report() {  # meter, what it measures
  local ours floor
  ours=$(median <"$work/$1.reader")
  floor=$(median <"$work/$1.floor")
  awk -v o="$ours" -v f="$floor" -v what="$2" \
    'BEGIN { printf "Page Down to first changed pixel, %s: reader %.2f ms, floor window %.2f ms = %.2f x\n", what, o, f, o / f }'
}
report xturn "pixels polled (xturn)"
report xdrawn "drawing reported by the server (xdrawn)"
