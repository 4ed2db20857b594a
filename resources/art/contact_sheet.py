#!/usr/bin/env python3
"""Composes the embedded Vintage pictures into one PNG for review: the
faceplate in both bypass states with knobs and toggles placed where the
editor draws them, 1:1 close-ups of the patch seam at double resolution,
nine knob frames across the sweep and the three toggle frames.

usage: contact_sheet.py RESOURCES_DIR OUT_PNG
"""
import sys
from pathlib import Path

from PIL import Image, ImageDraw

PX = 1254 / 600                     # 1x faceplate pixels per design unit
KNOB_CENTRES = [(132, 152.5), (291, 152.5), (450, 152.5)]
KNOB_SIZE = 87 / 0.7                # design units, as the look and feel draws it
TOGGLE_CENTRES = [(274, 38), (368, 38), (489, 38)]   # approximate track centres
TOGGLE_SIZE = (42 * 19 / 15, 42 * 19 / 30)
BG = (20, 19, 18)


def frames(strip, count):
    h = strip.height // count
    return [strip.crop((0, i * h, strip.width, (i + 1) * h)) for i in range(count)]


def with_patch(face, patch, at, inset):
    """Pastes the patch the way the editor does: its outer ring stays hidden."""
    out = face.copy()
    inner = patch.crop((inset, inset, patch.width - inset, patch.height - inset))
    out.paste(inner, (at[0] + inset, at[1] + inset))
    return out


def place(base, img, centre, size):
    w, h = round(size[0] * PX), round(size[1] * PX)
    img = img.resize((w, h), Image.LANCZOS)
    base.alpha_composite(img, (round(centre[0] * PX - w / 2), round(centre[1] * PX - h / 2)))


def panel(res, state, knob_frames, toggle_frames):
    face = Image.open(res / "faceplate_vintage_v2.png").convert("RGB")
    patch = Image.open(res / f"bypass_patch_{state}.png").convert("RGB")
    out = with_patch(face, patch, (1088, 158), 8).convert("RGBA")
    knobs = frames(Image.open(res / "knob_strip_vintage_v3.png").convert("RGBA"), 129)
    toggles = frames(Image.open(res / "toggle_bronze_strip.png").convert("RGBA"), 3)
    for centre, f in zip(KNOB_CENTRES, knob_frames):
        place(out, knobs[f], centre, (KNOB_SIZE, KNOB_SIZE))
    for centre, f in zip(TOGGLE_CENTRES, toggle_frames):
        place(out, toggles[f], centre, TOGGLE_SIZE)
    return out


def seam_closeup(res, state):
    face = Image.open(res / "faceplate_vintage_v2_2x.png").convert("RGB")
    patch = Image.open(res / f"bypass_patch_{state}_2x.png").convert("RGB")
    whole = with_patch(face, patch, (2176, 316), 16)
    return whole.crop((2176 - 40, 316 - 40, 2176 + 272 + 40, 316 + 588 + 40))


def main():
    res, out_path = Path(sys.argv[1]) / "images", Path(sys.argv[2])
    big = 760
    left = panel(res, "active", [64, 40, 64], [0, 1, 0]).resize((big, big), Image.LANCZOS)
    right = panel(res, "bypassed", [20, 128, 96], [2, 0, 2]).resize((big, big), Image.LANCZOS)
    seams = [seam_closeup(res, s) for s in ("active", "bypassed")]

    knob_strip = frames(Image.open(res / "knob_strip_vintage_v3.png").convert("RGBA"), 129)
    toggle_strip = frames(Image.open(res / "toggle_bronze_strip.png").convert("RGBA"), 3)
    cell = 180
    pad = 20
    width = pad + big + pad + big + pad + sum(s.width for s in seams) + pad * len(seams)
    height = pad + big + pad + cell + pad + toggle_strip[0].height + pad
    sheet = Image.new("RGBA", (width, height), BG + (255,))
    sheet.paste(left, (pad, pad))
    sheet.paste(right, (2 * pad + big, pad))
    x = 3 * pad + 2 * big
    for s in seams:
        sheet.paste(s, (x, pad))
        x += s.width + pad

    swatch = Image.new("RGBA", (cell, cell), (14, 13, 12, 255))
    y = 2 * pad + big
    for i, f in enumerate(range(0, 129, 16)):
        tile = swatch.copy()
        tile.alpha_composite(knob_strip[f].resize((cell, cell), Image.LANCZOS))
        ImageDraw.Draw(tile).text((6, 4), str(f), fill=(225, 210, 181, 255))
        sheet.alpha_composite(tile, (pad + i * (cell + 8), y))
    y += cell + pad
    for i, t in enumerate(toggle_strip):
        tile = Image.new("RGBA", t.size, (14, 13, 12, 255))
        tile.alpha_composite(t)
        sheet.alpha_composite(tile, (pad + i * (t.width + pad), y))
    sheet.convert("RGB").save(out_path, optimize=True)
    print(f"  wrote {out_path} ({sheet.width} x {sheet.height})")


if __name__ == "__main__":
    main()
