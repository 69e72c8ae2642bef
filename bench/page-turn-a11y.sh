#!/usr/bin/env bash
# Page Down to the first changed pixel (page-turn.sh) without an accessibility bus and then with
# one that a screen reader listens on, as Orca does: an at-spi bus of a session of its own, the
# reader started with QT_ACCESSIBILITY=1, and a listener for the page's text and caret events.
# Skips the second run without at-spi2-core or pyatspi.
# usage: page-turn-a11y.sh READER BOOK WORKDIR [TURNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
reader="$1" book="$2" work="$3" turns="${4:-40}"
launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
if [ -z "${PAGE_TURN_ON_BUS:-}" ]; then
  echo "without an accessibility bus:"
  (unset QT_ACCESSIBILITY; "$here/page-turn.sh" "$reader" "$book" "$work/without-bus" "$turns")
  if [ ! -x "$launcher" ] || ! "$python" -c "import pyatspi" 2>/dev/null; then
    echo "with an accessibility bus: skipped (no at-spi2-core or python3-pyatspi)"
    exit 0
  fi
  echo "with an accessibility bus and a listener:"
  PAGE_TURN_ON_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
"$launcher" --launch-immediately 2>/dev/null &
bus=$!
"$python" - <<'PY'
import time
from gi.repository import Gio, GLib
for _ in range(100):
    try:
        Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
            GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
            None, Gio.DBusCallFlags.NONE, 1000)
        break
    except GLib.Error:
        time.sleep(0.05)
PY
"$python" -c '
import pyatspi
heard = lambda event: None
for kind in ("object:text-changed", "object:text-caret-moved", "object:state-changed:focused"):
    pyatspi.Registry.registerEventListener(heard, kind)
pyatspi.Registry.start()' 2>/dev/null &
listener=$!
trap 'kill $listener $bus 2>/dev/null || true' EXIT
sleep 1
QT_ACCESSIBILITY=1 "$here/page-turn.sh" "$reader" "$book" "$work/with-bus" "$turns"
