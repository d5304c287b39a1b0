"""The background tune: a gentle plucked melody over a soft bass, written as a
loop whose note tails wrap around its end so it repeats without a seam."""

import array
import math
import wave

RATE = 44100
BEAT = 0.75  # seconds; 80 beats a minute
# Eight bars of four beats, C major pentatonic. (note, start beat, beats)
MELODY = [
    ("E5", 0, 1), ("G5", 1, 1), ("A5", 2, 1), ("G5", 3, 1),
    ("E5", 4, 1.5), ("D5", 5.5, 0.5), ("C5", 6, 2),
    ("D5", 8, 1), ("E5", 9, 1), ("G5", 10, 1), ("E5", 11, 1),
    ("D5", 12, 3),
    ("E5", 16, 1), ("G5", 17, 1), ("A5", 18, 1), ("C6", 19, 1),
    ("A5", 20, 1.5), ("G5", 21.5, 0.5), ("E5", 22, 2),
    ("D5", 24, 1), ("E5", 25, 1), ("D5", 26, 1), ("A4", 27, 1),
    ("C5", 28, 4),
]
BASS = [("C3", 0), ("G3", 2), ("A2", 4), ("E3", 6), ("F2", 8), ("C3", 10), ("G2", 12), ("D3", 14),
        ("C3", 16), ("G3", 18), ("A2", 20), ("E3", 22), ("F2", 24), ("G2", 26), ("C3", 28), ("G2", 30)]
BEATS = 32

NAMES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def frequency(note):
    return 440.0 * 2 ** ((NAMES[note[0]] + 12 * (int(note[1:]) - 4)) / 12)


def pluck(buffer, start, freq, seconds, level, decay):
    """Adds a soft plucked tone: a few harmonics fading at different rates."""
    n = len(buffer)
    first = int(start * RATE)
    length = int(seconds * RATE)
    partials = ((1, 1.0, 1.0), (2, 0.35, 1.8), (3, 0.12, 2.6))
    w = 2 * math.pi * freq / RATE
    attack = int(0.006 * RATE)
    for i in range(length):
        t = i / RATE
        env = math.exp(-t / decay) * (min(1.0, i / attack))
        if i > length - 2000:
            env *= (length - i) / 2000
        value = sum(a * math.exp(-t * k / decay) * math.sin(w * h * i) for h, a, k in partials)
        buffer[(first + i) % n] += level * env * value


def render(path):
    samples = int(BEATS * BEAT * RATE)
    buffer = [0.0] * samples
    for note, beat, beats in MELODY:
        pluck(buffer, beat * BEAT, frequency(note), max(1.6, beats * BEAT + 0.8), 0.30, 0.55)
    for note, beat in BASS:
        pluck(buffer, beat * BEAT, frequency(note), 2.2, 0.22, 0.9)
    peak = max(abs(v) for v in buffer) or 1.0
    pcm = array.array("h", (int(v / peak * 0.9 * 32767) for v in buffer))
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(pcm.tobytes())
    return samples / RATE
