# Shared by the scripts: the repository root, a log of every step and a configure-and-build step.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# start_log NAME: the whole output of the steps that follow goes to build/NAME.log.
start_log() {
  log="$root/build/$1.log"
  mkdir -p "$root/build"
  : >"$log"
  echo "Full log: ${log#"$root"/}"
}

# step TEXT COMMAND...: runs the command with its output in the log and prints one line; when the
# command fails, prints the end of the log and ends the script with the command's status.
step() {
  local text="$1" started=$SECONDS status=0
  shift
  printf '%s ... ' "$text"
  echo "== $text: $*" >>"$log"
  "$@" >>"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    echo "done ($((SECONDS - started)) s)"
    return 0
  fi
  echo "FAILED (status $status)"
  {
    echo "---- the last 60 lines of ${log#"$root"/} ----"
    tail -n 60 "$log"
    echo "---- the whole output is in $log"
  } >&2
  exit "$status"
}

# build_tree DIR [CMAKE OPTIONS...]: configure DIR once, then build it.
build_tree() {
  local dir="$1"
  shift
  step "Configuring $dir" cmake -S "$root" -B "$root/$dir" -G Ninja "$@"
  step "Building $dir" cmake --build "$root/$dir" --parallel "$(nproc)"
}

# Qt warns without a runtime directory; give it a private one when the session has none.
ensure_runtime_dir() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
    export XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/tovin-runtime-$(id -u)"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 0700 "$XDG_RUNTIME_DIR"
  fi
}
