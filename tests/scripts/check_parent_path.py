#!/usr/bin/env python3
"""Runs tests/scripts/parent_path.txt headless and checks the dumps.

The first run stops at the gate to read which button holds the right answer;
the second run, with the same seed and a fresh settings folder, taps it and
goes on to the end. Usage: check_parent_path.py APP DATA_DIR WORK_DIR
"""
import json
import os
import shutil
import subprocess
import sys

APP, DATA, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "parent_path.txt")
SEED = "20"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(lines, dump_name):
    cfg = os.path.join(WORK, "cfg")
    shutil.rmtree(cfg, ignore_errors=True)
    os.makedirs(cfg)
    script = os.path.join(WORK, "script.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    cmd = [APP, "--headless", "--data", DATA, "--config", cfg, "--seed", SEED, "--script", script,
           "--dump", os.path.join(WORK, dump_name)]
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
    if p.returncode != 0:
        print(p.stderr[-3000:])
        sys.exit(f"the app exited with {p.returncode}")


def load(name):
    with open(os.path.join(WORK, name), encoding="utf-8") as f:
        return json.load(f)


def objects(dump, name):
    return [o for o in dump["objects"] if o["name"] == name or o["path"].endswith("/" + name)]


def one(dump, path):
    found = [o for o in dump["objects"] if o["path"] == path]
    if not found:
        sys.exit(f"{path} is not in the dump")
    return found[0]


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
lines = [l.replace("{OUT}", WORK) for l in open(SCRIPT, encoding="utf-8").read().splitlines()
         if l.strip() and not l.startswith("#") or l.startswith("#answer")]
cut = lines.index("#answer")

# Run 1: up to the gate.
run(lines[:cut], "first.json")
gate = load("gate.json")
question = one(gate, "Canvas/PanelProverkiDetei/Zadanie")["text"]
check(question.startswith("FOR ACCESS TO THE MENU SELECT THE RIGHT ANSWER FOR: \n"), f"question text: {question!r}")
x, _, y = question.split("\n")[1].removesuffix(" = ?").partition(" X ")
answers = [int(one(gate, f"Canvas/PanelProverkiDetei/Otvet{k}/Text")["text"]) for k in range(1, 5)]
right = [k for k in range(1, 5) if answers[k - 1] == int(x) * int(y)]
check(bool(right), f"no button shows {x} x {y}: {answers}")
check(one(gate, "Canvas/PanelProverkiDetei")["params"]["vihodPanelProverkiDetei"], "the gate is shown after the hold")
check(one(gate, "Canvas/Taimer")["text"] == "", "the countdown label is cleared")
before = load("cards_level1.json")
check(before["scene"] == "obuchalka", "the cards were reached")
check(one(before, "Canvas/Kartochka/Tsifra")["sprite"] == "1", "level 1 starts at letter 1")

# Run 2: the whole path.
rest = [l.replace("{RIGHT}", str(right[0] if right else 1)) for l in lines[cut + 1:]]
run(lines[:cut] + rest, "final.json")
menu = load("menu.json")
check(one(menu, "Canvas/Panel_menu")["params"]["vihod_menu"], "the right answer slides the menu in")
check(not one(menu, "Canvas/PanelProverkiDetei")["params"]["vihodPanelProverkiDetei"], "the gate is hidden")
check(menu["store"].get("Uroven_igri") == 3, "the level is stored at once")
check(menu["scene"] == "obuchalka" and one(menu, "Canvas/Kartochka/Tsifra")["sprite"] == "1",
      "no reload before closing")
final = load("final.json")
check(final["scene"] == "obuchalka", "still the cards")
check(final["shared"]["Uroven_igri"] == 3 and final["store"].get("Uroven_igri") == 3, "level 3 kept")
check(final["shared"]["obuchalka_tsifra"] == 8, f"card {final['shared']['obuchalka_tsifra']}, not 8")
check(one(final, "Canvas/Kartochka/Tsifra")["sprite"] == "8", "the reloaded cards show letter 8")
check(one(final, "Canvas/Uchim")["text"] != one(before, "Canvas/Uchim")["text"], "the level label changed")
check(not one(final, "Canvas/Panel_menu")["params"]["vihod_menu"], "the new scene's menu starts hidden")
check(one(final, "Canvas/Panel_menu/Uroven/myDropdown_uroven")["value"] == 2, "the drop-down shows level 3")
check(final["store"].get("yazik") == "_rus", "the reload set the Russian code")

if failures:
    sys.exit(f"{len(failures)} check(s) failed")
print("parent path ok")
