#!/usr/bin/python3
"""Interface sprites drawn as flat SVG shapes: round icon buttons, markers,
panels, particles, the background and the app icon.

make_ui.py GLYPH_SVG_DIR PACK_DIR
GLYPH_SVG_DIR holds the letter outlines that letter_tiles wrote (for the icon).
"""

import math
import os
import re
import sys

from packlib import PackError, run_jobs, scratch_dir, run_main
from svgkit import colours, document, rasterise, save_svg

ROUND = 200  # round icon buttons
WHITE = "#ffffff"
ICON_LETTER = 2  # the icon shows baa
ICON_SIZES = (48, 64, 96, 128, 192, 256, 512)


def round_button(palette, icon, size=ROUND):
    """A coloured disc with a darker lip below it and a white icon drawn on a 100 unit grid."""
    main, shade, light = palette
    r = size / 2
    return document(size, size, (
        f'<circle cx="{r}" cy="{r + size * 0.03}" r="{r * 0.96}" fill="{shade}"/>'
        f'<circle cx="{r}" cy="{r}" r="{r * 0.93}" fill="{main}"/>'
        f'<path d="M{r * 0.32} {r * 0.62} A{r * 0.8} {r * 0.8} 0 0 1 {r * 1.1} {r * 0.2}" fill="none" stroke="{light}" '
        f'stroke-width="{size * 0.04}" stroke-linecap="round" opacity="0.7"/>'
        f'<g transform="translate({r - size * 0.3} {r - size * 0.3}) scale({size * 0.6 / 100})">{icon}</g>'))


def stroke(d, width=14):
    return f'<path d="{d}" fill="none" stroke="{WHITE}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>'


def arrow(direction):
    d = "M62 18 L30 50 L62 82 M32 50 L84 50"
    icon = stroke(d, 16)
    return icon if direction == "left" else f'<g transform="translate(100 0) scale(-1 1)">{icon}</g>'


def gear_path(cx=50, cy=50, teeth=8, outer=46, inner=34, hole=14):
    points = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = outer if i % 4 in (0, 1) else inner
        points.append(f"{cx + r * math.cos(a):.2f} {cy + r * math.sin(a):.2f}")
    ring = "M" + " L".join(points) + " Z"
    circle = f"M{cx + hole} {cy} A{hole} {hole} 0 1 0 {cx - hole} {cy} A{hole} {hole} 0 1 0 {cx + hole} {cy} Z"
    return f'<path d="{ring} {circle}" fill="{WHITE}" fill-rule="evenodd" stroke="{WHITE}" stroke-width="4" stroke-linejoin="round"/>'


def share_icon():
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="13" fill="{WHITE}"/>' for x, y in ((72, 22), (26, 50), (72, 78)))
    return stroke("M72 22 L26 50 L72 78", 9) + dots


def speaker_icon():
    body = f'<path d="M10 38 L28 38 L50 18 L50 82 L28 62 L10 62 Z" fill="{WHITE}" stroke="{WHITE}" stroke-width="6" stroke-linejoin="round"/>'
    return body + stroke("M64 36 Q74 50 64 64", 9) + stroke("M76 24 Q94 50 76 76", 9)


def checkbox(on, palette, size=128):
    main, shade, _ = palette
    inset, radius = size * 0.08, size * 0.2
    side = size - 2 * inset
    if on:
        box = (f'<rect x="{inset}" y="{inset + size * 0.03}" width="{side}" height="{side}" rx="{radius}" fill="{shade}"/>'
               f'<rect x="{inset}" y="{inset}" width="{side}" height="{side}" rx="{radius}" fill="{main}"/>'
               f'<g transform="scale({size / 100})">{stroke("M26 52 L43 68 L75 32", 14)}</g>')
    else:
        box = (f'<rect x="{inset}" y="{inset}" width="{side}" height="{side}" rx="{radius}" fill="{WHITE}" '
               f'stroke="#90a4ae" stroke-width="{size * 0.07}"/>')
    return document(size, size, box)


def marker(palette, size=128):
    main, shade, light = palette
    r = size / 2
    return document(size, size, (
        f'<circle cx="{r}" cy="{r}" r="{r * 0.94}" fill="{shade}"/>'
        f'<circle cx="{r}" cy="{r}" r="{r * 0.8}" fill="{main}"/>'
        f'<circle cx="{r * 0.78}" cy="{r * 0.72}" r="{r * 0.22}" fill="{light}" opacity="0.6"/>'))


def panel(palette, width=1024, height=640):
    main, shade, _ = palette
    m = 24
    return document(width, height, (
        '<defs><filter id="soft" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="8"/></filter></defs>'
        f'<rect x="{m}" y="{m + 8}" width="{width - 2 * m}" height="{height - 2 * m}" rx="52" fill="#000000" opacity="0.18" filter="url(#soft)"/>'
        f'<rect x="{m}" y="{m}" width="{width - 2 * m}" height="{height - 2 * m - 8}" rx="52" fill="{main}" stroke="{shade}" stroke-width="8"/>'))


