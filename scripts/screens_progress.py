#!/usr/bin/env python3
"""Screenshots of the progress view after a week of play, in Arabic, Russian and
English, on a phone's screen held upright and sideways.

usage: screens_progress.py TALVESH DATA_DIR OUT_DIR

A child plays for a week, a headless run a day on the clock's --date, as a child
would: the guessing game's letters answered (mostly right), the memory game's
places filled, the first letters written in the tracing game, a few learning
cards. Each step of a day needs the game's state of the moment, so a day's
script grows one step at a time and is played again from the day's start (the
same seed gives the same game). Then a parent opens the progress view through
the gate, touches a letter, and the view is taken in each language at 540x1200
and 1200x540 (a 9:20 phone at half its pixels). Writes
OUT_DIR/progress_<language>_<upright|sideways>.png.
"""
import datetime
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

from gate_answer import right_answer

FIRST = datetime.date(2025, 3, 3)
# The week: each day's level, how many letters the child writes, and the minutes spent on the cards.
WEEK = [(1, 3, 2), (1, 3, 6), (2, 0, 3), (1, 2, 9), (2, 1, 4), (3, 0, 7), (2, 0, 5)]
SHOTS = {"upright": "540x1200", "sideways": "1200x540"}
OPENING = ["wait 0.5"]


class Player:
    def __init__(self, app, data, work):
        self.app, self.data, self.work = app, data, work
        self.cfg = os.path.join(work, "cfg")
        os.makedirs(self.cfg, exist_ok=True)

    def run(self, lines, date, size="1280x720", lang="en", seed="3"):
        script = os.path.join(self.work, "script.txt")
        open(script, "w").write("\n".join(lines) + "\n")
        subprocess.run([self.app, "--data", self.data, "--headless", "--size", size, "--seed", seed, "--lang-system",
                        lang, "--config", self.cfg, "--script", script, "--date", date],
                       check=True, capture_output=True, timeout=600)

    def state(self, lines, date):
        """The game's state after the day's lines so far, from a run that leaves no trace in the record."""
        saved = os.path.join(self.work, "saved")
        shutil.rmtree(saved, ignore_errors=True)
        shutil.copytree(self.cfg, saved)
        out = os.path.join(self.work, "state.json")
        self.run(lines + [f"dump {out}"], date)
        shutil.rmtree(self.cfg)
        shutil.move(saved, self.cfg)
        return json.load(open(out, encoding="utf-8"))


def shown(d, path, param):
    return any(o["path"] == path and o.get("params", {}).get(param) for o in d["objects"])


def guess(p, lines, date, answers):
    lines += ["tap go4", "wait 1.5", "tap Canvas/PanelVnimanie/OK", "wait 3"]
    for i in range(answers):
        d = p.state(lines, date)
        if shown(d, "Canvas/Panel_novie_bukvi", "Esti"):
            lines += ["tap Panel_novie_bukvi/Dalshe", "wait 3"]
            d = p.state(lines, date)
        task = d["shared"]["ugadaika_tsifra_zadanie"]
        if not d["shared"]["flag_najatie"] or not task:
            lines += ["wait 2"]
            continue
        # Now and then the child touches the letter beside the asked one.
        letter = task if i % 5 != 4 else (task % 3) + 1
        lines += [f"tap {letter}", "wait 3.2"]


def memory(p, lines, date, fills):
    lines += ["call knopki.start_zapominalka", "wait 3"]
    for _ in range(fills):
        d = p.state(lines, date)
        k = d["shared"]["tsifra_zadanie"]
        lines += [f"drag x Canvas/Mesta/Mesto{k}/{k} 0.6", "wait 0.8"]
    lines += ["wait 3"]


def strokes(d, letter):
    """Each stage's centre line of a letter, in window pixels, from the dump."""
    parts = {}
    for o in d["objects"]:
        m = re.fullmatch(rf".*Image_{letter}_chast_(\d+)", o["path"])
        if m and "line" in o:
            parts[int(m.group(1))] = o["line"]
    return [parts[k] for k in sorted(parts)]


def write(p, lines, date, letters):
    lines += ["call knopki.start_pishem", "wait 2"]
    for i in range(letters):
        d = p.state(lines, date)
        for line in strokes(d, d["shared"]["obuchalka_tsifra"]):
            x, y = line[0]
            if len(line) == 1:
                lines += [f"tap_at {x:.0f} {y:.0f}", "wait 0.2"]
                continue
            lines += [f"down {x:.0f} {y:.0f}"]
            for (ax, ay), (bx, by) in zip(line, line[1:]):
                steps = max(1, int(math.hypot(bx - ax, by - ay) / 5))
                lines += [f"move {ax + (bx - ax) * s / steps:.0f} {ay + (by - ay) * s / steps:.0f}"
                          for s in range(1, steps + 1)]
            lines += ["up", "wait 0.2"]
        lines += ["wait 1.5"]
        if i + 1 < letters:
            lines += ["call pishem.prav_button", "wait 2"]


def main():
    app, data, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        p = Player(app, data, work)
        for day, (level, letters, minutes) in enumerate(WEEK):
            date = (FIRST + datetime.timedelta(days=day)).isoformat()
            settings = {"format": 1, "values": {"Uroven_igri": level, "eto_vajno": 1, "Versiya": 111}}
            json.dump(settings, open(os.path.join(p.cfg, "settings.json"), "w"))
            # The games of the day's level first: a won round of guessing opens the next level.
            lines = list(OPENING)
            if letters:
                write(p, lines, date, letters)
            memory(p, lines, date, 3)
            guess(p, lines, date, {1: 6, 2: 8, 3: 8}[level])
            lines += ["call knopki.start_obuchalka", "wait 1"]
            for _ in range(2 * minutes):
                lines += ["tap Strelka_prav", "wait 30"]
            p.run(lines, date)
        date = (FIRST + datetime.timedelta(days=len(WEEK))).isoformat()
        gate = ["wait 0.5", "hold Nastroiki 3.5", "wait 3"]
        for lang in ("ar", "ru", "en"):
            for shape, size in SHOTS.items():
                d = os.path.join(work, "gate.json")
                p.run(gate + [f"dump {d}"], date, size, lang)
                k = right_answer(json.load(open(d, encoding="utf-8")))
                shot = os.path.join(out, f"progress_{lang}_{shape}.png")
                p.run(gate + [f"call PanelProverkiDetei.knopka{k}", "wait 1", "tap Canvas/Panel_menu/Uspehi", "wait 1",
                              "tap Canvas/Panel_uspehov/Setka/2", "wait 0.5", f"screenshot {shot}"], date, size, lang)


if __name__ == "__main__":
    main()
