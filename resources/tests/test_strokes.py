"""The tracing game's stroke data matches the stroke table, and the parts,
guides and colliders cut from it fit the letter tiles; run by CTest
(respack_strokes), which names the tools in STROKE_PARTS and LETTER_TILES."""

import json
import os
import subprocess
import tempfile
import unittest

from PIL import Image, ImageChops, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "data"))
FONT = os.environ.get("LETTER_FONT", "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf")
TILE = 256  # the letter tiles', on which the strokes are authored
TILE_ARGS = ["--tile", str(TILE), "--em", "168", "--band", "5", "--colour", "1f2a44"]
SCALE = 2  # the parts are drawn this many times larger than the tiles, as the pack's are
REACH = 20  # the band's half width in tile pixels
OVERLAP = 2  # how far, in the parts' pixels, a part runs on into the next at a cut

DOT_PARTS = {
    "Image_2_chast_1", "Image_3_chast_1", "Image_3_chast_2", "Image_4_chast_1", "Image_4_chast_2", "Image_4_chast_3",
    "Image_5_chast_2", "Image_7_chast_2", "Image_9_chast_1", "Image_11_chast_1", "Image_13_chast_3",
    "Image_13_chast_4", "Image_13_chast_5", "Image_15_chast_2", "Image_17_chast_2", "Image_19_chast_2",
    "Image_20_chast_2", "Image_21_chast_2", "Image_21_chast_3", "Image_25_chast_1", "Image_28_chast_1",
    "Image_28_chast_2",
}


def load_data():
    with open(os.path.join(DATA, "strokes.json"), encoding="utf-8") as f:
        return json.load(f)


