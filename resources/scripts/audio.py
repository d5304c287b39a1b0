"""Clip finishing shared by voices and effects: trim, level, encode to OGG Vorbis."""

import re

from packlib import PackError, replace_atomically, run

VOICE_RATE = 22050
TARGET_RMS_DB = -18.0   # speech loudness the clips are brought to
PEAK_CEILING_DB = -1.5  # never louder than this, so encoding cannot clip


def stats(path):
    """RMS and peak level in dBFS and the length in seconds, as sox measures them."""
    text = run(["sox", path, "-n", "stats"])
    values = {}
    for key, name in (("RMS lev dB", "rms"), ("Pk lev dB", "peak"), ("Length s", "seconds")):
        m = re.search(re.escape(key) + r"\s+(-?[0-9.]+|-inf)", text)
        if not m:
            raise PackError(f"sox stats gave no '{key}' for {path}")
        values[name] = float("-inf") if m.group(1) == "-inf" else float(m.group(1))
    return values


def finish_voice(raw, out_ogg, base, tempo=None):
    """Trims leading and trailing silence, evens the level, encodes at quality 3.
    base: a scratch file prefix unique to this clip."""
    trimmed = base + ".trim.wav"
    # Silence detection at -45 dB keeps soft consonants; 10 ms of padding
    # keeps the onset and the tail from being cut to a click.
    effects = ["highpass", "70",
               "silence", "1", "0.01", "-45d", "reverse", "silence", "1", "0.01", "-45d", "reverse"]
    if tempo:
        effects += ["tempo", "-s", str(tempo)]
    # Short fades (the tail one applied on the reversed clip) avoid clicks.
    effects += ["fade", "t", "0.005", "reverse", "fade", "t", "0.02", "reverse", "pad", "0.01", "0.03"]
    run(["sox", "-V1", raw, "-r", str(VOICE_RATE), "-c", "1", "-b", "16", trimmed] + effects)
    level(trimmed, out_ogg, base, TARGET_RMS_DB)


def level(source, out_ogg, base, target_rms_db, quality=3):
    """Brings the clip to the target RMS, limited by the peak ceiling, and encodes it."""
    s = stats(source)
    if s["rms"] == float("-inf") or s["seconds"] <= 0:
        raise PackError(f"{out_ogg}: the source clip is silent")
    gain = min(target_rms_db - s["rms"], PEAK_CEILING_DB - s["peak"])
    levelled = base + ".level.wav"
    run(["sox", "-V1", source, levelled, "gain", f"{gain:.2f}"])
    encode(levelled, out_ogg, base, quality)


def encode(wav, out_ogg, base, quality=3):
    tmp = base + ".ogg"
    run(["oggenc", "-Q", "-q", str(quality), "-o", tmp, wav])
    replace_atomically(tmp, out_ogg)
