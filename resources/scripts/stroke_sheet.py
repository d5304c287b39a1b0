#!/usr/bin/python3
"""One PNG of the tracing game's 28 letters as the pack cuts them: every stroke
part tinted a colour of its own (so the cuts show), its guide, its collider
outline, and the numbered circles (blue where a stage starts, red where it
ends, yellow for a dot).

stroke_sheet.py PACK_DIR OUT_PNG [SCALE]

A cell is SCALE times 256 px whatever the resolution of the pack's parts.
"""

import json
import os
import sys

from PIL import Image, ImageChops, ImageDraw

from packlib import PackError, ensure_parent, run_main

COLUMNS = 7
LABEL = 22
CELL = 256  # a cell's size at SCALE 1
PART_TINTS = [(120, 200, 255), (255, 190, 110), (150, 230, 140), (240, 150, 220), (255, 240, 120), (170, 160, 255)]
START, END, DOT = (20, 90, 255), (230, 30, 30), (235, 200, 0)


def tinted(image, colour):
    flat = Image.new("RGBA", image.size, colour + (255,))
    out = ImageChops.multiply(image, flat)
    out.putalpha(image.getchannel("A"))
    return out


def letter_cell(pack, letter, scale):
    size = CELL * scale
    px = size / letter["tile"]  # cell pixels per pixel of the parts
    cell = Image.new("RGBA", (size, size), (255, 255, 255, 255))
    for k, part in enumerate(letter["parts"]):
        with Image.open(os.path.join(pack, part["image"] + ".png")) as im:
            cell.alpha_composite(tinted(im.convert("RGBA"), PART_TINTS[k % len(PART_TINTS)]).resize((size, size)))
    overlay = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(overlay)
    for k, part in enumerate(letter["parts"]):
        edge = tuple(max(0, c - 90) for c in PART_TINTS[k % len(PART_TINTS)]) + (150,)
        for piece in part["collider"]:
            draw.polygon([(x * px, y * px) for x, y in piece], outline=edge)
    cell.alpha_composite(overlay)
    for part in letter["parts"]:
        with Image.open(os.path.join(pack, part["guide"] + ".png")) as im:
            cell.alpha_composite(im.convert("RGBA").resize((size, size)))
    draw = ImageDraw.Draw(cell)
    r = 7 * scale
    for part in letter["parts"]:
        for circle, colour in ((part["from"], START), (part["to"], END)):
            if part["dot"]:
                colour = DOT
            x, y = (v * px for v in letter["circles"][circle])
            draw.ellipse([x - r, y - r, x + r, y + r], outline=colour, width=max(2, scale))
            draw.text((x + r + 1, y - r - 4), str(circle), fill=colour)
    return cell


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    pack, out = argv[1], argv[2]
    scale = int(argv[3]) if len(argv) == 4 else 2
    path = os.path.join(pack, "chasti_bukv", "strokes.json")
    try:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
    except ValueError as e:
        raise PackError(f"{path}: {e}")
    letters = doc["letters"]
    size = CELL * scale
    rows = (len(letters) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGBA", (COLUMNS * size, rows * (size + LABEL)), (235, 235, 235, 255))
    draw = ImageDraw.Draw(sheet)
    for i, letter in enumerate(letters):
        x, y = (i % COLUMNS) * size, (i // COLUMNS) * (size + LABEL)
        sheet.alpha_composite(letter_cell(pack, dict(letter, tile=doc["tile"]), scale), (x, y))
        stages = ", ".join(f"{p['from']}*" if p["dot"] else f"{p['from']}-{p['to']}" for p in letter["parts"])
        draw.text((x + 4, y + size + 4), f"{letter['n']}: {stages}", fill=(0, 0, 0, 255))
    ensure_parent(out)
    sheet.save(out)
    print(f"stroke_sheet: {len(letters)} letters in {out}")
    return 0


if __name__ == "__main__":
    run_main(main)
