#!/usr/bin/env python3
"""Turns the raw renderings into the embedded pictures.

The faceplate and the bypass patches are rendered once at double resolution;
the normal-resolution pictures are Lanczos downscales. A patch is cut from a
copy of the faceplate into which its rendering has been pasted, so both
resolutions line up with the faceplate pixel for pixel. The film strips get
the soft shadow they cast on the panel (the panel itself is not rendered in
their scenes, so the strips stay transparent around the object), are stacked
vertically and, for the knob, reduced to a palette.

usage: compose.py RAW_DIR OUT_DIR
"""
import subprocess
import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageFilter

# Where the patch sits in the faceplate and how big it is (1x pixels).
PATCH_AT = (1088, 158)
PATCH_SIZE = (136, 294)
FACEPLATE_1X = 1254

# Direction of the key light's shadow on screen (right and down), per unit of
# height above the panel, from the key light direction in common.inc.
KEY = np.array([-0.55, 0.62, -0.85])
SHADOW_PER_HEIGHT = (-KEY[0] / -KEY[2], KEY[1] / -KEY[2])


def half(img):
    """Halves an image; RGBA is filtered premultiplied so edges keep no fringe."""
    size = (img.width // 2, img.height // 2)
    if img.mode == "RGBA":
        return img.convert("RGBa").resize(size, Image.LANCZOS).convert("RGBA")
    return img.resize(size, Image.LANCZOS)


def with_shadow(rgba, px_per_unit, layers):
    """Puts soft shadows under an RGBA object. Each layer is (height above the
    panel in design units, blur radius in units, opacity)."""
    alpha = rgba.getchannel("A")
    shadow = np.zeros((rgba.height, rgba.width), dtype=np.float32)
    for height, blur, opacity in layers:
        dx = round(SHADOW_PER_HEIGHT[0] * height * px_per_unit)
        dy = round(SHADOW_PER_HEIGHT[1] * height * px_per_unit)
        moved = Image.new("L", alpha.size, 0)
        moved.paste(alpha, (dx, dy))
        soft = moved.filter(ImageFilter.GaussianBlur(blur * px_per_unit))
        layer = np.asarray(soft, dtype=np.float32) / 255.0 * opacity
        shadow = 1.0 - (1.0 - shadow) * (1.0 - layer)
    base = Image.new("RGBA", rgba.size, (0, 0, 0, 0))
    base.putalpha(Image.fromarray(np.uint8(np.clip(shadow, 0, 1) * 255 + 0.5)))
    return Image.alpha_composite(base, rgba)


def stack(frames):
    strip = Image.new("RGBA", (frames[0].width, frames[0].height * len(frames)))
    for i, frame in enumerate(frames):
        strip.paste(frame, (0, i * frame.height))
    return strip


def save_rgb(img, path):
    img.convert("RGB").save(path, optimize=True)


def save_palette(img, path):
    """Saves through pngquant: 256 colours with alpha, lightly dithered."""
    tmp = path.with_suffix(".rgba.png")
    img.save(tmp, compress_level=1)
    subprocess.run(["pngquant", "--force", "--speed", "1", "--quality", "80-98",
                    "--floyd=0.5", "--output", str(path), str(tmp)], check=True)
    tmp.unlink()


def faceplate_and_patches(raw, out):
    face2 = Image.open(raw / "faceplate.png").convert("RGB")
    assert face2.size == (2 * FACEPLATE_1X,) * 2
    save_rgb(face2, out / "faceplate_vintage_v2_2x.png")
    save_rgb(half(face2), out / "faceplate_vintage_v2.png")

    box2 = (2 * PATCH_AT[0], 2 * PATCH_AT[1],
            2 * (PATCH_AT[0] + PATCH_SIZE[0]), 2 * (PATCH_AT[1] + PATCH_SIZE[1]))
    box1 = (PATCH_AT[0], PATCH_AT[1], PATCH_AT[0] + PATCH_SIZE[0], PATCH_AT[1] + PATCH_SIZE[1])
    for state in ("active", "bypassed"):
        patch2 = Image.open(raw / f"patch_{state}.png").convert("RGB").crop(box2)
        # Away from the lamp and lever the rendering must equal the faceplate;
        # report how far the outer ring (never shown) is from it.
        a = np.asarray(patch2, dtype=np.int16)
        b = np.asarray(face2.crop(box2), dtype=np.int16)
        ring = np.ones(a.shape[:2], dtype=bool)
        ring[16:-16, 16:-16] = False
        print(f"  patch {state}: largest difference from the faceplate in its margin "
              f"{np.abs(a - b)[ring].max()}")
        whole = face2.copy()
        whole.paste(patch2, box2[:2])
        save_rgb(patch2, out / f"bypass_patch_{state}_2x.png")
        save_rgb(half(whole).crop(box1), out / f"bypass_patch_{state}.png")


def knob_strips(raw, out):
    frames = sorted(raw.glob("knob*.png"))
    assert len(frames) == 129, f"expected 129 knob frames, found {len(frames)}"
    big = []
    for path in frames:
        frame = Image.open(path).convert("RGBA")
        px_per_unit = frame.width / (2 * 43.5 / 0.7)
        big.append(with_shadow(frame, px_per_unit, [(1.0, 1.0, 0.55), (9.0, 5.5, 0.5)]))
    save_palette(stack(big), out / "knob_strip_vintage_v3_2x.png")
    save_palette(stack([half(f) for f in big]), out / "knob_strip_vintage_v3.png")


def toggle_strips(raw, out):
    frames = [Image.open(raw / f"toggle{i}.png").convert("RGBA") for i in range(3)]
    px_per_unit = frames[0].width / (42 * 19 / 15)
    big = [with_shadow(f, px_per_unit, [(0.4, 0.35, 0.6), (2.2, 1.4, 0.45)]) for f in frames]
    stack(big).save(out / "toggle_bronze_strip_2x.png", optimize=True)
    stack([half(f) for f in big]).save(out / "toggle_bronze_strip.png", optimize=True)


def main():
    raw, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    faceplate_and_patches(raw, out)
    knob_strips(raw, out)
    toggle_strips(raw, out)


if __name__ == "__main__":
    main()