def pill_button(palette, width=400, height=120):
    main, shade, light = palette
    r = (height - 12) / 2
    return document(width, height, (
        f'<rect x="4" y="10" width="{width - 8}" height="{height - 12}" rx="{r}" fill="{shade}"/>'
        f'<rect x="4" y="2" width="{width - 8}" height="{height - 12}" rx="{r}" fill="{main}"/>'
        f'<rect x="{r * 0.7}" y="12" width="{width - 1.4 * r}" height="{(height - 12) * 0.22}" rx="{(height - 12) * 0.11}" fill="{light}" opacity="0.8"/>'))


def card(palette, size=900):
    main, shade, light = palette
    m = 18
    return document(size, size, (
        '<defs><filter id="soft" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="7"/></filter></defs>'
        f'<rect x="{m}" y="{m + 8}" width="{size - 2 * m}" height="{size - 2 * m - 4}" rx="64" fill="#000000" opacity="0.16" filter="url(#soft)"/>'
        f'<rect x="{m}" y="{m}" width="{size - 2 * m}" height="{size - 2 * m - 8}" rx="64" fill="{main}"/>'
        f'<rect x="{m + 26}" y="{m + 26}" width="{size - 2 * m - 52}" height="{size - 2 * m - 60}" rx="42" fill="#ffffff" '
        f'stroke="{light}" stroke-width="8"/>'))


def background(width=1920, height=1080):
    clouds = "".join(
        f'<g transform="translate({x} {y}) scale({s})" fill="#ffffff" opacity="0.85">'
        '<ellipse cx="0" cy="0" rx="90" ry="38"/><ellipse cx="-50" cy="-18" rx="50" ry="40"/>'
        '<ellipse cx="35" cy="-30" rx="60" ry="50"/></g>'
        for x, y, s in ((300, 200, 1.1), (1350, 140, 0.9), (1700, 330, 0.7), (820, 300, 0.6)))
    return document(width, height, (
        '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#8fd3ff"/><stop offset="0.7" stop-color="#d9f2ff"/><stop offset="1" stop-color="#f3fbff"/>'
        '</linearGradient></defs>'
        f'<rect width="{width}" height="{height}" fill="url(#sky)"/>'
        f'<circle cx="1660" cy="170" r="90" fill="#fff3b0"/><circle cx="1660" cy="170" r="70" fill="#ffe36e"/>'
        f'{clouds}'
        f'<path d="M0 820 C300 720 560 760 820 830 C1100 900 1400 720 1920 780 L1920 1080 L0 1080 Z" fill="#b5e3a1"/>'
        f'<path d="M0 930 C360 850 700 900 1000 960 C1300 1010 1600 880 1920 920 L1920 1080 L0 1080 Z" fill="#8fd07c"/>'))


# The near hill's crest never dips below this share of its picture's height from the top.
GROUND_CREST = 0.25


def ground(width=1600, height=200):
    """A near hill across the screen's foot, in the background's greens: what
    rises from below (the flight game's craft) comes out from behind its crest."""
    c = height * GROUND_CREST
    # Every control point lies within the crest band, so the curve does too.
    crest = (f"M0 {c * 0.5} C{width * 0.2} {c * 0.05} {width * 0.35} {c * 0.2} {width * 0.5} {c * 0.7} "
             f"C{width * 0.62} {c} {width * 0.82} {c * 0.1} {width} {c * 0.4}")
    return document(width, height, (
        f'<path d="{crest} L{width} {height} L0 {height} Z" fill="#8fd07c"/>'
        f'<path d="{crest}" fill="none" stroke="#a9dd93" stroke-width="{c * 0.3}" stroke-linecap="round"/>'
        f'<path d="M0 {height * 0.62} C{width * 0.3} {height * 0.5} {width * 0.6} {height * 0.7} {width} {height * 0.58} '
        f'L{width} {height} L0 {height} Z" fill="#7cc46a"/>'))


def sparkle(size=64):
    c = size / 2
    star = f"M{c} 2 Q{c + 5} {c - 5} {size - 2} {c} Q{c + 5} {c + 5} {c} {size - 2} Q{c - 5} {c + 5} 2 {c} Q{c - 5} {c - 5} {c} 2 Z"
    return document(size, size, (
        '<defs><radialGradient id="glow"><stop offset="0" stop-color="#ffffff" stop-opacity="0.9"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>'
        f'<circle cx="{c}" cy="{c}" r="{c * 0.7}" fill="url(#glow)"/><path d="{star}" fill="#ffffff"/>'))


def confetti(size=64):
    pieces = [("#ef5350", 14, 14, 20), ("#ffca28", 42, 12, -30), ("#42a5f5", 30, 34, 60), ("#66bb6a", 12, 46, -15),
              ("#ab47bc", 48, 46, 35), ("#ff7043", 26, 54, 80)]
    return document(size, size, "".join(
        f'<rect x="{x - 5}" y="{y - 3}" width="10" height="6" rx="1.5" fill="{c}" transform="rotate({a} {x} {y})"/>'
        for c, x, y, a in pieces))


