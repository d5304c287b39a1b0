#!/usr/bin/python3
"""Synthesises the pack's spoken clips for one voice: ar, ru or en.

make_voices.py VOICE PACK_DIR
Letter names go to zvuki_tsifr_{arab,rus,eng}/N, picture words (Arabic) to
nazvaniya_kartinok/N, and phrases.tsv lines of the voice to their own paths.
"""

import os
import re
import sys

from audio import finish_voice
from packlib import PackError, data_path, read_table, run, run_jobs, scratch_dir, run_main

SHADDA = "\u0651"
# Short vowels and sukun that may stand before a shadda in normalised text.
HARAKAT_BEFORE_SHADDA = re.compile("([\u064b-\u0650\u0652])" + SHADDA)
# A final taa marbuta (with or without sukun) at the end of a word.
FINAL_TAA_MARBUTA = re.compile("\u0629\u0652?(?=$|[\\s.!?\u060c\u061f])")


def for_espeak(text):
    """espeak-ng reads a vowel only after the shadda it belongs to, and says a
    pausal taa marbuta best spelt as heh with sukun."""
    text = HARAKAT_BEFORE_SHADDA.sub(SHADDA + r"\1", text)
    return FINAL_TAA_MARBUTA.sub("\u0647\u0652", text)


def jobs_for(voice):
    letters = read_table("letters.tsv", 5)
    phrases = [(path, text) for v, path, text in read_table("phrases.tsv", 3) if v == voice]
    if voice == "ar":
        jobs = [(f"zvuki_tsifr_arab/{n}", name) for n, _, name, _, _ in letters]
        jobs += [(f"nazvaniya_kartinok/{n}", word) for n, _, _, word in read_table("pictures.tsv", 4)]
    elif voice == "ru":
        jobs = [(f"zvuki_tsifr_rus/{n}", name) for n, _, _, name, _ in letters]
    elif voice == "en":
        jobs = [(f"zvuki_tsifr_eng/{n}", name) for n, _, _, _, name in letters]
    else:
        raise PackError(f"unknown voice '{voice}' (expected ar, ru or en)")
    return jobs + phrases


def synthesise(voice, text, raw):
    if voice == "ar":
        # A higher, slower female variant suits a child listener.
        run(["espeak-ng", "-v", "ar+f3", "-s", "130", "-p", "65", "-w", raw, for_espeak(text)])
        return None
    text_file = raw + ".txt"
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    script = data_path("voice_ru.scm" if voice == "ru" else "voice_en.scm")
    run(["text2wave", "-eval", script, text_file, "-o", raw])
    # The Russian voice has no pace control of its own; stretch it gently.
    return 0.85 if voice == "ru" else None


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    voice, pack = argv[1], argv[2]
    jobs = jobs_for(voice)
    with scratch_dir(pack) as work:
        def make(job):
            path, text = job
            base = os.path.join(work, path.replace("/", "_"))
            raw = base + ".raw.wav"
            tempo = synthesise(voice, text, raw)
            finish_voice(raw, os.path.join(pack, path + ".ogg"), base, tempo)

        run_jobs(make, jobs)
    print(f"voices {voice}: {len(jobs)} clips")
    return 0


if __name__ == "__main__":
    run_main(main)
