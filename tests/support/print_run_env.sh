# Sourced by the test scripts that start korvant: kv_run_env NAME makes the
# work folder $work (/tmp/kv-NAME.XXXXXX, removed when the script ends) the
# run's home, state and runtime folder, with no printer and no display;
# fail MESSAGE ends the script as failed; kv_catching_sigterm PID waits
# until the process has its SIGTERM handler in place (or has ended): a
# signal sent before that ends it by the signal's default on a slow machine.
fail() { echo "FAIL: $*" >&2; exit 1; }
kv_run_env() {
  work=$(mktemp -d "/tmp/kv-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export HOME=$work CUPS_SERVER=$work/no-server.sock QT_QPA_PLATFORM=offscreen KORVANT_STATE_DIR=$work
  export XDG_RUNTIME_DIR=$work/run
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset DISPLAY WAYLAND_DISPLAY PRINTER LPDEST
}
kv_catching_sigterm() {
  local mask
  while mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null) && [ -n "$mask" ]; do
    (( (16#$mask >> 14) & 1 )) && return 0
    sleep 0.02
  done
  return 1
}
