#!/usr/bin/python3
"""Authoring aid for resources/data/strokes.json: proposes a stroke's centre
line on a letter tile by thinning the glyph to a one-pixel skeleton, walking
the skeleton through the given waypoints, running on to the stroke's tips,
smoothing and simplifying. Prints the points to paste into the data after
review; the build never runs this.

propose_strokes.py TILE_PNG X,Y X,Y [X,Y ...]   centre line through the waypoints
propose_strokes.py TILE_PNG --dots               centres of the glyph's small parts
"""

import json
import sys
from collections import deque

from PIL import Image

TIP_MARGIN = 7.0  # how far short of a stroke's tip the line ends, in pixels
SIMPLIFY = 0.8  # largest distance of a dropped point from the simplified line


class tile:
    def __init__(self, path):
        with Image.open(path) as im:
            im = im.convert("RGBA")
            self.w, self.h = im.size
            self.alpha = [p[3] / 255 for p in im.getdata()]
        self.ink = {(x, y) for y in range(self.h) for x in range(self.w) if self.inked(x, y)}
        self.skeleton = thin(self.ink)

    def inked(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h and self.alpha[y * self.w + x] >= 0.5


def ring(s, x, y):
    return [(x, y - 1) in s, (x + 1, y - 1) in s, (x + 1, y) in s, (x + 1, y + 1) in s,
            (x, y + 1) in s, (x - 1, y + 1) in s, (x - 1, y) in s, (x - 1, y - 1) in s]


def thin(ink):
    """Zhang-Suen thinning of a pixel set."""
    s = set(ink)
    changed = True
    while changed:
        changed = False
        for step in (0, 1):
            drop = []
            for x, y in s:
                p = ring(s, x, y)
                if not 2 <= sum(p) <= 6 or sum(1 for i in range(8) if not p[i] and p[(i + 1) % 8]) != 1:
                    continue
                if step == 0 and ((p[0] and p[2] and p[4]) or (p[2] and p[4] and p[6])):
                    continue
                if step == 1 and ((p[0] and p[2] and p[6]) or (p[0] and p[4] and p[6])):
                    continue
                drop.append((x, y))
            if drop:
                changed = True
                s.difference_update(drop)
    return s


def walk(skeleton, a, b):
    """Shortest 8-connected path from a to b on the skeleton."""
    prev = {a: None}
    queue = deque([a])
    while queue:
        c = queue.popleft()
        if c == b:
            break
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                n = (c[0] + dx, c[1] + dy)
                if n in skeleton and n not in prev:
                    prev[n] = c
                    queue.append(n)
    if b not in prev:
        raise SystemExit(f"no skeleton path from {a} to {b}")
    out = [b]
    while prev[out[-1]] is not None:
        out.append(prev[out[-1]])
    return out[::-1]


def simplify(pts, eps):
    """Ramer-Douglas-Peucker."""
    if len(pts) < 3:
        return pts
    (x0, y0), (x1, y1) = pts[0], pts[-1]
    dx, dy = x1 - x0, y1 - y0
    length = (dx * dx + dy * dy) ** 0.5 or 1e-9
    far, at = -1.0, 0
    for i in range(1, len(pts) - 1):
        d = abs(dy * (pts[i][0] - x0) - dx * (pts[i][1] - y0)) / length
        if d > far:
            far, at = d, i
    if far <= eps:
        return [pts[0], pts[-1]]
    return simplify(pts[: at + 1], eps)[:-1] + simplify(pts[at:], eps)


def smooth(pts):
    out = [pts[0]]
    for i in range(1, len(pts) - 1):
        out.append(tuple((pts[i - 1][k] + 2 * pts[i][k] + pts[i + 1][k]) / 4 for k in (0, 1)))
    return out + [pts[-1]]


def run_to_tip(t, pts):
    """Extends the path's last point along its direction to TIP_MARGIN short of the ink's edge."""
    if len(pts) < 8:
        return pts
    (x1, y1), (x0, y0) = pts[-1], pts[-8]
    length = ((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    run = 0.0
    while t.inked(int(x1 + ux * (run + 0.5)), int(y1 + uy * (run + 0.5))):
        run += 0.5
    run -= TIP_MARGIN
    return pts + [(x1 + ux * run, y1 + uy * run)] if run > 0 else pts


def propose(t, waypoints):
    sk = t.skeleton
    snapped = [min(sk, key=lambda p: (p[0] + 0.5 - x) ** 2 + (p[1] + 0.5 - y) ** 2) for x, y in waypoints]
    path = [snapped[0]]
    for a, b in zip(snapped, snapped[1:]):
        path += walk(sk, a, b)[1:]
    pts = [(x + 0.5, y + 0.5) for x, y in path]
    for _ in range(3):
        pts = smooth(pts)

    def is_end(p):
        return sum(ring(sk, *p)) == 1

    if is_end(snapped[-1]):
        pts = run_to_tip(t, pts)
    if is_end(snapped[0]):
        pts = run_to_tip(t, pts[::-1])[::-1]
    return [[round(x, 1), round(y, 1)] for x, y in simplify(pts, SIMPLIFY)]


def dots(t, largest=2000):
    """Centres (coverage-weighted) of the connected parts of the ink smaller than `largest` pixels."""
    seen, out = set(), []
    for start in sorted(t.ink, key=lambda p: (p[1], p[0])):
        if start in seen:
            continue
        seen.add(start)
        stack, part = [start], []
        while stack:
            c = stack.pop()
            part.append(c)
            for n in ((c[0] + 1, c[1]), (c[0] - 1, c[1]), (c[0], c[1] + 1), (c[0], c[1] - 1)):
                if n in t.ink and n not in seen:
                    seen.add(n)
                    stack.append(n)
        if len(part) < largest:
            # Include the soft rim around the part so the centre is the coverage's centre.
            xs = {(x + dx, y + dy) for x, y in part for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
            weight = sum(t.alpha[y * t.w + x] for x, y in xs)
            cx = sum((x + 0.5) * t.alpha[y * t.w + x] for x, y in xs) / weight
            cy = sum((y + 0.5) * t.alpha[y * t.w + x] for x, y in xs) / weight
            out.append([round(cx, 1), round(cy, 1)])
    return out


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    t = tile(argv[1])
    if argv[2] == "--dots":
        print(json.dumps(dots(t)))
    else:
        print(json.dumps(propose(t, [tuple(float(v) for v in arg.split(",")) for arg in argv[2:]])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
