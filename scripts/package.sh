#!/usr/bin/env bash
# Sets everything up, builds the plug-ins and tools in Release and packs them:
# a Debian package and a relocatable tarball (with install.sh and
# uninstall.sh) in out/packages/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build}"
OUT="$ROOT/out/packages"

"$ROOT/scripts/setup.sh"

echo "[package] configuring $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEMBERLINE_INSTALL_PLUGINS=OFF >/dev/null
echo "[package] building the plug-ins and tools (a first build compiles JUCE: about 12 minutes on 2 cores)"
cmake --build "$BUILD" -j "$(nproc)" --target Emberline_VST3 Emberline_LV2 Emberline_Standalone emberline-render emberline_package_files

echo "[package] packing"
mkdir -p "$OUT"
cpack --config "$BUILD/CPackConfig.cmake" -B "$OUT" | sed -n 's/^CPack: - package: \(.*\) generated\.$/[package] made \1/p'
rm -rf "$OUT/_CPack_Packages"
