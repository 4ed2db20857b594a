#!/usr/bin/env bash
# Sets everything up, builds the plug-ins and tools in Release and packs them:
# a Debian package and a relocatable tarball (.tar.xz, with install.sh and
# uninstall.sh) in out/packages/.
#   scripts/package.sh               for this machine
#   scripts/package.sh --arch arm64  for 64-bit ARM, from the arm64 cross build
#                                    (build-arm64/, as scripts/cross-build.sh makes it)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/out/packages"

TAG=package; source "$ROOT/scripts/lib/messages.sh"
parse_arch_option 7 "$@"

case "$ARCH" in
  "")
    BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build}"
    SETUP=()
    PRESET=release ;;
  arm64)
    BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build-arm64}"
    SETUP=(--arch arm64)
    PRESET=arm64 ;;
esac

"$ROOT/scripts/setup.sh" "${SETUP[@]}"

echo "[package] configuring $BUILD"
cmake -S "$ROOT" --preset "$PRESET" -B "$BUILD" >/dev/null
echo "[package] building the plug-ins and tools (a first build compiles JUCE: about 12 minutes on 2 cores)"
cmake --build "$BUILD" -j "$(nproc)" --target Emberline_VST3 Emberline_LV2 Emberline_Standalone emberline-render emberline-measure emberline_package_files

echo "[package] packing"
mkdir -p "$OUT"
cpack --config "$BUILD/CPackConfig.cmake" -B "$OUT" | sed -n 's/^CPack: - package: \(.*\) generated\.$/[package] made \1/p'
rm -rf "$OUT/_CPack_Packages"
