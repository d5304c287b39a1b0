"""Turns the message catalogues (resources/texts/<code>.po, one a language) into the
pack's texts/<code>.json, after checking them.

usage: texts.py PO_DIR OUT_DIR SOURCE...

Each message is named by its msgctxt; its msgid is the English source text and
its msgstr the text shown in that language. The check fails, naming every
problem, on:
  - a message missing in a language, untranslated or marked fuzzy;
  - a translation of another source text than the English catalogue's (stale);
  - placeholders ("{name}") that differ between the languages of a message;
  - a message that no code or scene file under a SOURCE folder, nor a SOURCE
    file (the web page), names (as "name");
  - a malformed catalogue or message name.
"""

import json
import os
import re
import sys

import polib

from packlib import PackError, run_main

LANGUAGES = ("ar", "ru", "en")
SOURCE = "en"
NAME = re.compile(r"^[a-z][a-z0-9_]*(\.[a-z0-9_]+)+$")
PLACEHOLDER = re.compile(r"\{([a-z_][a-z0-9_]*)\}")
SOURCE_SUFFIXES = (".cpp", ".h", ".json")


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text)))


def read_catalogue(path, code):
    """{name: (msgid, msgstr, fuzzy)} of one language; PackError on a broken file."""
    if not os.path.isfile(path):
        raise PackError(f"{path}: missing catalogue of the {code} texts")
    try:
        po = polib.pofile(path, encoding="utf-8")
    except (OSError, IOError, ValueError) as e:
        raise PackError(f"{path}: cannot read: {e}") from e
    language = po.metadata.get("Language", "")
    if language != code:
        raise PackError(f"{path}: its header says Language: {language!r}, not {code!r}")
    entries, problems = {}, []
    for entry in po:
        if entry.obsolete:
            continue
        where = f"{path}:{entry.linenum}"
        name = entry.msgctxt or ""
        if not NAME.match(name):
            problems.append(f"{where}: message name (msgctxt) {name!r} is not of the form area.name")
            continue
        if name in entries:
            problems.append(f"{where}: message {name} appears twice")
            continue
        entries[name] = (entry.msgid, entry.msgstr, "fuzzy" in entry.flags)
    return entries, problems


def names_in_sources(roots):
    """Every quoted text that looks like a message name, in the code and scene files."""
    quoted = re.compile(r'"([a-z][a-z0-9_]*(?:\.[a-z0-9_]+)+)"')
    found = set()
    for root in roots:
        if os.path.isfile(root):  # a single file (the web page)
            with open(root, encoding="utf-8", errors="replace") as src:
                found.update(quoted.findall(src.read()))
            continue
        for folder, dirs, files in os.walk(root):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for f in sorted(files):
                if f.endswith(SOURCE_SUFFIXES):
                    with open(os.path.join(folder, f), encoding="utf-8", errors="replace") as src:
                        found.update(quoted.findall(src.read()))
    return found


def check(catalogues, used):
    """Problems of the three catalogues ({code: entries}) against the names in use."""
    problems = []
    source = catalogues[SOURCE]
    names = set()
    for entries in catalogues.values():
        names.update(entries)
    for name in sorted(names):
        if name not in source:
            problems.append(f"message {name} is not in the {SOURCE} catalogue, the source of every text")
            continue
        msgid = source[name][0]
        wanted = placeholders(msgid)
        for code in LANGUAGES:
            entry = catalogues[code].get(name)
            if entry is None:
                problems.append(f"message {name} is missing in {code}")
                continue
            entry_id, text, fuzzy = entry
            if entry_id != msgid:
                problems.append(f"message {name} in {code} translates {entry_id!r}, not the source {msgid!r}")
            if not text:
                problems.append(f"message {name} is not translated in {code}")
            elif fuzzy:
                problems.append(f"message {name} in {code} is marked fuzzy: check it and drop the mark")
            elif placeholders(text) != wanted:
                problems.append(
                    f"message {name} in {code} has the placeholders {placeholders(text)}, the source {wanted}")
        if name not in used:
            problems.append(f"message {name} is named by no code or scene file")
    return problems


def build(po_dir, out_dir, source_roots):
    catalogues, problems = {}, []
    for code in LANGUAGES:
        entries, found = read_catalogue(os.path.join(po_dir, code + ".po"), code)
        catalogues[code] = entries
        problems += found
    problems += check(catalogues, names_in_sources(source_roots))
    if problems:
        raise PackError("texts: the message catalogues have problems:\n  " + "\n  ".join(problems))
    os.makedirs(out_dir, exist_ok=True)
    for code in LANGUAGES:
        doc = {
            "format": 1,
            "language": code,
            "messages": {name: entry[1] for name, entry in sorted(catalogues[code].items())},
        }
        path = os.path.join(out_dir, code + ".json")
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1, sort_keys=False)
            f.write("\n")
        os.replace(path + ".tmp", path)
    return len(catalogues[SOURCE])


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    count = build(argv[1], argv[2], argv[3:])
    print(f"texts: {count} messages in {', '.join(LANGUAGES)}")
    return 0


if __name__ == "__main__":
    run_main(main)
