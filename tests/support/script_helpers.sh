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
