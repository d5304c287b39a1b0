"""SVG documents and their rasterisation with rsvg-convert."""

import os

from packlib import PackError, data_path, read_table, replace_atomically, run

SVG_NS = 'xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'


def document(width, height, body, view_box=None):
    vb = view_box or f"0 0 {width} {height}"
    return f'<svg {SVG_NS} width="{width}" height="{height}" viewBox="{vb}">{body}</svg>\n'


def colours():
    """name -> (main, shade, light) as '#rrggbb' strings, from colours.tsv."""
    table = {}
    for name, *values in read_table("colours.tsv", 4):
        for v in values:
            if len(v) != 6 or any(c not in "0123456789abcdefABCDEF" for c in v):
                raise PackError(f"{data_path('colours.tsv')}: '{v}' of {name} is not a hex colour")
        table[name] = tuple("#" + v.lower() for v in values)
    return table


def rasterise(svg_text, png_path, width, height, work):
    """Writes svg_text to the scratch directory and renders it to png_path (RGBA)."""
    stem = os.path.join(work, png_path.replace(os.sep, "_").strip("_"))
    svg_file, tmp_png = stem + ".svg", stem + ".png"
    with open(svg_file, "w", encoding="utf-8") as f:
        f.write(svg_text)
    run(["rsvg-convert", "--format", "png", "--width", str(width), "--height", str(height), "--output", tmp_png, svg_file])
    replace_atomically(tmp_png, png_path)


def save_svg(svg_text, path):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(svg_text)
    replace_atomically(tmp, path)


def content_box(svg_text, work, name, probe=256):
    """Bounding box (x0, y0, x1, y1) of the drawn pixels, in the document's
    user units, from a probe rendering. The document's viewBox must start at 0 0."""
    from PIL import Image  # Debian's python3-pil

    m = __import__("re").search(r'viewBox="0 0 ([0-9.]+) ([0-9.]+)"', svg_text)
    if not m:
        raise PackError(f"{name}: the document has no viewBox starting at 0 0")
    vw, vh = float(m.group(1)), float(m.group(2))
    probe_png = os.path.join(work, name.replace("/", "_") + ".probe.png")
    rasterise(svg_text, probe_png, probe, probe, work)
    with Image.open(probe_png) as im:
        box = im.getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox()
    if not box:
        raise PackError(f"{name}: the artwork draws nothing")
    sx, sy = vw / probe, vh / probe
    return box[0] * sx, box[1] * sy, box[2] * sx, box[3] * sy


def fitted(body, grid, width, height, margin, work, name):
    """A document showing body (drawn on a grid x grid canvas) centred and
    scaled to fill width x height less a margin (a fraction of the size)."""
    x0, y0, x1, y1 = content_box(document(grid, grid, body), work, name)
    w, h = x1 - x0, y1 - y0
    scale = min(width * (1 - 2 * margin) / w, height * (1 - 2 * margin) / h)
    vw, vh = width / scale, height / scale
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return document(width, height, body, f"{cx - vw / 2:.3f} {cy - vh / 2:.3f} {vw:.3f} {vh:.3f}")
