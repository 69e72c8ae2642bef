# Sourced by the smoke scripts: a fresh settings store and a private runtime folder under $out,
# and the steps every smoke script takes.
mkdir -p "$out"
export TOVIN_CONFIG_DIR="$out/config"
rm -rf "$TOVIN_CONFIG_DIR"
export XDG_RUNTIME_DIR="$out/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"

fail() { echo "smoke: $*" >&2; exit 1; }

# A small window, so that a sample book has more than one page.
small_window() {
  "$tool" settings --set 'Software\Tovin\tovin-reader\Parameters' WindowPos BINARY \
    2c0000000000000001000000ffffffffffffffffffffffffffffffff0000000000000000900100002c010000
}

# Sets window to the reader's main window once it shows, waiting up to 10 s; fails without one.
wait_for_window() {
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name "^TR: " 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    sleep 0.05
  done
  fail "no reader window appeared"
}
