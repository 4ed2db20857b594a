#!/usr/bin/env bash
# Cross-builds Emberline for 64-bit ARM Linux on this x86-64 machine: the
# plug-ins, the tools and the tests, in Release, into build-arm64/ (the
# benchmarks are left out: timings under emulation mean nothing).
#   scripts/cross-build.sh arm64           set up (scripts/setup.sh --arch arm64) and build
#   scripts/cross-build.sh arm64 --test    then run the DSP, processor and render-tool
#                                          tests in qemu's user-mode emulator
# The first build compiles JUCE for arm64: about 25 minutes on 2 cores.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

TAG=cross-build; source "$ROOT/scripts/lib/messages.sh"
[ "${1:-}" = arm64 ] || fail "usage: $0 arm64 [--test] (arm64 is the one target)"
shift
TEST=0
case "${1:-}" in
  "") ;;
  --test) TEST=1 ;;
  *) fail "unknown option: $1" ;;
esac
BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build-arm64}"

"$ROOT/scripts/setup.sh" --arch arm64

echo "[cross-build] configuring $BUILD"
cmake -S "$ROOT" --preset arm64 -B "$BUILD" >/dev/null
echo "[cross-build] building for arm64"
cmake --build "$BUILD" -j "$(nproc)"
if [ "$TEST" -eq 1 ]; then
  echo "[cross-build] running the DSP, processor and render-tool tests under qemu-aarch64"
  ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 1800 -L '^(corvane_tests|plugin_tests|render_tool_tests)$'
fi
