"""Reads resources/catalogue.txt: the list of every resource the app loads."""

import os

from packlib import PackError

CATALOGUE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "catalogue.txt"))
EXTENSIONS = {"sprite": ".png", "clip": ".ogg"}
# Files the app opens by full name rather than through the catalogue.
EXTRA_FILES = [
    "fonts/NotoSansArabic-Bold.ttf",
    "fonts/NotoSansArabic-Regular.ttf",
    "fonts/NotoSans-Bold.ttf",
    "fonts/NotoSans-Regular.ttf",
    "fonts/LICENSE-OFL.txt",
    "icon/talvesh.svg",
    "CREDITS.txt",
    "chasti_bukv/strokes.json",
    "texts/ar.json",
    "texts/ru.json",
    "texts/en.json",
    "letat_apparati/mesta_bukv.json",
]


def read(path=CATALOGUE):
    """(kind, path) pairs; raises PackError on a malformed or unsafe line."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split()
            if len(parts) != 2 or parts[0] not in EXTENSIONS:
                raise PackError(f"{path}:{number}: expected 'sprite PATH' or 'clip PATH', got '{line}'")
            kind, rel = parts
            # A name may end in ".<digits>" (stroke part "13s.5"); any other suffix is an extension.
            suffix = os.path.splitext(rel)[1]
            if rel.startswith("/") or ".." in rel.split("/") or (suffix and not suffix[1:].isdigit()):
                raise PackError(f"{path}:{number}: '{rel}' must be a relative path without extension")
            entries.append((kind, rel))
    return entries
