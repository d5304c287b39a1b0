#!/usr/bin/env python3
"""Fills a web page's table of texts from the pack's message catalogues.

usage: web_texts.py TEXTS_DIR PAGE

TEXTS_DIR holds the pack's texts/<code>.json (made from resources/texts/*.po).
Every message the page names (data-message="name") goes, in every language,
into the page's `{/* texts */}` table, which becomes {"ar": {name: text}, ...}.
Fails on a page without the table or a message missing in a language.
"""
import json
import os
import re
import sys

LANGUAGES = ("ar", "ru", "en")
TABLE = "{/* texts */}"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    texts_dir, page = sys.argv[1:3]
    with open(page, encoding="utf-8") as f:
        html = f.read()
    if html.count(TABLE) != 1:
        sys.exit(f"web_texts.py: {page} holds {html.count(TABLE)} tables {TABLE}, not one")
    names = sorted(set(re.findall(r'data-message="([a-z0-9_.]+)"', html)))
    table = {}
    for code in LANGUAGES:
        path = os.path.join(texts_dir, code + ".json")
        try:
            with open(path, encoding="utf-8") as f:
                messages = json.load(f)["messages"]
        except (OSError, ValueError, KeyError) as e:
            sys.exit(f"web_texts.py: cannot read {path}: {e}")
        missing = [n for n in names if not messages.get(n)]
        if missing:
            sys.exit(f"web_texts.py: {path} lacks {', '.join(missing)}")
        table[code] = {n: messages[n] for n in names}
    # In a script, "</" would end it: JSON allows the slash escaped.
    text = json.dumps(table, ensure_ascii=False, sort_keys=True).replace("</", "<\\/")
    with open(page + ".tmp", "w", encoding="utf-8") as f:
        f.write(html.replace(TABLE, text))
    os.replace(page + ".tmp", page)


if __name__ == "__main__":
    main()
