#!/usr/bin/env bash
# Runs the plug-in validator that hosts trust (pluginval) on the built VST3
# and LV2, at strictness 10 by default, each with a few random seeds.
#   scripts/validate.sh [--strictness N] [--seeds "S1 S2 ..."] [--skip-gui-tests]
# The validator comes from $PLUGINVAL, else from the PATH, else from
# ../shared/tools/pluginval beside the clone. Builds the plug-ins if needed.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build}"
STRICTNESS=10
SEEDS="0x1 0xc46b08 0x545d83b"
EXTRA=()

TAG=validate; source "$ROOT/scripts/lib/messages.sh"

while [ $# -gt 0 ]; do
  case "$1" in
    --strictness) need_value "$1" "a number from 1 to 10" $#; STRICTNESS="$2"; shift 2 ;;
    --seeds) need_value "$1" "a list of seeds" $#; SEEDS="$2"; shift 2 ;;
    --skip-gui-tests) EXTRA+=(--skip-gui-tests); shift ;;
    -h|--help) usage 6; exit 0 ;;
    *) fail "unknown option: $1 (see --help)" ;;
  esac
done
[[ "$STRICTNESS" =~ ^([1-9]|10)$ ]] || fail "strictness must be a number from 1 to 10, not '$STRICTNESS'"

PLUGINVAL="${PLUGINVAL:-$(command -v pluginval || true)}"
[ -n "$PLUGINVAL" ] || PLUGINVAL="$ROOT/../shared/tools/pluginval"
[ -x "$PLUGINVAL" ] || fail "pluginval not found: set PLUGINVAL to its path or put it on the PATH"
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (its editor tests need a display): run scripts/setup.sh"

ARTEFACTS="$BUILD/plugin/Emberline_artefacts/Release"
if [ ! -d "$ARTEFACTS/VST3" ] || [ ! -d "$ARTEFACTS/LV2" ]; then
  say "building the plug-ins"
  "$ROOT/scripts/setup.sh"
  cmake -S "$ROOT" --preset release -B "$BUILD" >/dev/null
  cmake --build "$BUILD" -j "$(nproc)" --target Emberline_VST3 Emberline_LV2
fi

# An empty home: no installed copy in ~/.vst3 or ~/.lv2 shadows the build, and
# the run leaves the user's own preferences and feedback folder alone.
WORK="$(mktemp -d /tmp/emberline-validate.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home" "$WORK/lv2"
# JUCE's LV2 host cannot open a bundle path that holds spaces.
ln -sfn "$ARTEFACTS/LV2/CorvaneModel Emberline.lv2" "$WORK/lv2/Emberline.lv2"

run() {
  local name="$1" path="$2" seed="$3" log="$WORK/$1-$3.log"
  say "$name, strictness $STRICTNESS, seed $seed"
  if HOME="$WORK/home" LV2_PATH="$WORK/lv2" xvfb-run -a "$PLUGINVAL" --strictness-level "$STRICTNESS" \
       --random-seed "$seed" "${EXTRA[@]}" --validate "$path" >"$log" 2>&1 && grep -q SUCCESS "$log"; then
    return 0
  fi
  cat "$log" >&2
  fail "$name failed with seed $seed (log above)"
}

for seed in $SEEDS; do
  run VST3 "$ARTEFACTS/VST3/CorvaneModel Emberline.vst3" "$seed"
  run LV2 "$WORK/lv2/Emberline.lv2" "$seed"
done
say "SUCCESS: VST3 and LV2 at strictness $STRICTNESS, seeds $SEEDS"
