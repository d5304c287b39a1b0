#!/usr/bin/env python3
"""Dumps every scene after a scripted visit, in a form that compares across scene-file layouts.

usage: scene_dumps.py TALVESH DATA_DIR OUT_DIR [WxH]

Starts on the start screen, dumps it, then goes into each game through the
launcher and dumps it too. Objects are sorted by path, so two data folders that
describe the same scenes in different files give identical output
(compare with `diff -r OUT_A OUT_B`).
"""
import json
import os
import subprocess
import sys
import tempfile

GAMES = ["polet", "shariki", "obuchalka", "ugadaika", "zapominalka", "pishem"]


def normalised(path):
    d = json.load(open(path, encoding="utf-8"))
    d["objects"] = sorted(d.get("objects", []), key=lambda o: (o.get("path", ""), json.dumps(o, sort_keys=True)))
    return d


def main():
    app, data, out = sys.argv[1:4]
    size = sys.argv[4] if len(sys.argv) > 4 else "1280x720"
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for scene in ["zastavka"] + GAMES:
            raw = os.path.join(work, scene + ".json")
            script = os.path.join(work, scene + ".txt")
            lines = ["wait 0.5"]
            if scene != "zastavka":
                lines += [f"call knopki.start_{scene}", "wait 1.5"]
            lines.append(f"dump {raw}")
            open(script, "w").write("\n".join(lines) + "\n")
            cmd = [app, "--data", data, "--headless", "--size", size, "--seed", "3", "--lang-system", "en",
                   "--config", os.path.join(work, "cfg-" + scene), "--script", script]
            subprocess.run(cmd, check=True, capture_output=True, timeout=600)
            with open(os.path.join(out, scene + ".json"), "w", encoding="utf-8") as f:
                json.dump(normalised(raw), f, ensure_ascii=False, indent=1, sort_keys=True)
                f.write("\n")


if __name__ == "__main__":
    main()
