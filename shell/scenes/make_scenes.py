#!/usr/bin/env python3
"""Writes the game scene files and adds the parents' area to the start screen.

Every game scene shares the same frame: background, navigation bar, settings
button with its countdown label, switches, notice-free settings menu and the
parental gate. The frame is described once here; the learning cards add their
card. Run from anywhere: python3 shell/scenes/make_scenes.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

INK = "#2d2d4a"
ACCENT = "#e8505b"

GAMES = {  # scene: (directory, own game number, capture order, caption)
    "obuchalka": ("cards", 3, [5, 2, 1, 4, 6], "Cards"),
    "shariki": ("balloons", 2, [3, 5, 1, 4, 6], "Balloons"),
    "polet": ("flight", 1, [3, 5, 2, 4, 6], "Flight"),
    "ugadaika": ("guess", 4, [3, 5, 2, 1, 6], "Guess"),
    "zapominalka": ("memory", 5, [3, 2, 1, 4, 6], "Memory"),
    "pishem": ("tracing", 6, [3, 5, 2, 1, 4], "Write"),
}
LAUNCH = {1: "start_polet", 2: "start_shariki", 3: "start_obuchalka", 4: "start_ugadaika", 5: "start_zapominalka",
          6: "start_pishem"}
SWITCH = {1: "vkl_vikl_polet", 2: "vkl_vikl_shariki", 3: "vkl_vikl_obuchalku", 4: "vkl_vikl_ugadaika",
          5: "vkl_vikl_zapominalka", 6: "vkl_vikl_pishem"}
# Field names of the switch toggles per scene (the tracing game names the cards' one differently).
SWITCH_FIELD = dict(SWITCH)
GAME_NAMES = {1: "Flight", 2: "Balloons", 3: "Cards", 4: "Guess", 5: "Memory", 6: "Write"}

BAR_Y = -425
BAR_XS = [-440, -220, 0, 220, 440]


def o(name, pos=None, size=None, **kw):
    d = {"name": name}
    if pos is not None:
        d["pos"] = pos
    if size is not None:
        d["size"] = size
    d.update(kw)
    return d


def text(t, px, color=INK, **kw):
    d = {"text": t, "px": px, "color": color}
    d.update(kw)
    return d


def fill(color, radius=30, sprite=None):
    d = {"color": color, "fill": True, "radius": radius, "preserve_aspect": False}
    if sprite:
        d["sprite"] = sprite
    return d


def slide(param, hidden_y, shown_y=0, t_in=0.45, t_out=0.35, extra_params=None):
    """An animator sliding its object between hidden_y and shown_y on a boolean."""
    params = {param: False}
    params.update(extra_params or {})
    return {
        "params": params,
        "states": [{"name": "hidden", "when": {param: False}, "clip": "out"},
                   {"name": "shown", "when": {param: True}, "clip": "in"}],
        "clips": {
            "in": {"duration": t_in, "tracks": [{"prop": "y", "keys": [[0, hidden_y], [t_in, shown_y]], "from_current": True}]},
            "out": {"duration": t_out, "tracks": [{"prop": "y", "keys": [[0, shown_y], [t_out, hidden_y]], "from_current": True}]},
        },
    }


def button(name, pos, size, label, on_click, color="#ffe08a", px=44, label_color=INK):
    return o(name, pos, size, image=fill(color, 30, "ui/button"), button={"on_click": on_click},
             children=[o("Text", None, size, text=text(label, px, label_color))])


def checkbox(name, pos, width, label, on_change=None, px=38):
    t = {"checkmark": "Box/Check"}
    if on_change:
        t["on_change"] = on_change
    return o(name, pos, [width, 90], toggle=t, children=[
        o("Box", [-width / 2 + 45, 0], [80, 80], image={"sprite": "ui/checkbox_off", "preserve_aspect": False},
          children=[o("Check", None, [80, 80], image={"sprite": "ui/checkbox_on", "preserve_aspect": False})]),
        o("Text", [55, 0], [width - 110, 80], text=text(label, px, align="left")),
    ])


# ---- the shared frame ------------------------------------------------------

def nav_bar(own, capture):
    """Five buttons; the button of capture[k] stands at slot k+1, left to right."""
    slot_of = {g: i for i, g in enumerate(capture)}
    out = []
    for g in range(1, 7):
        if g == own:
            continue
        x = BAR_XS[slot_of[g]]
        out.append(o(f"go{g}", [x, BAR_Y, 1], [140, 140], image={"sprite": f"ui/go{g}"},
                     button={"on_click": [f"knopki.{LAUNCH[g]}"]},
                     children=[o("Label", [0, -84], [200, 32], text=text(GAME_NAMES[g], 26, "#3b3b63"))]))
    return [o("Bar", [0, BAR_Y - 10], [1160, 200], image=fill("#ffffff99", 60, None))] + out


def settings_button():
    """The parents' gear in the top-right corner with its countdown label."""
    return [
        o("Nastroiki", [-90, -90], [120, 120], anchor="top-right",
          image=fill("#ffffffcc", 60, "ui/gear"),
          button={"on_down": ["dlya_menu.najatie"], "on_up": ["dlya_menu.otjatie"]}),
        o("Taimer", [-430, -90], [560, 60], anchor="top-right",
          text=text("", 32, "#4a4a6a", align="right")),
    ]


