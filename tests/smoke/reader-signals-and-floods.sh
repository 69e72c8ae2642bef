#!/usr/bin/env bash
# The reader in a real X window against what the desktop and other programs do to it: SIGTERM and
# SIGHUP after some page turns keep the position and the window placement as Ctrl+Q does, a
# signal ends the reader inside the start-up error box, a kill -9 right after a bookmark was added
# keeps it, and a flood of hand-overs of unopenable paths never shows more than one error box at a
# time.
# Run under xvfb-run by CTest.
# usage: reader-signals-and-floods.sh READER TOOL BOOK OUTDIR
set -euo pipefail
reader="$1" tool="$2" book="$3" out="$4"
source "$(dirname "$0")/fresh-profile.sh"
params='Software\Tovin\tovin-reader\Parameters'

fail() { echo "robustness: $*" >&2; exit 1; }

pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null || true' EXIT

# Prints the first visible window whose name matches $1, waiting up to ten seconds for one.
visible_window() {
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$found" ] && { echo "$found"; return; }
    sleep 0.1
  done
}

start_reader() {
  "$reader" "$@" &
  pid=$!
  window=$(visible_window "^TR: ")
  [ -n "$window" ] || fail "no reader window appeared"
  sleep 0.5
  xdotool windowfocus --sync "$window"
}

wait_end() {
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "$1 did not end the reader"
  wait $pid || fail "the reader ended with status $? after $1"
  pid=""
}

position() { "$tool" bookmarks | awk -F'\t' 'NR == 1 { print $4 }'; }
placement() { "$tool" settings | awk -F'\t' '$2 == "WindowPos" { print $4 }'; }

for signal in TERM HUP; do
  # A small window at a known place, so that the book has pages and a move shows.
  "$tool" settings --set "$params" WindowPos BINARY \
    2c0000000000000001000000ffffffffffffffffffffffffffffffff0000000000000000900100002c010000
  "$tool" settings --delete 'Software\Tovin\tovin-reader\Bookmarks' 2>/dev/null || true
  start_reader "$book"
  xdotool windowmove "$window" 120 90
  sleep 0.3
  for _ in 1 2 3; do xdotool key Next; sleep 0.3; done
  kill -$signal $pid
  wait_end "SIG$signal"
  after=$(position)
  [ -n "$after" ] && [ "$after" != "0,0,0" ] || fail "SIG$signal lost the reading position ($after)"
  [ "$(placement)" != \
    2c0000000000000001000000ffffffffffffffffffffffffffffffff0000000000000000900100002c010000 ] ||
    fail "SIG$signal did not save the window placement"
  echo "robustness: SIG$signal kept position $after"
done

# A signal while the start-up error box of a missing book is open ends the reader.
for signal in TERM INT; do
  "$reader" "$out/missing.fb2" &
  pid=$!
  [ -n "$(visible_window '^Error$')" ] || fail "no start-up error box"
  kill -$signal $pid
  for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "SIG$signal in the start-up error box did not end the reader"
  wait $pid || true
  pid=""
  echo "robustness: SIG$signal ended the start-up error box"
done

# A bookmark is stored when it is made: killing the reader at once keeps it.
"$tool" settings --delete 'Software\Tovin\tovin-reader\Bookmarks' 2>/dev/null || true
start_reader "$book"
xdotool key Next
sleep 0.3
xdotool mousemove --window "$window" 164 14 click 1  # the tool bar's "Add bookmark..."
dialog=$(visible_window '^Add bookmark$')
[ -n "$dialog" ] || fail "no Add bookmark dialog"
xdotool windowfocus --sync "$dialog" type "kept"
xdotool key Tab Return
sleep 0.3
kill -9 $pid
wait $pid 2>/dev/null || true
pid=""
"$tool" bookmarks | grep -q $'\tbookmark [0-9]*,0,0\tkept$' || fail "kill -9 lost the new bookmark"
echo "robustness: kill -9 right after Add bookmark kept it"

# Hand-overs of paths that cannot be opened, faster than anyone closes the error boxes.
start_reader "$book"
for i in $(seq 300); do "$reader" "$out/missing-$i.txt" || true; done
sleep 1
most=0
for round in 1 2 3; do
  boxes=$(xdotool search --onlyvisible --name "^Error$" 2>/dev/null | wc -l || true)
  [ "$boxes" -gt "$most" ] && most=$boxes
  [ "$boxes" -eq 0 ] && break
  import -window root "$out/errors-$round.png"
  box=$(xdotool search --onlyvisible --name '^Error$' | head -1)
  xdotool windowraise "$box" windowfocus --sync "$box" key Return
  sleep 0.5
done
[ "$most" -le 1 ] || fail "$most error boxes were open at once"
[ "$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null | wc -l || true)" -eq 0 ] ||
  fail "error boxes kept coming after three were closed"
kill -0 $pid 2>/dev/null || fail "the reader ended during the hand-overs"
xdotool windowfocus --sync "$window"
xdotool key ctrl+q
wait_end "Ctrl+Q after the hand-overs"
trap - EXIT
echo "robustness: ok"
