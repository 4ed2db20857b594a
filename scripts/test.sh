#!/usr/bin/env bash
# Sets everything up, builds the plug-in, its tools, tests and benchmarks, and
# runs the whole test suite.
#   scripts/test.sh                              the plain suite (what CI runs)
#   scripts/test.sh --sanitize address,undefined the suite under AddressSanitizer and UBSan
#   scripts/test.sh --sanitize thread            the suite under ThreadSanitizer
# A sanitized build lives in its own folder (build-sanitize-<preset>) and
# compiles JUCE once more with the sanitizers; later runs reuse the cache.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SANITIZE=""

TAG=test; source "$ROOT/scripts/lib/messages.sh"

while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) need_value "$1" "address,undefined or thread" $#; SANITIZE="$2"; shift 2 ;;
    -h|--help) usage 8; exit 0 ;;
    *) fail "unknown option: $1 (see --help)" ;;
  esac
done

# The configure settings of each build live in CMakePresets.json.
case "$SANITIZE" in
  "") PRESET=release ;;
  address|undefined|thread) PRESET="$SANITIZE" ;;
  address,undefined|undefined,address) PRESET=address-undefined ;;
  *) fail "--sanitize takes address,undefined or thread, not '$SANITIZE'" ;;
esac
if [ -z "$SANITIZE" ]; then
  BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build}"
else
  BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build-sanitize-$PRESET}"
  SUPPRESSIONS="$ROOT/tests/sanitizers"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$SUPPRESSIONS/asan.supp"
  export LSAN_OPTIONS="suppressions=$SUPPRESSIONS/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$SUPPRESSIONS/ubsan.supp"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$SUPPRESSIONS/tsan.supp"
fi

"$ROOT/scripts/setup.sh"

echo "[test] configuring $BUILD"
cmake -S "$ROOT" --preset "$PRESET" -B "$BUILD" >/dev/null
echo "[test] building (a first build compiles JUCE for the plug-ins and again for the test hosts; later builds reuse the compiler cache)"
cmake --build "$BUILD" -j "$(nproc)"
echo "[test] running the tests${SANITIZE:+ under -fsanitize=$SANITIZE}"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600
