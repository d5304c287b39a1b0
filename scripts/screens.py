#!/usr/bin/env python3
"""Screenshots of the start screen, the learning cards and the settings menu at five aspects,
and of two games being played at 16:9.

usage: screens.py TALVESH DATA_DIR OUT_DIR

Writes OUT_DIR/<screen>_<aspect>.png for the aspects 9:16, 3:4, 4:3, 16:9 and
21:9 (small windows, so the pictures stay small). The settings menu is opened
as a parent would: a 3-second hold on the gear, then the right answer.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

SIZES = {"9x16": "360x640", "3x4": "480x640", "4x3": "640x480", "16x9": "640x360", "21x9": "840x360"}
START = ["wait 0.5", "call obrab_knopok.knopka_horosho", "wait 1"]
GATE = ["hold Nastroiki 3.5", "wait 3"]
# Two games as a child first sees them: the guessing game with its notice
# closed, the memory game's first board.
GAMES = {
    "guess": ["call knopki.start_ugadaika", "wait 1.5", "tap Canvas/PanelVnimanie/OK", "wait 2"],
    "memory": ["call knopki.start_zapominalka", "wait 3"],
}


def run(app, data, work, size, lines):
    script = os.path.join(work, "script.txt")
    open(script, "w").write("\n".join(lines) + "\n")
    cfg = tempfile.mkdtemp(dir=work)
    subprocess.run([app, "--data", data, "--headless", "--size", size, "--seed", "5", "--lang-system", "en",
                    "--config", cfg, "--script", script], check=True, capture_output=True, timeout=600)


def right_answer(dump_path):
    d = json.load(open(dump_path, encoding="utf-8"))
    texts = {o["path"]: o.get("text", "") for o in d["objects"]}
    m = re.search(r"(\d+)\s*X\s*(\d+)", texts["Canvas/PanelProverkiDetei/Zadanie"])
    want = str(int(m.group(1)) * int(m.group(2)))
    for k in range(1, 5):
        if texts.get(f"Canvas/PanelProverkiDetei/Otvet{k}/Text") == want:
            return k
    sys.exit("screens.py: no answer button holds " + want)


def main():
    app, data, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for aspect, size in SIZES.items():
            shot = lambda name: f"screenshot {os.path.join(out, name + '_' + aspect + '.png')}"  # noqa: E731
            run(app, data, work, size, START + [shot("start")])
            run(app, data, work, size, START + ["call knopki.start_obuchalka", "wait 2.5", shot("cards")])
            dump = os.path.join(work, "gate.json")
            run(app, data, work, size, START + GATE + [f"dump {dump}"])
            k = right_answer(dump)
            run(app, data, work, size, START + GATE + [f"call PanelProverkiDetei.knopka{k}", "wait 1", shot("menu")])
        for game, lines in GAMES.items():
            run(app, data, work, "960x540", START + lines + [f"screenshot {os.path.join(out, game + '_16x9.png')}"])


if __name__ == "__main__":
    main()
