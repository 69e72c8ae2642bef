#!/usr/bin/env bash
# Starts the reader with an accessibility bus of its own session and reads it as a screen reader
# does (screen-reader.py). Skips (77) without the bus's programs or pyatspi. Run under xvfb-run
# by CTest.
# usage: reader-screen-reader.sh READER TOOL BOOK OUTDIR NOTED_BOOK
set -euo pipefail
reader="$1" tool="$2" book="$3" out="$4" noted="$5"
launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
if [ ! -x "$launcher" ] || ! "$python" -c "import pyatspi" 2>/dev/null; then
  echo "no accessibility bus (at-spi2-core, python3-pyatspi)"
  exit 77
fi
if [ -z "${SCREEN_READER_SESSION:-}" ]; then
  export SCREEN_READER_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
source "$(dirname "$0")/fresh-profile.sh"
export QT_ACCESSIBILITY=1

"$launcher" --launch-immediately &
bus=$!
trap 'kill $bus 2>/dev/null || true' EXIT
# What a screen reader sets when it starts: applications then open their side of the bus.
enable='from gi.repository import Gio, GLib
Gio.bus_get_sync(Gio.BusType.SESSION).call_sync("org.a11y.Bus", "/org/a11y/bus",
    "org.freedesktop.DBus.Properties", "Set",
    GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
    None, Gio.DBusCallFlags.NONE, 1000)'
for _ in $(seq 100); do
  "$python" -c "$enable" 2>/dev/null && break
  sleep 0.05
done

small_window
"$reader" "$book" &
pid=$!
trap 'kill $pid $bus 2>/dev/null || true' EXIT
wait_for_window

headings=()
while IFS= read -r heading; do headings+=("$heading"); done < <("$tool" contents "$book" | cut -d'|' -f2)
"$python" "$(dirname "$0")/screen-reader.py" "$(head -1 "$book")" "${headings[@]}" ||
  fail "read by a screen reader"
# A book with notes handed to the reader: named by its title, its note's link by Tab and Enter.
"$reader" "$noted"
"$python" "$(dirname "$0")/screen-reader.py" --links "The Clock That Would Not Stop" "[1]" \
  "Her father, Tobias Morrow" || fail "links read by a screen reader"
