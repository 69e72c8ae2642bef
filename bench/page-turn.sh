#!/usr/bin/env bash
# Page Down to the first changed pixel, in the reader and in a bare X11 window that repaints
# itself at every key (the floor of the method), on one Xvfb display: prints both medians and
# their ratio. The meters are bench/latency/xturn.c and xfloor.c.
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
cc -O2 -o "$work/xfloor" "$here/latency/xfloor.c" -lX11
export QT_QPA_PLATFORM=xcb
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
ours=$("$work/xturn" "$reader_window" "$turns" 150 Next 2>/dev/null | awk '$4 == 1 { print $2 }' | median)
floor=$("$work/xturn" "$floor_window" "$turns" 150 Next 2>/dev/null | awk '$4 == 1 { print $2 }' | median)
awk -v o="$ours" -v f="$floor" 'BEGIN { printf "Page Down to first changed pixel: reader %.2f ms, floor window %.2f ms = %.2f x\n", o, f, o / f }'
