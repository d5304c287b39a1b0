"""The parents' gate in a dump: which of its four answer buttons holds the product it asks for."""
import json
import re
import sys

QUESTION = "Canvas/PanelProverkiDetei/Zadanie"


def right_answer(dump):
    """The number (1 to 4) of the right answer button; dump is a path or a loaded dump.

    The question reads "x X y = ?" in English and "x × y = ?" in the other
    languages: the two factors are the first two numbers before the "=".
    """
    if isinstance(dump, str):
        with open(dump, encoding="utf-8") as f:
            dump = json.load(f)
    texts = {o["path"]: o.get("text", "") for o in dump["objects"]}
    m = re.search(r"(\d+)\D+?(\d+)\s*=", texts.get(QUESTION, ""))
    if not m:
        sys.exit(f"no question of the gate in the dump: {texts.get(QUESTION)!r}")
    want = str(int(m.group(1)) * int(m.group(2)))
    for k in range(1, 5):
        if texts.get(f"Canvas/PanelProverkiDetei/Otvet{k}/Text") == want:
            return k
    sys.exit("no answer button of the gate holds " + want)
