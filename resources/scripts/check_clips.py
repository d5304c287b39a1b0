#!/usr/bin/python3
"""Measures every catalogue clip and fails on a missing, silent or clipped one.

check_clips.py PACK_DIR REPORT_FILE [CATALOGUE]
The report lists each clip with its length in seconds and its levels.
"""

import os
import sys
from concurrent.futures import ThreadPoolExecutor

import catalogue
from audio import stats
from packlib import PackError, ensure_parent, workers, run_main

MIN_SECONDS = 0.05
SILENT_RMS_DB = -45.0   # quieter than this on average counts as silent
CLIPPED_PEAK_DB = -0.1  # a decoded peak this close to full scale is clipping


def measure(path):
    if not os.path.isfile(path) or os.path.getsize(path) == 0:
        return None, "missing or empty"
    try:
        s = stats(path)
    except PackError as e:
        return None, f"cannot be decoded: {e}"
    if s["seconds"] < MIN_SECONDS:
        return s, f"too short ({s['seconds']:.3f} s)"
    if s["rms"] < SILENT_RMS_DB:
        return s, f"silent (RMS {s['rms']:.1f} dB)"
    if s["peak"] > CLIPPED_PEAK_DB:
        return s, f"clipped (peak {s['peak']:.2f} dB)"
    return s, None


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    pack, report = argv[1], argv[2]
    entries = catalogue.read(argv[3]) if len(argv) == 4 else catalogue.read()
    clips = [rel for kind, rel in entries if kind == "clip"]
    with ThreadPoolExecutor(max_workers=workers()) as pool:
        results = list(pool.map(lambda rel: measure(os.path.join(pack, rel + ".ogg")), clips))

    lines, failures, total = [], [], 0.0
    for rel, (s, problem) in zip(clips, results):
        if s:
            total += s["seconds"]
            lines.append(f"{rel}\t{s['seconds']:.3f}\trms {s['rms']:.1f} dB\tpeak {s['peak']:.1f} dB" + (f"\t{problem}" if problem else ""))
        else:
            lines.append(f"{rel}\t-\t{problem}")
        if problem:
            failures.append(f"{rel}: {problem}")
    ensure_parent(report)
    with open(report, "w", encoding="utf-8") as f:
        f.write("# clip\tseconds\tlevels\n" + "\n".join(lines) + f"\n# {len(clips)} clips, {total:.1f} s in all\n")
    for f in failures:
        print(f"error: clip {f}", file=sys.stderr)
    if failures:
        print(f"check_clips: {len(failures)} bad clips; see {report}", file=sys.stderr)
        return 1
    print(f"check_clips: {len(clips)} clips good, {total:.1f} s in all; report {report}")
    return 0


if __name__ == "__main__":
    run_main(main)
