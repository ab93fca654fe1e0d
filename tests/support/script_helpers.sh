# Sourced by the end-to-end test scripts.

# Ends the test with its reason.
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs "$@" every 0.1 s until it succeeds, for at most POLL_SECONDS (default 10) seconds.
poll() {
  local tries=$((${POLL_SECONDS:-10} * 10))
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Sets `window` to the first visible window named NAME (a pattern; the program's own window
# by default); false when none shows.
find_window() {  # [NAME]
  window=$(xdotool search --onlyvisible --name "${1:-Lumaren}" 2>/dev/null | head -n 1) &&
    [[ -n $window ]]
}

# Waits until a window named NAME shows, for at most POLL_SECONDS, then until it is the active
# window, asking for it as a user clicking it would; sets `window` to its id.
await_window() {  # NAME
  poll find_window "$1" || return 1
  for _ in $(seq 50); do
    [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]] && return 0
    xdotool windowactivate "$window" 2>/dev/null || true
    sleep 0.1
  done
}
