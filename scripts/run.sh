#!/usr/bin/env bash
# Sets everything up, builds the plug-ins, installs them where Linux hosts
# look for them (~/.vst3, ~/.lv2) and renders the demo through the real
# processor.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build}"
OUT="$ROOT/out"

"$ROOT/scripts/setup.sh"

echo "[run] configuring $BUILD"
cmake -S "$ROOT" --preset release-install -B "$BUILD" >/dev/null
echo "[run] building the plug-ins (a first build compiles JUCE: about 12 minutes on 2 cores)"
cmake --build "$BUILD" -j "$(nproc)" --target Emberline_All emberline-render

ARTEFACTS="$BUILD/plugin/Emberline_artefacts/Release"
echo "[run] installed: $HOME/.vst3/CorvaneModel Emberline.vst3"
echo "[run] installed: $HOME/.lv2/CorvaneModel Emberline.lv2"
echo "[run] standalone: $ARTEFACTS/Standalone/CorvaneModel Emberline"

mkdir -p "$OUT"
"$BUILD/tools/emberline-render" --demo --output "$OUT/demo-processed.wav" --loop-png "$OUT/demo-bh-loop.png"
echo "[run] demo: $OUT/demo-dry.wav (dry) and $OUT/demo-processed.wav (processed), B-H loop: $OUT/demo-bh-loop.png"
