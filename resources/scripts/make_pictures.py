#!/usr/bin/python3
"""Pictures made from the Noto emoji artwork: the word pictures, the flying
craft, the four balloons, the star and the six game buttons. Each craft's
letter spot, measured from the picture's opaque pixels, goes to
letat_apparati/mesta_bukv.json.

make_pictures.py ICONS_JSON PACK_DIR
"""

import json
import os
import re
import sys

from emoji import GRID, emoji_set, recolour
from packlib import PackError, read_table, replace_atomically, run_jobs, scratch_dir, run_main
from svgkit import colours, document, fitted, rasterise

PICTURE_SIZE = 512
CRAFT_SIZE = 256
BALLOON_SIZE = (256, 384)
STAR_SIZE = 384
BUTTON_SIZE = 320
# The emoji balloon leans left; this turn stands it upright so a letter sits
# square on its body.
BALLOON_TURN = 15
BALLOON_RED = ("#f44336", "#c62828", "#ff847a")  # body, knot, highlight
GAME_ICONS = ["rocket", "balloon", "open-book", "ear", "puzzle-piece", "pencil"]
GAME_ICON_TURN = {"rocket": -45, "pencil": 0}
# The ink of a craft's letter covers about this share of the craft's side.
LETTER_SHARE = 0.4
OPAQUE = 128  # alpha from which a texel counts as part of the craft


def turned(body, degrees):
    if not degrees:
        return body
    return f'<g transform="rotate({degrees} {GRID / 2} {GRID / 2})">{body}</g>'


def shrunk(body, factor):
    """Scales about the centre, so a turned icon keeps its corners on the canvas."""
    c = GRID / 2
    return f'<g transform="translate({c} {c}) scale({factor}) translate({-c} {-c})">{body}</g>'


def game_button(icon_body, palette, size, view_box):
    main, shade, light = palette
    r = size / 2
    icon = size * 0.56
    return document(size, size, (
        f'<circle cx="{r}" cy="{r + size * 0.025}" r="{r * 0.97}" fill="{shade}"/>'
        f'<circle cx="{r}" cy="{r}" r="{r * 0.94}" fill="{main}"/>'
        f'<circle cx="{r}" cy="{r}" r="{r * 0.74}" fill="{light}"/>'
        f'<circle cx="{r}" cy="{r}" r="{r * 0.68}" fill="#ffffff"/>'
        f'<svg x="{r - icon / 2}" y="{r - icon / 2}" width="{icon}" height="{icon}" viewBox="{view_box}">{icon_body}</svg>'))


def jobs(emoji, pack, work):
    palette = colours()
    out = []
    for n, name, _, _ in read_table("pictures.tsv", 4):
        out.append((f"kartinki/{n}", lambda name=name: document(PICTURE_SIZE, PICTURE_SIZE, emoji.body(name), f"0 0 {GRID} {GRID}"),
                    PICTURE_SIZE, PICTURE_SIZE))
    for n, name, turn in read_table("crafts.tsv", 3):
        path = f"letat_apparati/raketa{n}"
        body = shrunk(turned(emoji.body(name), float(turn)), 0.7) if float(turn) else emoji.body(name)
        out.append((path, lambda body=body, path=path: fitted(body, GRID, CRAFT_SIZE, CRAFT_SIZE, 0.03, work, path),
                    CRAFT_SIZE, CRAFT_SIZE))
    for colour in ("jeltii", "krasnii", "zelenii", "sinii"):
        mapping = dict(zip(BALLOON_RED, palette[f"balloon_{colour}"]))
        body = shrunk(turned(recolour(emoji.body("balloon"), mapping), BALLOON_TURN), 0.85)
        out.append((colour, lambda body=body, colour=colour: fitted(body, GRID, *BALLOON_SIZE, 0.02, work, colour), *BALLOON_SIZE))
    out.append(("zvezda", lambda: fitted(emoji.body("star"), GRID, STAR_SIZE, STAR_SIZE, 0.02, work, "zvezda"), STAR_SIZE, STAR_SIZE))
    for i, name in enumerate(GAME_ICONS, 1):
        body = turned(emoji.body(name, prefix=f"go{i}"), GAME_ICON_TURN.get(name, 0))
        if GAME_ICON_TURN.get(name):
            body = shrunk(body, 0.7)

        def button(body=body, i=i):
            # Fit the icon's drawn area, not its canvas, so slim icons read as large as round ones.
            view_box = re.search(r'viewBox="([^"]+)"', fitted(body, GRID, 100, 100, 0.0, work, f"ui/go{i}")).group(1)
            return game_button(body, palette[f"go{i}"], BUTTON_SIZE, view_box)
        out.append((f"ui/go{i}", button, BUTTON_SIZE, BUTTON_SIZE))
    return out


def letter_spot(path, share=LETTER_SHARE):
    """Where a craft's letter sits on its picture: the centre of the square of
    `share` of the picture's side that holds the most opaque texels (of those,
    the nearest the opaque texels' centre), as fractions of the width and
    height from the top left."""
    from PIL import Image  # Debian's python3-pil

    with Image.open(path) as im:
        alpha = im.convert("RGBA").getchannel("A")
    w, h = alpha.size
    a = alpha.load()
    # Summed-area table of the opaque texels: sat[y][x] counts those above and left of (x, y).
    sat = [[0] * (w + 1) for _ in range(h + 1)]
    sx = sy = n = 0
    for y in range(h):
        row = 0
        for x in range(w):
            opaque = a[x, y] >= OPAQUE
            row += opaque
            sat[y + 1][x + 1] = sat[y][x + 1] + row
            if opaque:
                sx, sy, n = sx + x, sy + y, n + 1
    if n == 0:
        raise PackError(f"{path}: the craft picture is wholly clear")
    cx, cy = sx / n, sy / n
    k = max(1, round(share * min(w, h)))
    best = None
    for y in range(h - k + 1):
        for x in range(w - k + 1):
            count = sat[y + k][x + k] - sat[y][x + k] - sat[y + k][x] + sat[y][x]
            mx, my = x + k / 2, y + k / 2
            key = (count, -((mx - cx) ** 2 + (my - cy) ** 2))
            if best is None or key > best[0]:
                best = (key, mx, my)
    return round(best[1] / w, 4), round(best[2] / h, 4)


def write_letter_spots(pack, crafts):
    spots = {os.path.basename(path): letter_spot(os.path.join(pack, path + ".png")) for path in crafts}
    doc = {"comment": "Where each craft's letter sits: the centre of its picture's most opaque square, "
                      "as fractions of the picture's width and height from its top left.",
           "letter_share": LETTER_SHARE, "spots": spots}
    out = os.path.join(pack, "letat_apparati", "mesta_bukv.json")
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, sort_keys=True)
        f.write("\n")
    replace_atomically(tmp, out)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    emoji = emoji_set(argv[1])
    pack = argv[2]
    with scratch_dir(pack) as work:
        def make(job):
            path, svg, width, height = job
            rasterise(svg(), os.path.join(pack, path + ".png"), width, height, work)

        todo = jobs(emoji, pack, work)
        run_jobs(make, todo)
    write_letter_spots(pack, [job[0] for job in todo if job[0].startswith("letat_apparati/")])
    print(f"pictures: {len(todo)} sprites and the craft's letter spots")
    return 0


if __name__ == "__main__":
    run_main(main)
