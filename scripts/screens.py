#!/usr/bin/env python3
"""Screenshots of every scene and of the settings menu at every screen shape.

usage: screens.py TALVESH DATA_DIR OUT_DIR

Writes OUT_DIR/<screen>_<shape>.png for the shapes 9:16, 3:4, 4:3, 16:9 and
21:9 and for a phone held upright and sideways (1071x2379 and 2379x1071,
taken at a third of their pixels: the layout follows the screen's shape and
its short side, so it is the phone's own). The windows are small and the
pictures are kept in a palette, so the files stay small. Each game is shown as
a child first sees it; the settings menu is opened as a parent would: a
3-second hold on the gear, then the right answer.
"""
import concurrent.futures
import os
import subprocess
import sys
import tempfile

from gate_answer import right_answer

SIZES = {"9x16": "360x640", "3x4": "480x640", "4x3": "640x480", "16x9": "640x360", "21x9": "840x360",
         "phone_upright": "357x793", "phone_sideways": "793x357"}
START = ["wait 0.5", "call obrab_knopok.knopka_horosho", "wait 1"]
GATE = ["hold Nastroiki 3.5", "wait 3"]
# Each scene as a child first sees it: the guessing game with its notice closed,
# the memory game's first board, the balloons and the craft on their way.
SCENES = {
    "start": [],
    "cards": ["call knopki.start_obuchalka", "wait 2.5"],
    "guess": ["call knopki.start_ugadaika", "wait 1.5", "tap Canvas/PanelVnimanie/OK", "wait 2"],
    "memory": ["call knopki.start_zapominalka", "wait 3"],
    "balloons": ["call knopki.start_shariki", "wait 3"],
    "flight": ["call knopki.start_polet", "wait 4"],
    "tracing": ["call knopki.start_pishem", "wait 3"],
}


def run(app, data, size, lines):
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "script.txt")
        open(script, "w").write("\n".join(lines) + "\n")
        subprocess.run([app, "--data", data, "--headless", "--size", size, "--seed", "5", "--lang-system", "en",
                        "--config", os.path.join(work, "config"), "--script", script],
                       check=True, capture_output=True, timeout=600)


def shrink(png):
    """Keeps the picture in a palette of 192 colours, a third of the file or less."""
    try:
        from PIL import Image
    except ImportError:
        return
    Image.open(png).convert("RGB").quantize(colors=192).save(png, optimize=True)


def scene_shot(app, data, out, shape, name):
    png = os.path.join(out, f"{name}_{shape}.png")
    run(app, data, SIZES[shape], START + SCENES[name] + [f"screenshot {png}"])
    shrink(png)


def menu_shot(app, data, out, shape):
    with tempfile.TemporaryDirectory() as work:
        dump = os.path.join(work, "gate.json")
        run(app, data, SIZES[shape], START + GATE + [f"dump {dump}"])
        k = right_answer(dump)
    png = os.path.join(out, f"menu_{shape}.png")
    run(app, data, SIZES[shape], START + GATE + [f"call PanelProverkiDetei.knopka{k}", "wait 1", f"screenshot {png}"])
    shrink(png)


def main():
    app, data, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        jobs = [pool.submit(scene_shot, app, data, out, shape, name) for shape in SIZES for name in SCENES]
        jobs += [pool.submit(menu_shot, app, data, out, shape) for shape in SIZES]
        for job in jobs:
            job.result()


if __name__ == "__main__":
    main()
