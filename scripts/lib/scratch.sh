# A scratch folder, $work, and the background processes a script starts,
# whose pids it adds to $pids: all ended and removed when the script exits.
# Sourced by scripts that run servers and hosts of their own.
work="$(mktemp -d)"
pids=()
remove_scratch() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf -- "$work"
}
trap remove_scratch EXIT