def dist(a, b):
    return ((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5


def block_sums(pixels, size, n):
    """The sum of each n x n block of a size x size picture, row by row."""
    out = []
    for y in range(0, size, n):
        cols = [pixels[(y + j) * size + i:(y + j + 1) * size:n] for j in range(n) for i in range(n)]
        out += [sum(v) for v in zip(*cols)]
    return out


def samples(line, step=1.0):
    """Points every `step` pixels along a polyline."""
    out = [tuple(line[0])]
    for a, b in zip(line, line[1:]):
        n = max(1, int(dist(a, b) / step))
        out += [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(1, n + 1)]
    return out


class stroke_data_test(unittest.TestCase):
    """The authored data against the stroke table, without building anything."""

    def test_every_letter_has_its_glyph_numbered_circles_and_a_line_or_a_dot_per_stage(self):
        # The stages themselves are the game's stroke table's: stroke_parts
        # checks them against it when it builds the pack.
        letters = {l["n"]: l for l in load_data()["letters"]}
        self.assertEqual(sorted(letters), list(range(1, 29)))
        with open(os.path.join(DATA, "letters.tsv"), encoding="utf-8") as f:
            glyphs = {int(r.split("\t")[0]): r.split("\t")[1] for r in f if r.strip() and not r.startswith("#")}
        for n, l in letters.items():
            with self.subTest(letter=n):
                self.assertEqual(l["letter"], glyphs[n])
                self.assertNotIn("colour", l, "the letter colours live in the game's stroke table")
                used = {c for s in l["stages"] for c in (s["from"], s["to"])}
                self.assertEqual(used, set(range(len(used))))
                for s in l["stages"]:
                    self.assertEqual("dot" in s, s["from"] == s["to"])
                    self.assertNotEqual("dot" in s, "line" in s)

    def test_the_dot_stages_are_exactly_the_22_dot_parts(self):
        dots = {f"Image_{l['n']}_chast_{k}" for l in load_data()["letters"] for k, s in enumerate(l["stages"]) if "dot" in s}
        self.assertEqual(dots, DOT_PARTS)

    def test_a_shared_circle_is_one_point_and_a_stage_runs_between_two_apart(self):
        for l in load_data()["letters"]:
            at = {}
            for k, s in enumerate(l["stages"]):
                ends = [s["dot"]] * 2 if "dot" in s else [s["line"][0], s["line"][-1]]
                for circle, p in zip((s["from"], s["to"]), ends):
                    with self.subTest(letter=l["n"], stage=k, circle=circle):
                        self.assertLessEqual(dist(at.setdefault(circle, p), p), 0.5)
                if "line" in s:
                    with self.subTest(letter=l["n"], stage=k):
                        # A child must see two circles, and travel between them.
                        self.assertGreater(dist(s["line"][0], s["line"][-1]), 20)
                        length = sum(dist(a, b) for a, b in zip(s["line"], s["line"][1:]))
                        self.assertGreater(length, 40)
            # Circles that no stage shares sit apart, so each can be touched.
            points = list(at.values())
            for i in range(len(points)):
                for j in range(i + 1, len(points)):
                    with self.subTest(letter=l["n"], circles=(i, j)):
                        self.assertGreater(dist(points[i], points[j]), 12)


@unittest.skipUnless(os.environ.get("STROKE_PARTS") and os.environ.get("LETTER_TILES") and os.path.exists(FONT),
                     "needs the stroke_parts and letter_tiles tools and the letter font")
class stroke_parts_test(unittest.TestCase):
    """The pack's stroke parts, guides and colliders, made afresh into a temporary directory."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        letters = os.path.join(DATA, "letters.tsv")
        cls.tiles = os.path.join(cls.tmp.name, "Bukvi")
        cls.parts = os.path.join(cls.tmp.name, "chasti_bukv")
        subprocess.run([os.environ["LETTER_TILES"], "--font", FONT, "--letters", letters, "--out", cls.tiles] + TILE_ARGS,
                       check=True, capture_output=True)
        subprocess.run([os.environ["STROKE_PARTS"], "--font", FONT, "--letters", letters, "--strokes",
                        os.path.join(DATA, "strokes.json"), "--out", cls.parts] + TILE_ARGS + ["--scale", str(SCALE)],
                       check=True, capture_output=True)
        with open(os.path.join(cls.parts, "strokes.json"), encoding="utf-8") as f:
            cls.doc = json.load(f)
        cls.size = TILE * SCALE  # of a part's picture

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def alpha_image(self, path):
        with Image.open(path) as im:
            return im.convert("RGBA").getchannel("A")

    def alpha(self, path):
        return list(self.alpha_image(path).getdata())

    def parts_of(self, l):
        return [self.alpha_image(os.path.join(self.parts, f"{l['n']}.{k + 1}.png")) for k in range(len(l["parts"]))]

    def test_parts_together_are_the_letter_and_share_pixels_only_where_they_meet(self):
        n, t = SCALE, self.size
        for l in self.doc["letters"]:
            with self.subTest(letter=l["n"]):
                letter = self.alpha(os.path.join(self.tiles, f"{l['n']}.png"))
                parts = self.parts_of(l)
                for p in parts:
                    self.assertEqual(p.size, (t, t))
                inked = [p.point(lambda a: 1 if a else 0) for p in parts]
                owners, whole = inked[0], parts[0]
                for p, m in zip(parts[1:], inked[1:]):
                    owners = ImageChops.add(owners, m)
                    whole = ImageChops.lighter(whole, p)
                # Each n x n block of the parts averages to the tile's pixel; both
                # are rounded to 1/255, so they may differ by one step.
                sums = block_sums(whole.tobytes(), t, n)
                off = [(i % TILE, i // TILE) for i, (b, a) in enumerate(zip(sums, letter)) if abs(b - a * n * n) > n * n]
                self.assertEqual(off, [], "the parts differ from the letter")
                for k, (p, m) in enumerate(zip(parts, inked)):
                    self.assertGreater(sum(p.histogram()[129:]), 60 * n * n, f"part {k + 1} is nearly empty")
                    # Where a part is drawn it has the glyph's own coverage, shared pixels too.
                    differs = ImageChops.multiply(ImageChops.difference(p, whole), m.point(lambda a: 255 * a))
                    self.assertEqual(differs.getbbox(), None, f"part {k + 1} is not the glyph's coverage")
                # Pixels in two parts lie along a cut: a few pixels from ink that one part alone holds.
                shared = owners.point(lambda c: 255 if c >= 2 else 0)
                alone = owners.point(lambda c: 255 if c == 1 else 0).filter(ImageFilter.MaxFilter(4 * OVERLAP + 3))
                self.assertEqual(ImageChops.subtract(shared, alone).getbbox(), None, "parts share pixels away from a cut")

    def test_parts_drawn_filtered_look_as_the_letter_without_a_seam(self):
        # As the game draws them enlarged: each channel of a part's texels mixed
        # with its neighbours' (here half a texel off in both directions), the
        # parts blended over one another on white. Where two parts meet the blend
        # must cover as much as the letter drawn so and keep its colour, or a
        # line shows along the cut (the background, or white filtered in).
        t = self.size
        half_texel = (1, 0, -0.5, 0, 1, -0.5)
        shifted = lambda im: im.transform((t, t), Image.AFFINE, half_texel, resample=Image.BILINEAR)
        filtered = lambda im: [shifted(band) for band in im.split()]
        for l in self.doc["letters"]:
            if len(l["parts"]) < 2:
                continue
            with self.subTest(letter=l["n"]):
                parts = [Image.open(os.path.join(self.parts, f"{l['n']}.{k + 1}.png")).convert("RGBA")
                         for k in range(len(l["parts"]))]
                # The letter whole: every pixel from a part that holds it (they agree where they overlap).
                whole = Image.new("RGBA", (t, t), (0, 0, 0, 0))
                drawn = Image.new("RGB", (t, t), (255, 255, 255))
                for p in parts:
                    whole.paste(p, mask=p.getchannel("A").point(lambda a: 255 if a else 0))
                    *rgb, a = filtered(p)
                    drawn = Image.composite(Image.merge("RGB", rgb), drawn, a)
                *rgb, cover = filtered(whole)
                # Coverage: three steps of 1/255 for the rounding of the filter and the blend.
                blend = ImageChops.invert(ImageChops.multiply(*[ImageChops.invert(filtered(p)[3]) for p in parts[:2]]))
                for p in parts[2:]:
                    blend = ImageChops.invert(ImageChops.multiply(ImageChops.invert(blend), ImageChops.invert(filtered(p)[3])))
                short = ImageChops.subtract(cover, blend).point(lambda d: 255 if d > 3 else 0).getbbox()
                self.assertIsNone(short, f"the parts blended leave the letter's ink uncovered within {short}")
                # Colour, where the letter covers its pixels wholly.
                opaque = cover.point(lambda a: 255 if a == 255 else 0)
                off = ImageChops.difference(drawn, Image.merge("RGB", rgb)).convert("L").point(lambda d: 255 if d > 4 else 0)
                off = ImageChops.multiply(off, opaque).getbbox()
                self.assertIsNone(off, f"the parts blended differ in colour from the letter within {off}")

    def test_the_model_is_the_authored_strokes_in_the_parts_pixels(self):
        self.assertEqual(self.doc["tile"], self.size)
        self.assertEqual(self.doc["reach"], REACH * SCALE)
        authored = {l["n"]: l for l in load_data()["letters"]}
        scaled = lambda p: [round(v, 2) * SCALE for v in p]
        for l in self.doc["letters"]:
            stages = authored[l["n"]]["stages"]
            with self.subTest(letter=l["n"]):
                self.assertEqual(len(l["parts"]), len(stages))
                for part, s in zip(l["parts"], stages):
                    self.assertEqual(part["line"], [scaled(p) for p in (s["line"] if "line" in s else [s["dot"]])])
                    self.assertEqual(l["circles"][part["from"]], part["line"][0])
                    self.assertEqual(l["circles"][part["to"]], part["line"][-1])

    def test_colliders_are_convex_pieces_of_at_most_8_vertices(self):
        for l in self.doc["letters"]:
            for part in l["parts"]:
                for piece in part["collider"]:
                    with self.subTest(letter=l["n"], part=part["k"]):
                        self.assertTrue(3 <= len(piece) <= 8)
                        turns = []
                        for i in range(len(piece)):
                            a, b, c = piece[i], piece[(i + 1) % len(piece)], piece[(i + 2) % len(piece)]
                            turns.append((b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]))
                        self.assertTrue(all(t <= 1e-6 for t in turns) or all(t >= -1e-6 for t in turns))

    def test_each_centre_line_lies_in_its_band_and_on_the_ink(self):
        def inside(piece, p):
            sign = 0
            for a, b in zip(piece, piece[1:] + piece[:1]):
                c = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
                if abs(c) > 1e-9:
                    if sign and (c > 0) != (sign > 0):
                        return False
                    sign = c
            return True

        t = self.size
        for l in self.doc["letters"]:
            letter = self.alpha(os.path.join(self.tiles, f"{l['n']}.png"))
            for part in l["parts"]:
                with self.subTest(letter=l["n"], part=part["k"]):
                    # About one point a tile pixel, as the tile's ink is sampled.
                    points = samples(part["line"], SCALE)
                    for p in points:
                        self.assertTrue(any(inside(piece, p) for piece in part["collider"]), p)
                    on_ink = sum(1 for x, y in points if letter[int(y / SCALE) * TILE + int(x / SCALE)] >= 128)
                    self.assertGreaterEqual(on_ink / len(points), 0.97)
                    # The line keeps well inside the stroke: a band of the reach around it holds the part.
                    mine = self.alpha(os.path.join(self.parts, f"{l['n']}.{part['k'] + 1}.png"))
                    stray = [(i % t, i // t) for i, a in enumerate(mine) if a >= 128]
                    far = sum(1 for q in stray[::7 * SCALE * SCALE]
                              if min(dist(q, s) for s in points[::2]) > self.doc["reach"])
                    self.assertLessEqual(far, 2)

    def test_a_dot_stage_sits_on_its_dots_centre(self):
        for l in self.doc["letters"]:
            for part in l["parts"]:
                if not part["dot"]:
                    continue
                with self.subTest(letter=l["n"], part=part["k"]):
                    # A dot's part is the dot, cut whole from the glyph.
                    image = self.alpha_image(os.path.join(self.tmp.name, part["image"] + ".png"))
                    x0, y0, x1, _ = image.getbbox()  # the ink's, which holds all of it
                    w = x1 - x0
                    dot = list(image.crop(image.getbbox()).getdata())
                    weight = sum(dot)
                    centre = (x0 + sum((i % w + 0.5) * a for i, a in enumerate(dot)) / weight,
                              y0 + sum((i // w + 0.5) * a for i, a in enumerate(dot)) / weight)
                    self.assertLess(dist(centre, part["line"][0]), 0.5 * SCALE)
                    self.assertLess(
                        max(dist(centre, (x0 + i % w + 0.5, y0 + i // w + 0.5)) for i, a in enumerate(dot) if a),
                        16 * SCALE)
                    self.assertEqual(l["circles"][part["from"]], part["line"][0])

    def test_every_part_has_a_guide(self):
        for l in self.doc["letters"]:
            for part in l["parts"]:
                with self.subTest(letter=l["n"], part=part["k"]):
                    self.assertEqual(part["guide"], f"chasti_bukv/{l['n']}s.{part['k'] + 1}")
                    with Image.open(os.path.join(self.tmp.name, part["guide"] + ".png")) as im:
                        self.assertEqual(im.size, (self.size, self.size))
                    guide = self.alpha(os.path.join(self.tmp.name, part["guide"] + ".png"))
                    self.assertGreater(sum(1 for a in guide if a > 128), 40 * SCALE * SCALE)


if __name__ == "__main__":
    unittest.main()


@unittest.skipUnless(os.environ.get("STROKE_PARTS") and os.path.exists(FONT), "needs the stroke_parts tool and the letter font")
class stroke_parts_table_test(unittest.TestCase):
    """stroke_parts builds nothing from stages that are not the game's stroke table's
    (the authored ones pass: stroke_parts_test builds from them)."""

    def run_with(self, spoil):
        doc = load_data()
        spoil({l["n"]: l for l in doc["letters"]})
        with tempfile.TemporaryDirectory() as tmp:
            strokes = os.path.join(tmp, "strokes.json")
            with open(strokes, "w", encoding="utf-8") as f:
                json.dump(doc, f)
            out = os.path.join(tmp, "parts")
            r = subprocess.run([os.environ["STROKE_PARTS"], "--font", FONT, "--letters", os.path.join(DATA, "letters.tsv"),
                                "--strokes", strokes, "--out", out] + TILE_ARGS, capture_output=True, text=True)
            return r, os.path.exists(os.path.join(out, "strokes.json"))

    def test_stages_other_than_the_tables_fail_naming_the_letter(self):
        def swap_ends(ls):  # ب's dot made a second traced stage 1 -> 2
            ls[2]["stages"][1] = {"from": 1, "to": 2, "line": [ls[2]["stages"][0]["line"][-1], ls[2]["stages"][1]["dot"]]}

        def drop_dot(ls):  # ت without its second dot
            del ls[3]["stages"][2]

        def renumber(ls):  # ج's dot on circle 4, and so one circle more
            ls[5]["stages"][2]["from"] = ls[5]["stages"][2]["to"] = 4
            ls[5]["stages"].insert(2, {"from": 2, "to": 3, "line": [ls[5]["stages"][1]["line"][-1], [120, 150]]})

        cases = [("a dot traced", swap_ends, "letter 2 stage 1 is 1->2, the game's stroke table has a dot on circle 2"),
                 ("a dot missing", drop_dot, "letter 3 has 2 stages, the game's stroke table 3"),
                 ("a stage more", renumber, "letter 5 has 4 stages, the game's stroke table 3")]
        for what, spoil, message in cases:
            with self.subTest(what):
                r, written = self.run_with(spoil)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(message, r.stderr)
                self.assertFalse(written, "no model is written")
