#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) and runs each for the given time, starting from its seed
# corpus in tests/fuzz/corpus (copied, so the committed seeds stay as they are).
#   scripts/fuzz.sh [SECONDS]     default 60 seconds per target
# Crashes are written to build-fuzz/findings/<target>/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${EMBERLINE_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-60}"
TARGETS=(fuzz_state_block fuzz_audio_file fuzz_audio_metadata fuzz_feedback_folder fuzz_endpoint fuzz_preferences fuzz_outbox_pass fuzz_settings_file)

TAG=fuzz; source "$ROOT/scripts/lib/messages.sh"
[[ "$SECONDS_EACH" =~ ^[1-9][0-9]*$ ]] || fail "SECONDS must be a positive whole number, not '$SECONDS_EACH'"

"$ROOT/scripts/setup.sh"
command -v clang++ >/dev/null || fail "clang++ is missing: run scripts/setup.sh"

say "configuring $BUILD (a first build compiles JUCE with clang and the sanitizers)"
cmake -S "$ROOT" --preset fuzz -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target "${TARGETS[@]}"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for target in "${TARGETS[@]}"; do
  name="${target#fuzz_}"
  work="$BUILD/corpus/$name"; findings="$BUILD/findings/$name"
  mkdir -p "$work" "$findings"
  seeds="$name"; [[ "$name" == audio_metadata ]] && seeds=audio_file # the same files, read a layer lower
  cp -n "$ROOT/tests/fuzz/corpus/$seeds/"* "$work/" 2>/dev/null || true
  say "$target for ${SECONDS_EACH}s"
  log="$BUILD/$target.log"
  if "$BUILD/tests/fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
       -artifact_prefix="$findings/" "$work" >"$log" 2>&1; then
    say "$target: $(grep -Eo 'Done [0-9]+ runs' "$log" | tail -1 || echo 'no summary'), nothing found"
  else
    status=1
    tail -40 "$log" >&2
    say "$target: FOUND a fault; the input is in $findings/"
  fi
done
exit $status
