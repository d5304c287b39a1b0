#!/usr/bin/python3
"""Checks that the pack holds every catalogue entry with the right extension
and a non-zero size, plus the fonts, credits and icon; reports the pack size.

check_pack.py PACK_DIR [CATALOGUE]
"""

import os
import sys

import catalogue
from packlib import PackError, run_main

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
OGG_SIGNATURE = b"OggS"


def problems(pack, entries):
    found = []
    for kind, rel in entries:
        path = os.path.join(pack, rel + catalogue.EXTENSIONS[kind])
        if not os.path.isfile(path):
            found.append(f"missing {kind} {rel} ({path})")
            continue
        if os.path.getsize(path) == 0:
            found.append(f"empty {kind} {rel}")
            continue
        with open(path, "rb") as f:
            head = f.read(8)
        expected = PNG_SIGNATURE if kind == "sprite" else OGG_SIGNATURE
        if not head.startswith(expected):
            found.append(f"{kind} {rel} is not a {'PNG' if kind == 'sprite' else 'OGG'} file")
    for rel in catalogue.EXTRA_FILES:
        path = os.path.join(pack, rel)
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            found.append(f"missing or empty file {rel}")
    return found


def pack_size(pack):
    total = 0
    for root, _, files in os.walk(pack):
        total += sum(os.path.getsize(os.path.join(root, f)) for f in files)
    return total


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    pack = argv[1]
    entries = catalogue.read(argv[2]) if len(argv) == 3 else catalogue.read()
    found = problems(pack, entries)
    for p in found:
        print(f"error: {p}", file=sys.stderr)
    if found:
        print(f"check_pack: {len(found)} problems in {pack}", file=sys.stderr)
        return 1
    print(f"check_pack: {len(entries)} catalogue entries present; pack size {pack_size(pack) / 1e6:.1f} MB")
    return 0


if __name__ == "__main__":
    run_main(main)
