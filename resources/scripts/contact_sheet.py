#!/usr/bin/python3
"""One PNG showing every sprite of the catalogue on a checkerboard, labelled.

contact_sheet.py PACK_DIR OUT_PNG [CATALOGUE]
"""

import os
import sys

from PIL import Image, ImageDraw  # Debian's python3-pil

import catalogue
from packlib import PackError, ensure_parent, run_main

CELL = 176
THUMB = 150
COLUMNS = 14
LABEL = 26


def checkerboard(size, step=12):
    # Mid greys, so white particles and dark letters both show.
    board = Image.new("RGBA", (size, size), (150, 158, 174, 255))
    draw = ImageDraw.Draw(board)
    for y in range(0, size, step):
        for x in range(0, size, step):
            if (x // step + y // step) % 2:
                draw.rectangle([x, y, x + step - 1, y + step - 1], fill=(124, 132, 150, 255))
    return board


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    pack, out = argv[1], argv[2]
    entries = catalogue.read(argv[3]) if len(argv) == 4 else catalogue.read()
    sprites = [rel for kind, rel in entries if kind == "sprite"]
    rows = (len(sprites) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGBA", (COLUMNS * CELL, rows * (CELL + LABEL)), (255, 255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    board = checkerboard(THUMB)
    for i, rel in enumerate(sprites):
        x = (i % COLUMNS) * CELL + (CELL - THUMB) // 2
        y = (i // COLUMNS) * (CELL + LABEL) + 4
        sheet.alpha_composite(board, (x, y))
        path = os.path.join(pack, rel + ".png")
        try:
            with Image.open(path) as im:
                im = im.convert("RGBA")
                size = f"{im.width}x{im.height}"
                scale = THUMB / max(im.width, im.height)  # small sprites are enlarged too
                im = im.resize((max(1, round(im.width * scale)), max(1, round(im.height * scale))), Image.LANCZOS)
                sheet.alpha_composite(im, (x + (THUMB - im.width) // 2, y + (THUMB - im.height) // 2))
        except OSError:
            size = "MISSING"
            draw.line([x, y, x + THUMB, y + THUMB], fill=(220, 0, 0, 255), width=3)
        draw.text((x - 8, y + THUMB + 1), rel, fill=(0, 0, 0, 255))
        draw.text((x - 8, y + THUMB + 12), size, fill=(90, 90, 90, 255) if size != "MISSING" else (220, 0, 0, 255))
    ensure_parent(out)
    sheet.save(out)
    print(f"contact_sheet: {len(sprites)} sprites in {out}")
    return 0


if __name__ == "__main__":
    run_main(main)