def switches_panel():
    """The switches panel's six toggles (on = game switched off); the bar keeps them in step."""
    rows = []
    for i, g in enumerate([3, 1, 2, 4, 5, 6]):
        x = -240 if i % 2 == 0 else 240
        y = 120 - (i // 2) * 110
        rows.append(checkbox(SWITCH[g], [x, y], 440, "Hide " + GAME_NAMES[g]))
    return o("Panel_otkluch_knopok", [0, -1500], [1000, 560], image=fill("#ffffff", 40, "ui/panel"),
             animator=slide("esti", -1500),
             children=[o("Heading", [0, 210], [900, 80], text=text("Games shown", 56, ACCENT))] + rows)


LEVEL_OPTIONS = ["Level 1", "Level 2", "Level 3", "Level 4", "Level 5", "Level 6", "Level 7"]


def menu_panel():
    toggles = [
        ("vkl_zvuk", "Sound off", "dlya_menu.fun_vkl_zvuk"),
        ("vkl_zvuk_fon", "Music off", "dlya_menu.fun_vkl_zvuk_fona"),
        ("vikl_vibrator", "Vibration off", "dlya_menu.fun_vikluchatel_vibratora"),
        ("izmenit_diapazon_tsifr", "Start at the first letter", "dlya_menu.fun_izmenit_diapazon_tsifr"),
    ]
    rows = [checkbox(n, [-170, 120 - i * 100], 640, label, [call]) for i, (n, label, call) in enumerate(toggles)]
    level = o("Uroven", [-170, 240], [640, 90], children=[
        o("Caption", [-205, 0], [220, 80], text=text("Level", 40, align="left")),
        o("myDropdown_uroven", [110, 0], [360, 90], image=fill("#ffe08a", 24, "ui/button"),
          dropdown={"options": LEVEL_OPTIONS, "value": 0, "caption": "Label",
                    "on_change": ["dlya_menu.myDropdown_uroven_ValueChangedHandler"], "item_px": 40},
          children=[o("Label", None, [340, 80], text=text("Level 1", 40))]),
    ])
    letters = o("Bukvi_urovnei", [300, 0], [300, 560], children=[
        o("Heading", [0, 250], [300, 60], text=text("Letters", 36, "#6b6b8a"))] + [
        o(f"L{i}", [0, 250 - 68 * i], [300, 60], children=[
            o("N", [-120, 0], [60, 60], text=text(str(i), 36, "#6b6b8a")),
            o("Bukvi", [30, 0], [240, 60], text=text(
                ["ا ب ت", "ث ج ح خ", "د ذ ر ز", "س ش ص ض", "ط ظ ع غ", "ف ق ك ل", "م ن ه و ي"][i - 1], 36, INK,
                arabic=True))])
        for i in range(1, 8)])
    return o("Panel_menu", [0, -1500], [1120, 800], image=fill("#ffffff", 40, "ui/panel"),
             animator=slide("vihod_menu", -1500, 40, extra_params={"viezd": False}),
             controllers=[{"kind": "dlya_menu", "fields": {
                 "menu": "Canvas/Panel_menu",
                 "vkl_zvuk": "Canvas/Panel_menu/vkl_zvuk",
                 "vkl_zvuk_fon": "Canvas/Panel_menu/vkl_zvuk_fon",
                 "vikl_vibrator": "Canvas/Panel_menu/vikl_vibrator",
                 "izmenit_diapazon_tsifr": "Canvas/Panel_menu/izmenit_diapazon_tsifr",
                 "myDropdown_uroven": "Canvas/Panel_menu/Uroven/myDropdown_uroven",
                 "text_taimera": "Canvas/Taimer"}}],
             children=[backdrop(), o("Heading", [0, 345], [900, 90], text=text("Settings", 60, ACCENT))] + rows + [level, letters,
                       button("Zakrit", [0, -310], [300, 110], "Close", ["dlya_menu.zakrit_menu"], "#8fe388", 52)])


def gate_panel():
    answers = [button(f"Otvet{k}", [-330 + 220 * (k - 1), -150], [180, 140], "", [f"PanelProverkiDetei.knopka{k}"],
                      "#a8e6ff", 64) for k in range(1, 5)]
    return o("PanelProverkiDetei", [0, -1500], [1040, 620], image=fill("#ffffff", 40, "ui/panel"),
             animator=slide("vihodPanelProverkiDetei", -1500),
             controllers=[{"kind": "PanelProverkiDetei", "fields": {
                 "text_zadanie": "Canvas/PanelProverkiDetei/Zadanie",
                 **{f"Button{k}PanelProverkiDetei": f"Canvas/PanelProverkiDetei/Otvet{k}/Text" for k in range(1, 5)}}}],
             children=[backdrop(["PanelProverkiDetei.mimo"]),
                       o("Heading", [0, 235], [900, 70], text=text("For parents", 48, ACCENT)),
                       o("Zadanie", [0, 90], [960, 160], text=text("", 40)),
                       o("Zakrit", [440, 230], [100, 100], image=fill("#ffd0d0", 50, "ui/close"),
                         button={"on_click": ["dlya_menu.zakrit_panelProverkiDetei"]})] + answers)


def parents_area():
    return settings_button() + [switches_panel(), menu_panel(), gate_panel()]


def canvas_controllers(extra_fields=None):
    ok = {"menu": "Canvas/Panel_menu", "panelZashitaOtDetei": "Canvas/PanelProverkiDetei"}
    ok.update(extra_fields or {})
    return [{"kind": "knopki"}, {"kind": "obrab_knopok", "fields": ok},
            {"kind": "canvas_izmenenie", "fields": {"canvas": "Canvas"}}]


def bar_fields(scene):
    own = GAMES[scene][1]
    fields = {f"go{g}": f"Canvas/go{g}" for g in range(1, 7) if g != own}
    for g in range(1, 7):
        if g == own:
            continue
        field = "vkl_vikl_obuchalka" if (scene == "pishem" and g == 3) else SWITCH[g]
        fields[field] = f"Canvas/Panel_otkluch_knopok/{SWITCH[g]}"
    return fields


def background():
    return o("Fon", None, [2600, 1460], image={"sprite": "ui/background", "cover": True, "raycast": False})


def backdrop(calls=None):
    """An invisible sheet behind a panel that catches every touch beside the panel's controls.

    It is the panel's first child, so it slides with the panel: 1400 units tall, it covers
    the whole view (at most 1200 tall) while the panel is shown at 0, and lies wholly below
    the view while the panel waits at -1500.
    """
    d = o("Zaslon", None, [5000, 1400], image={"color": "#00000000", "fill": True})
    if calls:
        # On the touch itself, not on its release: a finger that lands here and slides or
        # waits until the answers appear must not leave the gate open.
        d["button"] = {"on_down": calls}
    return d


def audio():
    return [{}, {"clip": "fon", "loop": True, "volume": 0.35, "play_on_awake": True}]


# ---- the scenes ----------------------------------------------------------------

def placeholder(scene):
    _, own, capture, caption = GAMES[scene]
    ctl = canvas_controllers()
    ctl.append({"kind": "navigatsiya", "fields": {"igra": scene, **bar_fields(scene)}})
    children = [background(), o("Title", [0, 120], [1200, 140], text=text(scene, 100, ACCENT)),
                o("Podpis", [0, -10], [1200, 70], text=text(caption + " is on its way", 44, "#6b6b8a"))]
    children += nav_bar(own, capture) + parents_area()
    return {"format": 1, "scene": scene, "objects": [
        o("Canvas", None, [1440, 1080], controllers=ctl, audio=audio(), children=children)]}


def notice_panel():
    return o("PanelVnimanie", [0, -1500], [1000, 620], image=fill("#ffffff", 40, "ui/panel"),
             animator=slide("Vihod", -1500),
             children=[
                 o("Heading", [0, 220], [900, 80], text=text("Well done!", 64, ACCENT)),
                 o("Body", [0, 80], [920, 160], text=text(
                     "That was the last card of this level.\nThe cards start again from the first one.", 38,
                     bold=False)),
                 checkbox("Toggle", [-220, -190], 480, "Don't show again"),
                 button("OK", [300, -190], [240, 110], "OK", ["obuchalka_start.knopka_horoshoVnimanie"], "#8fe388", 56),
             ])


def cards():
    scene = "obuchalka"
    _, own, capture, _ = GAMES[scene]
    card = o("Kartochka", [0, 50], [1000, 700], image=fill("#fffdf6", 60, "ui/card"), children=[
        o("Tsifra", [-235, 60], [420, 420], image={"sprite": ""},
          button={"on_click": ["obuchalka_start.skazat_zvuk_tsifri"]},
          controllers=[{"kind": "obuchalka_start", "fields": {
              "text_nazvanie_kartinki": "Canvas/Kartochka/Nazvanie",
              "text_uchim_bukvi": "Canvas/Uchim",
              "otkl_Vnimanie": "Canvas/PanelVnimanie/Toggle",
              **bar_fields(scene)}}]),
        o("Image_kartinka", [235, 60], [420, 420], image={"sprite": ""},
          button={"on_click": ["obuchalka_start.skazat_kartinku"]}),
        o("Nazvanie", [0, -250], [900, 150], text=text("", 110, "#3b5bd4")),
    ])
    arrows = [
        o("Strelka_lev", [110, 50], [170, 170], anchor="left", image=fill("#ffe08a", 85, "ui/arrow_left"),
          button={"on_click": ["obuchalka_start.lev_button"]}),
        o("Strelka_prav", [-110, 50], [170, 170], anchor="right", image=fill("#ffe08a", 85, "ui/arrow_right"),
          button={"on_click": ["obuchalka_start.prav_button"]}),
    ]
    children = [background(), o("Uchim", [0, 470], [900, 90], text=text("", 64, ACCENT)), card] + arrows
    children += nav_bar(own, capture) + [notice_panel()] + parents_area()
    return {"format": 1, "scene": scene, "objects": [
        o("Canvas", None, [1440, 1080], controllers=canvas_controllers(), audio=audio(), children=children),
        o("Camera", audio=[{}]),
    ]}


def start_screen():
    path = os.path.join(ROOT, "shell/scenes/zastavka.json")
    doc = json.load(open(path, encoding="utf-8"))
    canvas = doc["objects"][0]
    names = {"Nastroiki", "Taimer", "Panel_otkluch_knopok", "Panel_menu", "PanelProverkiDetei"}
    canvas["children"] = [c for c in canvas["children"] if c["name"] not in names] + parents_area()
    for c in canvas["children"]:
        if c["name"] == "Fon":
            c["image"] = {"sprite": "ui/background", "cover": True, "raycast": False}
    if not any(c["kind"] == "canvas_izmenenie" for c in canvas["controllers"]):
        canvas["controllers"].append({"kind": "canvas_izmenenie", "fields": {"canvas": "Canvas"}})
    for c in canvas["controllers"]:
        if c["kind"] == "obrab_knopok":
            c["fields"].update({"menu": "Canvas/Panel_menu", "panelZashitaOtDetei": "Canvas/PanelProverkiDetei"})
    return path, doc


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    for scene, (d, *_rest) in GAMES.items():
        doc = cards() if scene == "obuchalka" else placeholder(scene)
        write(os.path.join(ROOT, "games", d, "scenes", scene + ".json"), doc)
    write(*start_screen())


if __name__ == "__main__":
    main()