def smoke(size=64):
    puffs = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{g}"/>'
                    for x, y, r, g in ((24, 36, 14, "#d8d8d8"), (38, 30, 15, "#eeeeee"), (32, 42, 13, "#ffffff"), (44, 42, 10, "#e4e4e4")))
    return document(size, size, (
        '<defs><filter id="blur" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="2.5"/></filter></defs>'
        f'<g filter="url(#blur)" opacity="0.9">{puffs}</g>'))


def app_icon(glyph_svg):
    """The app icon: the letter baa in white on a warm rounded square, with a star."""
    with open(glyph_svg, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r'<path transform="([^"]+)" d="([^"]+)"', text)
    if not m:
        raise PackError(f"{glyph_svg} holds no glyph path")
    transform, d = m.groups()
    star = "M0 -30 L8.8 -12.1 L28.5 -9.3 L14.3 4.6 L17.6 24.3 L0 15 L-17.6 24.3 L-14.3 4.6 L-28.5 -9.3 L-8.8 -12.1 Z"
    return document(512, 512, (
        '<defs><linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">'
        '<stop offset="0" stop-color="#ffb74d"/><stop offset="1" stop-color="#f06292"/></linearGradient></defs>'
        '<rect x="16" y="16" width="480" height="480" rx="108" fill="url(#bg)"/>'
        '<svg x="56" y="66" width="400" height="400" viewBox="0 0 256 256">'
        f'<path transform="translate(0 6) {transform}" d="{d}" fill="#b23c6e" opacity="0.35"/>'
        f'<path transform="{transform}" d="{d}" fill="#ffffff"/></svg>'
        f'<path transform="translate(392 118) scale(1.6)" d="{star}" fill="#fff176" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>'))


def half_ring():
    """Half way: a ring, its first half filled (a letter being learnt)."""
    return ('<circle cx="50" cy="50" r="32" fill="none" stroke="#ffffff" stroke-width="10"/>'
            '<path d="M50 18 A32 32 0 0 0 50 82 Z" fill="#ffffff"/>')


def dashed_ring():
    """Not yet: an empty dashed ring (a letter not met yet)."""
    return ('<circle cx="50" cy="50" r="30" fill="none" stroke="#ffffff" stroke-width="10" '
            'stroke-dasharray="14 10" stroke-linecap="round"/>')


def jobs(glyphs):
    p = colours()
    out = [
        ("krug_sinii", marker(p["ui_blue"]), 128, 128),
        ("krug_krasnii", marker(p["ui_red"]), 128, 128),
        ("fx/sparkle", sparkle(), 64, 64),
        ("fx/confetti", confetti(), 64, 64),
        ("fx/smoke", smoke(), 64, 64),
        ("ui/arrow_left", round_button(p["ui_blue"], arrow("left")), ROUND, ROUND),
        ("ui/arrow_right", round_button(p["ui_blue"], arrow("right")), ROUND, ROUND),
        ("ui/gear", round_button(p["ui_grey"], gear_path()), ROUND, ROUND),
        ("ui/share", round_button(p["ui_blue"], share_icon()), ROUND, ROUND),
        ("ui/close", round_button(p["ui_red"], stroke("M24 24 L76 76 M76 24 L24 76", 16)), ROUND, ROUND),
        ("ui/ok", round_button(p["ui_green"], stroke("M18 52 L40 74 L82 28", 16)), ROUND, ROUND),
        # The marks of a letter's state in the progress view, told apart by shape as well as colour.
        ("ui/mark_practising", round_button(p["ui_orange"], half_ring()), ROUND, ROUND),
        ("ui/mark_new", round_button(p["ui_grey"], dashed_ring()), ROUND, ROUND),
        ("ui/speaker", round_button(p["ui_orange"], speaker_icon()), ROUND, ROUND),
        ("ui/checkbox_off", checkbox(False, p["ui_green"]), 128, 128),
        ("ui/checkbox_on", checkbox(True, p["ui_green"]), 128, 128),
        ("ui/panel", panel(p["ui_cream"]), 1024, 640),
        ("ui/button", pill_button(p["ui_button"]), 400, 120),
        ("ui/card", card(p["ui_orange"]), 900, 900),
        ("ui/background", background(), 1280, 720),  # soft art: drawn stretched to cover the screen
        ("ui/zemlya", ground(), 1600, 200),  # drawn stretched across the screen's width
    ]
    icon = app_icon(os.path.join(glyphs, f"{ICON_LETTER}.svg"))
    # The window uses 128; the others are the desktop's icon theme sizes.
    out += [(f"icon/talvesh_{s}", icon, s, s) for s in ICON_SIZES]
    return out, icon


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    glyphs, pack = argv[1], argv[2]
    todo, icon = jobs(glyphs)
    save_svg(icon, os.path.join(pack, "icon", "talvesh.svg"))
    with scratch_dir(pack) as work:
        run_jobs(lambda job: rasterise(job[1], os.path.join(pack, job[0] + ".png"), job[2], job[3], work), todo)
    print(f"ui: {len(todo)} sprites and icon/talvesh.svg")
    return 0


if __name__ == "__main__":
    run_main(main)
