#!/usr/bin/env bash
# Sets everything up, builds the plug-in, its tools, tests and benchmarks, and
# runs the whole test suite.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build}"

"$ROOT/scripts/setup.sh"

echo "[test] configuring $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEMBERLINE_INSTALL_PLUGINS=OFF >/dev/null
echo "[test] building (a first build compiles JUCE: about 12 minutes on 2 cores; later builds reuse the compiler cache)"
cmake --build "$BUILD" -j "$(nproc)"
echo "[test] running the tests"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600
