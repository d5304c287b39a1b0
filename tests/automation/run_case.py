"""Scripted runs of the talvesh program, checked from what it writes (dump, screenshot, exit code).

usage: run_case.py CASE TALVESH DATA_DIR WORK_DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pngcheck  # noqa: E402

CASE, APP, DATA, WORK = sys.argv[1:5]
WORK = os.path.join(WORK, CASE)
shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)


def run(args, script=None, env=None, expect=0, timeout=1200):
    cmd = [APP, "--data", DATA] + args
    if script is not None:
        path = os.path.join(WORK, "script.txt")
        open(path, "w").write(script)
        cmd += ["--script", path]
    p = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=timeout)
    if expect is not None and p.returncode != expect:
        sys.exit(f"{cmd}: exit {p.returncode}, wanted {expect}\nstdout:\n{p.stdout}\nstderr:\n{p.stderr}")
    return p


def dump(name="dump.json"):
    return json.load(open(os.path.join(WORK, name)))


def objects(d, name):
    return [o for o in d["objects"] if o["name"] == name or o["path"] == name]


def check(cond, what):
    if not cond:
        sys.exit("FAILED: " + what)


def headless(cfg="cfg", seed="7", lang="en"):
    return ["--headless", "--config", os.path.join(WORK, cfg), "--seed", seed, "--lang-system", lang]


if CASE == "first_launch":
    run(headless(), "wait 0.5\ndump " + os.path.join(WORK, "dump.json") + "\n")
    d = dump()
    check(d["scene"] == "zastavka", "starts on the start screen")
    s = d["store"]
    check(s == {"Versiya": 111, "kolich_zapuskov": 1, "Uroven_igri": 1, "yazik": "_rus"}, f"first-run store {s}")
    check(d["shared"]["yazik"] == "_rus" and d["shared"]["Uroven_igri"] == 1, "shared state after the creation step")
    check(objects(d, "Panel_spravki")[0]["params"] == {"Esti": True}, "help opens by itself")
    check(objects(d, "Title")[0]["text"] == "Zorvani", "latin title")
    check(len([o for o in d["objects"] if o["name"] in ("go1", "go2", "go3", "go4", "go5", "go6")]) == 6, "six game buttons")
    check(any(a["clip"] == "fon" and a["action"] == "play" for a in d["audio"]), "background sound plays")
    # The second launch counts on; the file on disk holds the values.
    run(headless(), "dump " + os.path.join(WORK, "dump2.json") + "\n")
    check(dump("dump2.json")["store"]["kolich_zapuskov"] == 2, "second launch counted")
    on_disk = json.load(open(os.path.join(WORK, "cfg", "settings.json")))
    check(on_disk["values"]["kolich_zapuskov"] == 2, f"settings file {on_disk}")

elif CASE == "arabic_system":
    run(headless(lang="ar"), "dump " + os.path.join(WORK, "dump.json") + "\n")
    d = dump()
    title = objects(d, "Title")[0]["text"]
    check(title == "Mirelta", f"arabic title, shaped: {title!r}")
    check(d["store"]["yazik"] == "_rus", "the code written back is _rus")
    run(headless(lang="ar"), "dump " + os.path.join(WORK, "dump2.json") + "\n")
    check(objects(dump("dump2.json"), "Title")[0]["text"] == "Zorvani", "next run shows the latin title")

elif CASE == "texts_languages":
    # The texts follow the system's language (LC_ALL, LC_MESSAGES, LANG, the first one set),
    # English for any other; the menu's choice overrides it for the next runs.
    def texts_with(env_vars, cfg, script=""):
        env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE")}
        env.update(env_vars)
        args = ["--headless", "--config", os.path.join(WORK, cfg), "--seed", "7"]
        run(args, script + "wait 1\ndump " + os.path.join(WORK, "dump.json") + "\n", env=env)
        d = dump()
        text = lambda path: [o for o in d["objects"] if o["path"] == path][0].get("text", "")  # noqa: E731
        return text("Canvas/Panel_spravki/Heading"), text("Canvas/Panel_menu/Heading"), d
    cases = [
        ({"LANG": "ar_EG.UTF-8"}, "الإعدادات"),
        ({"LANG": "ru_RU.UTF-8"}, "Настройки"),
        ({"LANG": "en_GB.UTF-8"}, "Settings"),
        ({"LANG": "de_DE.UTF-8"}, "Settings"),
        ({"LANG": "en_US.UTF-8", "LC_MESSAGES": "ru_RU.UTF-8"}, "Настройки"),
        ({"LANG": "ru_RU.UTF-8", "LC_MESSAGES": "de_DE.UTF-8", "LC_ALL": "ar_SA.UTF-8"}, "الإعدادات"),
        ({"LC_ALL": "C"}, "Settings"),
    ]
    for number, (env_vars, menu) in enumerate(cases):
        _, heading, d = texts_with(env_vars, f"cfg{number}")
        check(heading == menu, f"{env_vars}: the menu's heading {heading!r}, wanted {menu!r}")
        check("yazik_tekstov" not in d["store"], f"{env_vars}: nothing stored before a choice")
    # The menu's choice (Arabic, the list's second entry) overrides a German system, run after run.
    texts_with({"LANG": "de_DE.UTF-8"}, "chosen", "set_dropdown Canvas/Panel_menu/Yazik_tekstov/myDropdown_yazik_tekstov 1\n")
    help_heading, heading, d = texts_with({"LANG": "de_DE.UTF-8"}, "chosen")
    check(heading == "الإعدادات" and help_heading == "مرحبا بك في Talvesh!", f"the choice kept: {heading!r} {help_heading!r}")
    check(d["store"]["yazik_tekstov"] == "_arab", f"stored choice {d['store'].get('yazik_tekstov')!r}")
    check(objects(d, "Title")[0]["text"] == "Zorvani", "the title keeps its own language")

elif CASE == "language_panel":
    script = "\n".join([
        "wait 0.6", "tap Canvas/Panel_spravki/OK", "wait 0.6",
        "tap Russkii", "wait 0.5", f"dump {WORK}/ru.json",
        "tap Arabic", "wait 0.5", f"dump {WORK}/ar.json", ""])
    run(headless(), script)
    ru, ar = dump("ru.json"), dump("ar.json")
    check(objects(ru, "yaziki")[0]["params"] == {"yaziki": True}, "Russian leaves the panel open")
    check(ru["store"]["yazik"] == "_rus", "Russian stored")
    check(objects(ar, "Russkii") and objects(ar, "yaziki"), "the language panel is still in the scene after Arabic")
    check(objects(ar, "yaziki")[0]["params"] == {"yaziki": False}, "Arabic closes the panel")
    check(ar["store"]["yazik"] == "_arab" and ar["shared"]["yazik"] == "_arab", "Arabic stored")

elif CASE == "launch_and_bar":
    script = "wait 0.6\ntap Canvas/Panel_spravki/OK\nwait 0.6\ntap English\nwait 0.4\ntap go2\nframes 2\n" \
             f"dump {WORK}/a.json\n"
    run(headless(), script)
    a = dump("a.json")
    check(a["scene"] == "shariki", f"go2 opens the balloons, got {a['scene']}")
    check(a["shared"]["yazik"] == "_eng", "a plain launch keeps the language")

elif CASE == "rating_panel":
    cfg = os.path.join(WORK, "cfg")
    # Rate leaves the app for the store page, so it opens only after a 3-second hold.
    rows = (("Later", "tap Panel_osenki/Later", 50, 0, False), ("Never", "tap Panel_osenki/Never", -11, 0, False),
            ("Rate_tap", "tap Panel_osenki/Rate", 50, 0, True), ("Rate_hold", "hold Panel_osenki/Rate 3.2", -22, 1, False))
    for name, action, counter, urls, shown in rows:
        shutil.rmtree(cfg, ignore_errors=True)
        os.makedirs(cfg)
        json.dump({"format": 1, "values": {"kolich_zapuskov": 49, "eto_vajno": 1}}, open(os.path.join(cfg, "settings.json"), "w"))
        run(headless(), f"wait 1\n{action}\nwait 0.5\ndump {WORK}/{name}.json\n")
        d = dump(name + ".json")
        check(d["store"]["kolich_zapuskov"] == counter, f"{name}: counter {d['store']['kolich_zapuskov']}")
        check(len(d["opened_urls"]) == urls, f"{name}: opened {d['opened_urls']}")
        check(objects(d, "Panel_osenki")[0]["params"] == {"vihod": shown}, f"{name}: panel shown {shown}")
    # After Never the 51st launch shows nothing.
    run(headless(), f"wait 1\ndump {WORK}/after.json\n")
    check(objects(dump("after.json"), "Panel_osenki")[0]["params"] == {"vihod": False}, "never again")

elif CASE == "determinism":
    script = "wait 0.7\ntap Canvas/Panel_spravki/OK\nwait 0.5\ntap English\ntap go3\nwait 1\ntap go1\nwait 0.5\n"
    for i in (1, 2):
        shutil.rmtree(os.path.join(WORK, "cfg"), ignore_errors=True)
        run(headless(seed="42"), script + f"dump {WORK}/run{i}.json\n")
    check(open(os.path.join(WORK, "run1.json"), "rb").read() == open(os.path.join(WORK, "run2.json"), "rb").read(),
          "same seed and script give the same dump")
    # The monkey too: the same seed plays the same game, to the last count (only the time it took differs).
    reports = []
    for i in (1, 2):
        shutil.rmtree(os.path.join(WORK, "cfg"), ignore_errors=True)
        out = run(headless(seed="42") + ["--monkey", "2400", "--monkey-scenes", "zapominalka,shariki,polet"]).stdout
        reports.append(re.sub(r" in [0-9.]+ s \([0-9]+ frames/s\)", "", out))
    check(reports[0] == reports[1], f"same seed, same soak:\n{reports[0]}\n{reports[1]}")
    check("monkey: game shariki:" in reports[0], "the soak reached the scenes it was given")

elif CASE == "bad_input":
    p = run(["--headless", "--no-such-flag"], expect=2)
    check("usage:" in p.stderr and "--no-such-flag" in p.stderr, "a wrong flag prints usage")
    run(["--headless", "--size", "12"], expect=2)
    p = run(headless(), "wait 0.1\nfly away\n", expect=2)
    check("script:2:" in p.stderr, f"a bad script line names its line: {p.stderr!r}")
    p = run(headless(), "wait 0.1\ntap NoSuchButton\n", expect=2)
    check("script:2:" in p.stderr, "a tap on a missing object names its line")
    p = run(headless(), "call nobody.nothing\n", expect=2)
    check("script:1:" in p.stderr, "an unknown controller stops the run")
    # A corrupt settings file: the app runs, keeps the bad file aside and says so.
    cfg = os.path.join(WORK, "cfg")
    os.makedirs(cfg, exist_ok=True)
    open(os.path.join(cfg, "settings.json"), "w").write('{"format": 1, "values": {"Uroven_igri": 4')
    run(headless(), f"dump {WORK}/c.json\n")
    d = dump("c.json")
    aside = [f for f in os.listdir(cfg) if f not in ("settings.json", "settings.json.lock") and not f.startswith(".")]
    check(aside and open(os.path.join(cfg, aside[0])).read() == '{"format": 1, "values": {"Uroven_igri": 4', f"bad file kept: {aside}")
    check(d["store"]["kolich_zapuskov"] == 1, "started afresh")
    check(any("settings" in line for line in d["log"]), "one clear log line")
    # A damaged pack: a missing scene directory is a clear error, not a crash.
    p = run(["--headless", "--data", os.path.join(WORK, "nowhere")], expect=1)
    check("scenes" in p.stderr, "a missing pack is named")

elif CASE == "window_screenshot":
    shot = os.path.join(WORK, "window.png")
    env = dict(os.environ)
    env.pop("SDL_VIDEODRIVER", None)
    env["SDL_AUDIODRIVER"] = "dummy"
    # The X11, GL and D-Bus libraries behind a real window keep allocations of their own to the end.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", APP, "--data", DATA, "--config", os.path.join(WORK, "cfg"),
           "--size", "1280x720", "--seed", "3", "--script", os.path.join(WORK, "s.txt")]
    open(os.path.join(WORK, "s.txt"), "w").write(f"wait 1\ntap Canvas/Panel_spravki/OK\nwait 1\nscreenshot {shot}\n")
    p = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=120)
    check(p.returncode == 0, f"window run failed: {p.stderr}")
    img = pngcheck.read_png(shot)
    w, h = img[0], img[1]
    colours = {pngcheck.pixel(img, x, y) for x in range(0, w, 16) for y in range(0, h, 16)}
    check(len(colours) > 50, f"the picture is not blank ({len(colours)} colours)")
    # The title is red text at the top centre.
    red = sum(1 for x in range(w * 3 // 10, w * 7 // 10, 2) for y in range(0, h // 8, 2)
              if (lambda p: p[0] > 180 and p[1] < 120 and p[2] < 130)(pngcheck.pixel(img, x, y)))
    check(red > 200, f"title text pixels at the top: {red}")

elif CASE == "damaged_pack":
    # A copy of the pack with broken files: every scene still runs and each damage is logged once.
    pack = os.path.join(WORK, "pack")
    shutil.copytree(DATA, pack)
    def cut(path, keep):
        data = open(os.path.join(pack, path), "rb").read()
        open(os.path.join(pack, path), "wb").write(data[:keep])
    cut("Bukvi/1.png", 100)                     # truncated image
    cut("kartinki/2.png", 0)                    # empty image
    cut("zvuki_tsifr_rus/1.ogg", 0)             # zero-length clip
    cut("nazvaniya_kartinok/1.ogg", 300)        # truncated clip
    shutil.copy(os.path.join(pack, "chik.ogg"), os.path.join(pack, "Bukvi/3.png"))  # wrong kind
    os.remove(os.path.join(pack, "ui/background.png"))
    shutil.rmtree(os.path.join(pack, "molodes_rus"))  # a missing folder
    games = ["obuchalka", "ugadaika", "zapominalka", "shariki", "polet", "pishem"]
    lines = ["wait 0.5"]
    for g in games:
        lines += [f"call knopki.start_{g}", "frames 2", "tap_at 960 540", "tap_at 1800 60", "wait 2",
                  f"dump {WORK}/{g}.json"]
    open(os.path.join(WORK, "s.txt"), "w").write("\n".join(lines) + "\n")
    p = subprocess.run([APP, "--data", pack] + headless() + ["--script", os.path.join(WORK, "s.txt")],
                       capture_output=True, text=True, timeout=600)
    check(p.returncode == 0, f"a damaged pack stopped the run: {p.returncode}\n{p.stderr[-3000:]}")
    for g in games:
        check(dump(g + ".json")["scene"] == g, f"{g} was reached")
    log = dump("pishem.json")["log"]
    for broken in ("Bukvi/1", "kartinki/2", "zvuki_tsifr_rus/1", "ui/background"):
        hits = [line for line in log if f'"{broken}"' in line or f"/{broken}." in line]
        check(len(hits) <= 1, f"{broken} logged once, not {len(hits)} times: {hits}")
    check(any("ui/background" in line for line in log), "the missing image is named in the log")

elif CASE == "monkey_soak":
    # A bounded soak: 20,000 frames per scene with a seed that changes from run to run (printed for replay).
    seed = os.environ.get("TALVESH_MONKEY_SEED") or str(int.from_bytes(os.urandom(4), "little"))
    frames = os.environ.get("TALVESH_MONKEY_FRAMES", "140000")
    # Sanitized builds play a few hundred frames a second: long runs get the time they need.
    p = run(headless(seed=seed) + ["--monkey", frames], expect=None, timeout=max(1200, int(frames) // 50))
    print(p.stdout)
    check(p.returncode == 0, f"soak failed (seed {seed}, exit {p.returncode}):\n{p.stdout}\n{p.stderr[-4000:]}")
    check("every invariant held" in p.stdout, "soak report")
    parents = re.search(r"^monkey: a parent came by (\d+) times and opened the progress view through the gate (\d+) times",
                        p.stdout, re.M)
    check(parents and int(parents.group(2)) > 0, f"a parent opened the progress view through the gate (seed {seed})")

elif CASE.startswith("monkey_reach_"):
    # A short soak in one game: the child reaches the game's own operations, and nothing breaks.
    scene = CASE[len("monkey_reach_"):]
    wanted = {"ugadaika": (["answer_right", "answer_wrong"], 6000), "zapominalka": (["place_filled", "board_done"], 3600),
              "shariki": (["burst"], 3600), "polet": (["hit"], 3600)}
    ops, frames = wanted[scene]
    p = run(headless(seed="1") + ["--monkey", str(frames), "--monkey-scenes", scene], expect=None)
    print(p.stdout)
    check(p.returncode == 0, f"soak failed (exit {p.returncode}):\n{p.stdout}\n{p.stderr[-4000:]}")
    check("every invariant held" in p.stdout, "soak report")
    line = re.search(rf"^monkey: game {scene}:(.*)$", p.stdout, re.M)
    check(line, f"the report counts the operations of {scene}")
    counts = {k: int(v) for k, v in re.findall(r"(\w+)=(\d+)", line.group(1))}
    for op in ops:
        check(counts.get(op, 0) >= 1, f"{scene}: {op} reached ({counts})")
    sampled = re.search(rf"^monkey:   {scene} \((\d+) samples.*objects (\d+)/(\d+)/(\d+) bodies", p.stdout, re.M)
    check(sampled and int(sampled.group(1)) > 0 and int(sampled.group(4)) > 0, f"{scene}: objects sampled")

elif CASE == "guess_play":
    # A child's play of the guessing game, checked from dumps. Each answer needs the task just
    # spoken, so the script grows one answer at a time and replays from a fresh start (same seed).
    opening = ["wait 0.6", "tap Canvas/Panel_spravki/OK", "wait 0.6", "tap English", "wait 0.4", "tap go4", "wait 1",
               "tap PanelVnimanie/OK", "wait 3"]

    def play(name, answers):
        lines = list(opening)
        for i, a in enumerate(answers):
            shutil.rmtree(os.path.join(WORK, "cfg"), ignore_errors=True)
            run(headless(seed="11"), "\n".join(lines + [f"dump {WORK}/{name}{i}.json", ""]))
            d = dump(f"{name}{i}.json")
            task = d["shared"]["ugadaika_tsifra_zadanie"]
            check(d["shared"]["flag_najatie"] and 1 <= task <= 3, f"{name}: task {i + 1} spoken ({task})")
            letter = task if a == "R" else task % 3 + 1
            lines += [f"tap {letter}", "frames 3", f"dump {WORK}/{name}{i}_touch.json", "wait 4"]
        shutil.rmtree(os.path.join(WORK, "cfg"), ignore_errors=True)
        run(headless(seed="11"), "\n".join(lines + [f"dump {WORK}/{name}.json", ""]))
        return dump(f"{name}.json")

    def alpha(d, n):
        return objects(d, str(n))[0]["color"][3]

    # Level 1, one wrong answer among the three tasks: level 2 opens.
    d = play("won", "RWRR")
    check(d["store"]["Uroven_igri"] == 2 and d["shared"]["Uroven_igri"] == 2, f"level 2 stored: {d['store']}")
    text = objects(d, "Soobshenie")[0]["text"]
    check(text.startswith("YOU HAVE OPENED NEW LETTERS: ") and " - " in text, f"new-letters text {text!r}")
    check(objects(d, "Panel_novie_bukvi")[0]["params"] == {"Esti": True}, "the new-letters panel is shown")
    check([alpha(d, n) for n in range(1, 9)] == [255] * 7 + [50], "letters 1 to 7 opaque, 8 faint")
    wrong = dump("won1_touch.json")
    check(any(o["params"].get("tryaska") for o in wrong["objects"] if "params" in o), "the wrong letter shakes")
    check(any(a["clip"] == "molodes_eng/nea" and abs(a["volume"] - 0.2) < 1e-6 for a in wrong["audio"]),
          "the error sound plays at volume 0.2")
    check(wrong["vibrations"] == 1, f"one vibration: {wrong['vibrations']}")
    right = dump("won2_touch.json")
    check(any(o["params"].get("perevorot") for o in right["objects"] if "params" in o), "the right letter flips")
    check(any(a["clip"].startswith("molodes_eng/molodes") and a["volume"] == 1 for a in right["audio"][-2:]),
          "praise at volume 1")

    # Two wrong answers in a round: "poprobui", the round starts again at level 1.
    d = play("lost", "RWW")
    check(d["store"]["Uroven_igri"] == 1 and d["shared"]["Uroven_igri"] == 1, "level 1 kept")
    clips = [a["clip"] for a in d["audio"] if a["action"] == "play"]
    check("poprobui" in clips and clips.index("poprobui") < len(clips) - 1 and clips[clips.index("poprobui") + 1] == "naidi",
          f"poprobui, then naidi: {clips[-5:]}")
    check(objects(d, "Panel_novie_bukvi")[0]["params"] == {"Esti": False}, "no new letters")
    check([alpha(d, n) for n in range(1, 5)] == [255, 255, 255, 50], "still letters 1 to 3")

elif CASE in ("balloons_play", "flight_play"):
    # A child's play of a moving game, checked from dumps: each touch aims at an object's "screen"
    # rectangle in the dump just before it, so the script grows one touch at a time and replays
    # from a fresh start with the same seed.
    button = "go2" if CASE == "balloons_play" else "go1"
    opening = ["wait 0.6", "tap Canvas/Panel_spravki/OK", "wait 0.6", "tap English", "wait 0.4", f"tap {button}", "wait 3"]

    def replay(lines, name):
        shutil.rmtree(os.path.join(WORK, "cfg"), ignore_errors=True)
        run(headless(seed="5"), "\n".join(lines + [f"dump {WORK}/{name}.json", ""]))
        return dump(f"{name}.json")

    def letters(d, holder):
        # The letter objects of the balloons or craft, in drawing order, with their letters.
        # A burst balloon waits a moment for its removal but takes no touch.
        return [o for o in d["objects"] if o["path"] == f"Canvas/Groop_Sharik/{holder}/Bukva" and o.get("sprite")
                and all(f.get("interactable", True) for f in o["fields"])]

    def free_centre(d, o):
        # The centre of a letter that no control drawn later covers, inside the playing area.
        x, y, w, h = o["screen"]
        cx, cy = x + w / 2, y + h / 2
        if not (40 < cx < 1240 and 40 < cy < 560):
            return None
        for later in d["objects"][d["objects"].index(o) + 1:]:
            if not any(k in later["components"] for k in ("Button", "Toggle")):
                continue
            lx, ly, lw, lh = later["screen"]
            if lx - 10 <= cx <= lx + lw + 10 and ly - 10 <= cy <= ly + lh + 10:
                return None
        return cx, cy

    lines = list(opening)
    size = ["--size", "1280x720"]

    def replay_sized(lines, name):
        shutil.rmtree(os.path.join(WORK, "cfg"), ignore_errors=True)
        run(headless(seed="5") + size, "\n".join(lines + [f"dump {WORK}/{name}.json", ""]))
        return dump(f"{name}.json")

    if CASE == "balloons_play":
        first = replay_sized(lines, "start")
        asked = first["shared"]["shariki_tsifra_zadanie"]
        shown = letters(first, "Sharik")
        check(len(shown) == 20, f"twenty balloons: {len(shown)}")
        check(sum(o["sprite"] == str(asked) for o in shown) == 7, "seven carry the asked letter")
        for k in range(7):
            for tries in range(40):
                d = replay_sized(lines, f"touch{k}")
                check(d["shared"]["kol_lopnuvshih"] == k, f"{k} bursts counted: {d['shared']['kol_lopnuvshih']}")
                aims = [free_centre(d, o) for o in letters(d, "Sharik") if o["sprite"] == str(asked)]
                aims = [a for a in aims if a]
                if aims:
                    break
                lines.append("wait 0.5")  # behind a button or at the edge: it drifts on
            check(aims, f"touch {k + 1}: an asked balloon in reach")
            # The balloon moves a little between the dump and the touch: aim at its centre.
            lines += [f"tap_at {aims[0][0]:.0f} {aims[0][1]:.0f}", "wait 0.4"]
        d = replay_sized(lines + ["wait 1"], "ended")
        check(d["vibrations"] == 0, "no wrong touch")
        check(letters(d, "Sharik") == [], "the balloons went with the praise")
        check(any(o["path"] == "Canvas/Groop_Sharik/Salut" for o in d["objects"]), "fireworks at the game's origin")
        plays = [a["clip"] for a in d["audio"] if a["action"] == "play"]
        check(plays.count("buh") == 7 and plays[-1].startswith("molodes_eng/molodes"), f"seven pops, then praise: {plays[-3:]}")
        d = replay_sized(lines + ["wait 5"], "next")
        new = d["shared"]["shariki_tsifra_zadanie"]
        shown = letters(d, "Sharik")
        check(len(shown) == 20 and sum(o["sprite"] == str(new) for o in shown) == 7, "a new task of twenty, seven asked")
        plays = [a["clip"] for a in d["audio"] if a["action"] == "play" and a["clip"] != "fon"]
        check(plays[-2:] == ["naidi", f"zvuki_tsifr_rus/{new}"], f"the new task is spoken: {plays[-3:]}")
        check(new != asked, f"a new asked letter ({asked} then {new})")
        check(d["shared"]["kol_lopnuvshih"] == 0 and d["shared"]["flag_dlya_kol_lopnuvshih"], "counting starts again")

    else:
        def craft_aims(d, asked):
            # Craft carrying the asked letter, their centres, where a touch reaches them.
            objs, aims = d["objects"], []
            for k, o in enumerate(objs):
                if not re.fullmatch(r"Canvas/Groop_Sharik/Apparat\d+", o["path"]) or k + 1 >= len(objs):
                    continue
                letter = objs[k + 1]
                if letter["path"] != o["path"] + "/Bukva" or letter.get("sprite") != str(asked):
                    continue
                x, y, w, h = o["screen"]
                cx, cy = x + w / 2, y + h / 2
                if 260 < cx < 1020 and 230 < cy < 520 and all(
                        not (lx <= cx <= lx + lw and ly <= cy <= ly + lh)
                        for later in objs[k + 1:] if "Button" in later["components"] and "Apparat" not in later["path"]
                        for lx, ly, lw, lh in [later["screen"]]):
                    aims.append((cx, cy))
            return aims

        d = replay_sized(lines, "start")
        asked = d["shared"]["shariki_tsifra_zadanie"]
        check(1 <= asked <= 3, f"a letter of level 1 is asked: {asked}")
        check(objects(d, "zvezda")[0]["sprite"] == str(asked), "the star shows it")
        for k in range(5):
            for tries in range(40):
                d = replay_sized(lines, f"hit{k}")
                check(d["shared"]["schet_lopnutih"] == k, f"{k} hits counted: {d['shared']['schet_lopnutih']}")
                aims = craft_aims(d, asked)
                if aims:
                    break
                lines.append("wait 0.3")  # the next craft with the letter is still below or too high
            check(aims, f"hit {k + 1}: a craft with the asked letter in reach")
            # It rises a few pixels a frame: aim a little above its centre.
            lines += [f"tap_at {aims[0][0]:.0f} {aims[0][1] - 4:.0f}", "frames 2", f"dump {WORK}/touch{k}.json", "wait 0.9"]
        touch = dump("touch0.json")
        check(any(a["clip"].startswith("molodes_eng/molodes") and a["volume"] == 1 for a in touch["audio"][-2:]),
              "praise at volume 1 on a hit")
        check(any(re.fullmatch(r"Canvas/Groop_Sharik/Apparat\d+/Vzriv", o["path"]) for o in touch["objects"]),
              "the explosion flies on with the hit craft")
        d = replay_sized(lines + ["wait 4"], "changed")
        new = d["shared"]["shariki_tsifra_zadanie"]
        check(d["vibrations"] == 0, "no miss")
        check(d["shared"]["schet_lopnutih"] == 0, f"the count starts again: {d['shared']['schet_lopnutih']}")
        check(new != asked and 1 <= new <= 3, f"five hits ask another letter of the pass ({asked} then {new})")
        check(objects(d, "zvezda")[0]["sprite"] == str(new), "the star shows the new letter")
        plays = [a["clip"] for a in d["audio"] if a["action"] == "play" and a["clip"] != "fon"]
        check(plays[-2:] == ["naidi", f"zvuki_tsifr_rus/{new}"], f"the new letter is spoken: {plays[-4:]}")

elif CASE == "memory_play":
    # A child's play of the memory game, checked from dumps: a board filled by dragging the letter
    # onto the right places, a drag over a wrong place first each time, then the new board. Each
    # drag needs the task of the moment, so the script grows one drag at a time and replays (same seed).
    opening = ["wait 0.6", "tap Canvas/Panel_spravki/OK", "wait 0.6", "tap go5", "wait 1"]

    def place(k):
        return f"Canvas/Mesta/Mesto{k}/{k}"

    def upto(lines, name):
        shutil.rmtree(os.path.join(WORK, "cfg"), ignore_errors=True)
        run(headless(seed="5") + ["--size", "1280x720"], "\n".join(lines + [f"dump {WORK}/{name}.json", ""]))
        return dump(f"{name}.json")

    def image(d, path):
        o = [o for o in d["objects"] if o["path"] == path][0]
        return o["fields"][o["components"].index("Image")]

    def at(d, path):
        o = [o for o in d["objects"] if o["path"] == path][0]
        return o["x"], o["y"]

    lines = list(opening)
    d = upto(lines, "start")
    check(d["scene"] == "zapominalka", "the memory game is shown")
    board = d["shared"]["vibor_tsifri"][1:]
    check(sorted(board) == [1, 2, 3], f"level 1: letters 1 to 3 on the board, {board}")
    for k in (1, 2, 3):
        check(image(d, place(k))["sprite"] == str(board[k - 1]), f"place {k} shows its letter's outline")
    home = at(d, "Canvas/x")
    for step in (1, 2, 3):
        task = d["shared"]["tsifra_zadanie"]
        letter = d["shared"]["vibor_tsifri"][task]
        check(image(d, "Canvas/x")["sprite"] == str(letter), f"step {step}: the letter of place {task}")
        if step < 3:
            wrong = [k for k in (1, 2, 3) if k != task and d["shared"]["vibor_tsifri"][k] != 111][0]
            lines += [f"drag x {place(wrong)} 0.6", "wait 0.2"]
            w = upto(lines, f"wrong{step}")
            check(w["shared"]["vibor_tsifri"] == d["shared"]["vibor_tsifri"] and w["shared"]["tsifra_zadanie"] == task
                  and w["vibrations"] == d["vibrations"], f"step {step}: a wrong place changes nothing")
            wx, wy = at(w, "Canvas/x")
            px, py = at(w, place(wrong))
            check(abs(wx - px) < 1 and abs(wy - py) < 1, f"step {step}: the letter stays where it was let go")
            d = w
        lines += [f"drag x {place(task)} 0.6", "wait 0.2"]
        r = upto(lines, f"right{step}")
        check(r["shared"]["vibor_tsifri"][task] == 111, f"step {step}: place {task} filled")
        check(image(r, place(task))["sprite"] == str(letter), f"step {step}: the letter on the place")
        check(image(r, place(task))["color"] != image(d, place(task))["color"], f"step {step}: in its letter's colour")
        check(r["vibrations"] == step, f"step {step}: {r['vibrations']} vibrations")
        check(any(a["clip"] == "chik" for a in r["audio"]), f"step {step}: the click")
        if step < 3:
            check(at(r, "Canvas/x") == home, f"step {step}: the letter is home again")
        d = r
    check(any(o["path"] == "Canvas/x/salut" for o in d["objects"]), "fireworks after the full board")
    check(image(d, "Canvas/x")["shown"] is False, "the letter hides during the praise")
    check(d["audio"][-1]["clip"].startswith("molodes_rus/molodes"), f"praise: {d['audio'][-1]}")
    lines += ["screenshot " + os.path.join(WORK, "full_board.png"), "wait 2.5"]
    n = upto(lines, "new_board")
    board = n["shared"]["vibor_tsifri"][1:]
    check(sorted(board) == [1, 2, 3], f"a new board: {board}")
    check(image(n, "Canvas/x")["shown"] is True, "the letter is back")
    check(image(n, "Canvas/x")["sprite"] == str(n["shared"]["vibor_tsifri"][n["shared"]["tsifra_zadanie"]]),
          "the new task's letter")
    shot = pngcheck.read_png(os.path.join(WORK, "full_board.png"))
    check(shot[:2] == (1280, 720), f"the full board's screenshot, {shot[:2]}")


elif CASE == "progress_week":
    # A week of play, a run a day on the headless clock's --date: the record grows from run to
    # run and never loses a count, the progress view and the dump show the week, and the table
    # saved for a teacher reads back in a spreadsheet's reader as the dump says.
    import csv
    import datetime
    import io
    cfg = os.path.join(WORK, "cfg")
    os.makedirs(cfg)
    first = datetime.date(2025, 3, 3)
    days = [(first + datetime.timedelta(days=d)).isoformat() for d in range(7)]
    before = None
    for d, day in enumerate(days):
        level = 1 + d % 3
        # The level a parent chose; help switched off, as after a first visit.
        settings = {"format": 1, "values": {"Uroven_igri": level, "eto_vajno": 1, "Versiya": 111}}
        json.dump(settings, open(os.path.join(cfg, "settings.json"), "w"))
        lines = ["wait 0.5", "tap go4", "wait 1.5", "tap Canvas/PanelVnimanie/OK", "wait 3"]
        letters = {1: (1, 3), 2: (1, 7), 3: (1, 11)}[level]
        for n in range(letters[0], letters[1] + 1):
            lines += [f"tap {n}", "wait 3.2"]
        lines += ["call knopki.start_obuchalka", "wait 1", "tap Strelka_prav", "wait 1", "tap Strelka_prav", "wait 40",
                  f"dump {WORK}/day{d}.json"]
        run(headless(seed=str(d + 1)) + ["--date", day], "\n".join(lines) + "\n")
        p = dump(f"day{d}.json")["progress"]
        check(day in p["minutes"] and p["minutes"][day] >= 1, f"{day}: its minutes, {p['minutes']}")
        if before:
            for n, was in before["letters"].items():
                now = p["letters"][n]
                for game in ("guess", "balloons", "flight"):
                    check(all(a >= b for a, b in zip(now[game], was[game])), f"{day}: letter {n} lost {game} counts")
                check(now["cards"] >= was["cards"], f"{day}: letter {n} lost cards")
            check(all(p["minutes"][k] == v for k, v in before["minutes"].items()), f"{day}: a day's minutes changed")
        before = p
    guessed = [n for n, l in before["letters"].items() if sum(l["guess"]) > 0]
    check(set(guessed) <= {str(n) for n in range(1, 12)} and "1" in guessed, f"the guessed letters {guessed}")
    check(all(before["letters"][n]["state"] == "practising" for n in guessed), "answered, never written: practising")
    check(before["letters"]["28"]["state"] == "not met", "letter 28 was never asked")
    check(sorted(before["minutes"]) == days, f"the week's minutes {before['minutes']}")

    # A parent looks at the week and saves the table, the next day.
    run(headless(seed="9") + ["--date", "2025-03-10"],
        "wait 0.5\ncall uspehi.otkrit\nwait 1\ntap Canvas/Panel_uspehov/Setka/1\ncall uspehi.sohranit_tablitsu\n"
        f"wait 0.2\ndump {WORK}/view.json\n")
    v = dump("view.json")
    texts = {o["path"]: o.get("text", "") for o in v["objects"]}
    check(objects(v, "Canvas/Panel_uspehov")[0]["params"] == {"esti": True}, "the progress view is shown")
    check(texts["Canvas/Panel_uspehov/Znaet"] == "Letters known: 0 of 28", texts["Canvas/Panel_uspehov/Znaet"])
    right, wrong = before["letters"]["1"]["guess"]
    check(texts["Canvas/Panel_uspehov/Podrobno/Stroka1"] == f"Guess: {right} right, {wrong} wrong",
          texts["Canvas/Panel_uspehov/Podrobno/Stroka1"])
    strip = [texts[f"Canvas/Panel_uspehov/Dni/D{k}/Minuti"] for k in range(1, 15)]
    want = [str(before["minutes"][day]) for day in days] + [""]
    check(strip[-8:] == want, f"the strip's last 8 days {strip}")
    doc = v["documents"][0]
    check(doc["name"] == "talvesh-progress-2025-03-10.csv" and doc["type"] == "text/csv", f"the table {doc['name']}")
    check(doc["text"].startswith("\ufeff"), "the table starts with the UTF-8 byte order mark")
    rows = list(csv.reader(io.StringIO(doc["text"][1:], newline="")))
    check(len(rows) == 29 and all(len(r) == 15 for r in rows), f"a header and 28 rows of 15 fields: {len(rows)}")
    for r in rows[1:]:
        letter = v["progress"]["letters"][r[0]]
        check([int(x) for x in r[3:5]] == letter["guess"] and int(r[12]) == letter["cards"], f"row {r}")
        check(r[2] == {"not met": "Not met yet", "practising": "Practising", "known": "Known"}[letter["state"]], f"{r}")
    check(rows[1][13] == "2025-03-03" and rows[1][14] in days, f"letter 1's first and last day {rows[1][13:]}")


else:
    sys.exit("unknown case " + CASE)
print(CASE + ": ok")
