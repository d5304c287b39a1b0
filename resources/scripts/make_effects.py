#!/usr/bin/python3
"""Sound effects and the background tune, made with sox.

make_effects.py PACK_DIR
"""

import os
import shutil
import sys

import melody
from audio import encode, level
from packlib import PackError, run, run_jobs, scratch_dir, run_main

RATE = "44100"


def sox_new(out, *effects):
    run(["sox", "-V1", "-n", "-r", RATE, "-c", "1", "-b", "16", out] + list(effects))


def chik(base):
    """A soft click: a short falling blip."""
    raw = base + ".wav"
    sox_new(raw, "synth", "0.06", "sine", "2200-800", "fade", "p", "0.002", "0.06", "0.055", "lowpass", "5000")
    return raw, -20.0


def buh(base):
    """A balloon pop: a filtered noise burst over a short low thump."""
    noise, thump, raw = base + ".noise.wav", base + ".thump.wav", base + ".wav"
    sox_new(noise, "synth", "0.14", "pinknoise", "fade", "q", "0.001", "0.14", "0.13", "bandpass", "1200", "1.2q")
    sox_new(thump, "synth", "0.12", "sine", "180-60", "fade", "q", "0.002", "0.12", "0.1")
    run(["sox", "-V1", "-m", "-v", "1.0", noise, "-v", "0.6", thump, raw])
    return raw, -16.0


def fanfare(base):
    """A short rising arpeggio ending on a held major chord."""
    parts = []
    for i, (note, seconds) in enumerate((("G4", 0.13), ("C5", 0.13), ("E5", 0.13), ("G5", 0.2))):
        p = f"{base}.n{i}.wav"
        sox_new(p, "synth", str(seconds + 0.05), "pluck", note, "fade", "q", "0.003", str(seconds + 0.05), "0.05")
        parts.append(p)
    chord = []
    for i, note in enumerate(("C5", "E5", "G5", "C6")):
        p = f"{base}.c{i}.wav"
        sox_new(p, "synth", "0.9", "pluck", note, "fade", "q", "0.005", "0.9", "0.5")
        chord.append(p)
    mixed, raw = base + ".chord.wav", base + ".wav"
    run(["sox", "-V1", "-m"] + chord + [mixed])
    run(["sox", "-V1"] + parts + [mixed, raw, "reverb", "25", "50", "60", "reverse", "silence", "1", "0.01", "-50d", "reverse"])
    return raw, -18.0


def nea(base):
    """A gentle "uh-oh": two soft falling tones, nothing like a buzzer."""
    hi, lo, raw = base + ".hi.wav", base + ".lo.wav", base + ".wav"
    sox_new(hi, "synth", "0.2", "triangle", "392", "fade", "h", "0.03", "0.2", "0.08", "lowpass", "1500")
    sox_new(lo, "synth", "0.38", "triangle", "330-294", "fade", "h", "0.03", "0.38", "0.22", "lowpass", "1500")
    run(["sox", "-V1", hi, lo, raw, "pad", "0", "0.02"])
    return raw, -20.0


def fon(base):
    """The loop: rendered by melody.py with wrapped tails, then a light reverb
    applied over three copies of which the middle one is kept, so the reverb
    tail at its start is the one the loop's own end would leave."""
    loop = base + ".loop.wav"
    seconds = melody.render(loop)
    raw = base + ".wav"
    run(["sox", "-V1", loop, loop, loop, raw, "lowpass", "3500", "reverb", "40", "50", "70",
         "trim", str(seconds), str(seconds)])
    return raw, -28.0


EFFECTS = {"chik": chik, "buh": buh, "fanfare": fanfare, "fon": fon, "molodes_rus/nea": nea}
NEA_COPIES = ("molodes_eng/nea", "molodes_arab/nea")


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    pack = argv[1]
    with scratch_dir(pack) as work:
        def make(job):
            path, make_raw = job
            base = os.path.join(work, path.replace("/", "_"))
            raw, target = make_raw(base)
            level(raw, os.path.join(pack, path + ".ogg"), base, target, quality=3)

        run_jobs(make, list(EFFECTS.items()))
        for copy in NEA_COPIES:
            tmp = os.path.join(work, copy.replace("/", "_") + ".copy.ogg")
            shutil.copyfile(os.path.join(pack, "molodes_rus/nea.ogg"), tmp)
            os.makedirs(os.path.dirname(os.path.join(pack, copy)), exist_ok=True)
            os.replace(tmp, os.path.join(pack, copy + ".ogg"))
    print(f"effects: {len(EFFECTS) + len(NEA_COPIES)} clips")
    return 0


if __name__ == "__main__":
    run_main(main)
