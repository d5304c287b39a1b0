#!/usr/bin/env python3
"""Screenshots of the panels that hold the app's texts, in each language of the texts
(Arabic, Russian, English) at 16:9 and 9:16: the help panel, a game's notice, the
settings menu, the switches panel, the share panel and the rating request.

usage: screens_texts.py TALVESH DATA_DIR OUT_DIR [NAME=WxH ...]

Writes OUT_DIR/texts_<screen>_<language>_<aspect>.png, in 128 colours to keep them
small; NAME=WxH arguments take other sizes instead of 16:9 and 9:16 (a phone's, say:
phone=1071x2379). The language is the system's (--lang-system), as a family's device would give it;
the settings menu is opened as a parent would: a 3-second hold on the gear, then the
right answer. Needs Debian's python3-pil.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

from gate_answer import right_answer
from PIL import Image

LANGUAGES = ("ar", "ru", "en")
SIZES = {"16x9": "960x540", "9x16": "540x960"}
CLOSE_HELP = ["wait 0.5", "call obrab_knopok.knopka_horosho", "wait 1"]
GATE = ["hold Nastroiki 3.5", "wait 3"]


def run(app, data, work, size, language, lines, settings=None):
    script = os.path.join(work, "script.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    cfg = tempfile.mkdtemp(dir=work)
    if settings:
        with open(os.path.join(cfg, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"format": 1, "values": settings}, f)
    subprocess.run([app, "--data", data, "--headless", "--size", size, "--seed", "5", "--lang-system", language,
                    "--config", cfg, "--script", script], check=True, capture_output=True, timeout=600)


def shrink(path):
    """The screenshot in a palette of 128 colours: the texts stay sharp at a quarter of the bytes."""
    with Image.open(path) as im:
        small = im.convert("RGB").quantize(colors=128, method=Image.Quantize.MEDIANCUT)
    small.save(path, optimize=True)


def main():
    if len(sys.argv) < 4 or any(not re.fullmatch(r"\w+=\d+x\d+", a) for a in sys.argv[4:]):
        sys.exit(__doc__)
    app, data, out = sys.argv[1:4]
    sizes = dict(a.split("=") for a in sys.argv[4:]) or SIZES
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for language in LANGUAGES:
            for aspect, size in sizes.items():
                def shot(name):
                    return f"screenshot {os.path.join(out, f'texts_{name}_{language}_{aspect}.png')}"

                def go(lines, settings=None):
                    run(app, data, work, size, language, lines, settings)

                go(["wait 1.5", shot("help")])
                go(CLOSE_HELP + ["call knopki.start_ugadaika", "wait 1.5", shot("notice")])
                dump = os.path.join(work, "gate.json")
                go(CLOSE_HELP + GATE + [f"dump {dump}"])
                menu = CLOSE_HELP + GATE + [f"call PanelProverkiDetei.knopka{right_answer(dump)}", "wait 1"]
                go(menu + [shot("menu")])
                go(menu + ["call obrab_knopok.otkluch_knopok", "wait 1", shot("switches")])
                go(CLOSE_HELP + ["hold Podelitsya 3.5", "wait 1", shot("share")])
                go(["wait 1.5", shot("rating")], {"eto_vajno": 1, "kolich_zapuskov": 60})
        for name in os.listdir(out):
            if name.startswith("texts_") and name.endswith(".png"):
                shrink(os.path.join(out, name))


if __name__ == "__main__":
    main()
