#!/usr/bin/env bash
# Renders every picture of the Vintage skin with POV-Ray and writes the
# embedded PNGs into resources/images/. The normal build never runs this: the
# PNGs are committed. Run it after changing a scene; it installs the Debian
# packages it needs (povray, pngquant, python3-pil, python3-numpy) when they
# are missing.
#
#   resources/art/render_all.sh [faceplate] [patches] [knob] [toggle]
#
# With no arguments everything is rendered; with some, only those parts are
# rendered again and the rest is taken from the previous run's raw frames in
# out/art-render/. Takes 15 to 20 minutes on two shared cores (the faceplate
# about 7, the knob's 129 frames 7 to 15 depending on load, the rest about a
# minute); POV-Ray runs at low priority.
set -euo pipefail

ART="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$ART/../.." && pwd)"
RAW="$ROOT/out/art-render"
OUT="$ROOT/resources/images"
PY=/usr/bin/python3
THREADS="${ART_THREADS:-2}"

say() { printf '\033[1m[art]\033[0m %s\n' "$*"; }

need=()
command -v povray >/dev/null || need+=(povray)
command -v pngquant >/dev/null || need+=(pngquant)
"$PY" -c 'import PIL, numpy' 2>/dev/null || need+=(python3-pil python3-numpy)
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q --no-install-recommends "${need[@]}"
fi

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(faceplate patches knob toggle)
mkdir -p "$RAW"
cd "$ART"

# Adaptive, non-jittered antialiasing: deterministic, so every rendering of
# the faceplate scene agrees pixel for pixel wherever the scenes agree.
pov() { nice -n 10 povray -D -V +WT"$THREADS" +A0.15 +AM2 +R2 -J +GA -GD -GR -GS "$@" 2>"$RAW/povray.log" \
          || { tail -20 "$RAW/povray.log"; exit 1; }; }
timed() {
  local name=$1; shift
  local t0=$SECONDS
  "$@"
  say "$name: $((SECONDS - t0)) s"
}

total0=$SECONDS
for part in "${parts[@]}"; do
  case "$part" in
    faceplate)
      timed "faceplate 2508x2508" pov +Ifaceplate.pov +O"$RAW/faceplate.png" +W2508 +H2508 ;;
    patches)
      # Only the patch area (with a margin) of the same 2508x2508 camera.
      region=(+W2508 +H2508 +SC2160 +EC2464 +SR300 +ER920)
      timed "patch, lamp lit and lever up" pov +Ifaceplate.pov +O"$RAW/patch_active.png" "${region[@]}" Declare=Lamp=1 Declare=Lever=1
      timed "patch, lamp dark and lever down" pov +Ifaceplate.pov +O"$RAW/patch_bypassed.png" "${region[@]}" Declare=Lamp=2 Declare=Lever=2 ;;
    knob)
      rm -f "$RAW"/knob*.png
      timed "knob, 129 frames of 512x512" pov +Iknob.pov +O"$RAW/knob.png" +W512 +H512 +UA +KFI0 +KFF128 +KI0 +KF1 ;;
    toggle)
      rm -f "$RAW"/toggle*.png
      timed "toggle, 3 frames of 640x320" pov +Itoggle.pov +O"$RAW/toggle.png" +W640 +H320 +UA +KFI0 +KFF2 +KI0 +KF2 ;;
    *) echo "unknown part: $part (faceplate, patches, knob, toggle)" >&2; exit 2 ;;
  esac
done

timed "compose, downscale and quantise" "$PY" "$ART/compose.py" "$RAW" "$OUT"
timed "contact sheet" "$PY" "$ART/contact_sheet.py" "$ROOT/resources" "$ART/contact_sheet.png"
say "done in $((SECONDS - total0)) s"
ls -l "$OUT"
