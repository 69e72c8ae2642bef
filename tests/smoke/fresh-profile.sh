# Sourced by the smoke scripts: a fresh settings store and a private runtime folder under $out.
mkdir -p "$out"
export TOVIN_CONFIG_DIR="$out/config"
rm -rf "$TOVIN_CONFIG_DIR"
export XDG_RUNTIME_DIR="$out/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"
