#!/usr/bin/env bash
# Runs the validators hosts and the formats trust on the built plug-ins:
# Steinberg's VST3 validator (its extensive tests) on the VST3, then pluginval
# on the VST3 and the LV2, at strictness 10 by default, each with a few seeds.
#   scripts/validate.sh [--strictness N] [--seeds "S1 S2 ..."] [--skip-gui-tests]
#                       [--no-pluginval] [--arch arm64]
# scripts/setup.sh builds the VST3 validator from Debian's vst3sdk sources.
# pluginval comes from $PLUGINVAL, else from the PATH, else from
# ../shared/tools/pluginval beside the clone; --no-pluginval runs only the VST3
# validator. --arch arm64 validates the arm64 cross build (build-arm64/, as
# scripts/cross-build.sh makes it) with the arm64 VST3 validator under qemu;
# pluginval, an x86-64 program, cannot load it. Builds the plug-ins if needed.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
STRICTNESS=10
SEEDS="0x1 0xc46b08 0x545d83b"
EXTRA=()
USE_PLUGINVAL=1
ARCH=""

TAG=validate; source "$ROOT/scripts/lib/messages.sh"
source "$ROOT/scripts/lib/cache-folder.sh"
source "$ROOT/scripts/setup-vst3-validator.sh"

while [ $# -gt 0 ]; do
  case "$1" in
    --strictness) need_value "$1" "a number from 1 to 10" $#; STRICTNESS="$2"; shift 2 ;;
    --seeds) need_value "$1" "a list of seeds" $#; SEEDS="$2"; shift 2 ;;
    --skip-gui-tests) EXTRA+=(--skip-gui-tests); shift ;;
    --no-pluginval) USE_PLUGINVAL=0; shift ;;
    --arch) need_value "$1" arm64 $#; ARCH="$2"; shift 2 ;;
    -h|--help) usage 12; exit 0 ;;
    *) fail "unknown option: $1 (see --help)" ;;
  esac
done
[[ "$STRICTNESS" =~ ^([1-9]|10)$ ]] || fail "strictness must be a number from 1 to 10, not '$STRICTNESS'"
case "$ARCH" in
  "") BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build}" DEB_ARCH="$(dpkg --print-architecture)" EMULATOR=() ;;
  arm64)
    BUILD="${EMBERLINE_BUILD_DIR:-$ROOT/build-arm64}" DEB_ARCH=arm64 USE_PLUGINVAL=0
    EMULATOR=(qemu-aarch64 -L "$CACHE/arm64/sysroot")
    [ -d "$BUILD" ] || fail "no arm64 build in $BUILD: run scripts/cross-build.sh arm64 first" ;;
  *) fail "--arch takes arm64, not '$ARCH'" ;;
esac

if [ "$USE_PLUGINVAL" -eq 1 ]; then
  PLUGINVAL="${PLUGINVAL:-$(command -v pluginval || true)}"
  [ -n "$PLUGINVAL" ] || PLUGINVAL="$ROOT/../shared/tools/pluginval"
  [ -x "$PLUGINVAL" ] || fail "pluginval not found: set PLUGINVAL to its path or put it on the PATH (or pass --no-pluginval)"
  command -v xvfb-run >/dev/null || fail "xvfb-run is missing (its editor tests need a display): run scripts/setup.sh"
fi
VST3_VALIDATOR="$(vst3_validator_path "$DEB_ARCH")"
if [ ! -x "$VST3_VALIDATOR" ]; then
  say "building the VST3 validator"
  "$ROOT/scripts/setup.sh" ${ARCH:+--arch "$ARCH"}
fi

ARTEFACTS="$BUILD/plugin/Emberline_artefacts/Release"
if [ ! -d "$ARTEFACTS/VST3" ] || [ ! -d "$ARTEFACTS/LV2" ]; then
  [ -z "$ARCH" ] || fail "the arm64 build in $BUILD has no plug-ins: run scripts/cross-build.sh arm64"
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

# Steinberg's validator, extensive tests: every test passes, none fails.
vst3_validator() {
  local log="$WORK/vst3-validator.log" summary
  say "Steinberg's VST3 validator ($DEB_ARCH), extensive tests"
  if HOME="$WORK/home" "${EMULATOR[@]}" "$VST3_VALIDATOR" -e "$ARTEFACTS/VST3/CorvaneModel Emberline.vst3" >"$log" 2>&1; then
    summary="$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$log" | tail -1)"
    if [[ "$summary" =~ ^Result:\ [1-9][0-9]*\ tests\ passed,\ 0\ tests\ failed ]]; then
      say "VST3 validator: ${summary#Result: }"
      return 0
    fi
  fi
  cat "$log" >&2
  fail "Steinberg's VST3 validator found faults (log above)"
}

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

vst3_validator
if [ "$USE_PLUGINVAL" -eq 0 ]; then
  say "SUCCESS: the VST3 validator ($DEB_ARCH); pluginval not run"
  exit 0
fi
for seed in $SEEDS; do
  run VST3 "$ARTEFACTS/VST3/CorvaneModel Emberline.vst3" "$seed"
  run LV2 "$WORK/lv2/Emberline.lv2" "$seed"
done
say "SUCCESS: the VST3 validator; pluginval on VST3 and LV2 at strictness $STRICTNESS, seeds $SEEDS"
