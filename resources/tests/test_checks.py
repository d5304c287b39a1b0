"""The pack checks catch what they exist to catch; run by CTest (respack_checks)."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))

import catalogue  # noqa: E402
import check_clips  # noqa: E402
import check_pack  # noqa: E402
import texts  # noqa: E402
from make_voices import for_espeak  # noqa: E402
from packlib import PackError  # noqa: E402

PNG_BYTES = b"\x89PNG\r\n\x1a\n" + b"\0" * 16


def make_clip(path, *effects):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    wav = path + ".wav"
    subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "0.4", "sine", "440"] + list(effects), check=True)
    subprocess.run(["oggenc", "-Q", "-q", "3", "-o", path, wav], check=True)
    os.remove(wav)


class pack_fixture(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.pack = os.path.join(self.tmp.name, "pack")
        self.cat = os.path.join(self.tmp.name, "catalogue.txt")
        for rel in catalogue.EXTRA_FILES:
            self.write(rel, b"x")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, data):
        path = os.path.join(self.pack, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def catalogue(self, *lines):
        with open(self.cat, "w", encoding="utf-8") as f:
            f.write("# test\n" + "\n".join(lines) + "\n")
        return catalogue.read(self.cat)


class check_pack_test(pack_fixture):
    def test_reports_each_kind_of_fault(self):
        cases = [  # (what is in the pack, expected problem or None)
            (lambda: self.write("a/good.png", PNG_BYTES), "sprite a/good", None),
            (lambda: None, "sprite a/missing", "missing sprite a/missing"),
            (lambda: self.write("a/empty.png", b""), "sprite a/empty", "empty sprite a/empty"),
            (lambda: self.write("a/fake.png", b"GIF89a.."), "sprite a/fake", "not a PNG"),
            (lambda: self.write("a/wrong_ext.wav", b"RIFF...."), "clip a/wrong_ext", "missing clip a/wrong_ext"),
            (lambda: self.write("a/png_as_clip.ogg", PNG_BYTES), "clip a/png_as_clip", "not a OGG"),
        ]
        for make, line, expected in cases:
            with self.subTest(line=line):
                make()
                found = check_pack.problems(self.pack, self.catalogue(line))
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(expected, found[0])

    def test_missing_font_is_reported(self):
        os.remove(os.path.join(self.pack, "fonts/NotoSans-Bold.ttf"))
        self.assertIn("fonts/NotoSans-Bold.ttf", " ".join(check_pack.problems(self.pack, self.catalogue())))

    def test_catalogue_rejects_malformed_and_unsafe_lines(self):
        for line in ("sprite", "image a/b", "sprite ../outside", "sprite /abs/path", "clip a/b.ogg", "sprite a b",
                     "sprite a/b.1.png"):
            with self.subTest(line=line), self.assertRaises(PackError):
                self.catalogue(line)

    def test_catalogue_takes_a_numbered_name_for_no_extension(self):
        # Stroke parts are named letter.part, like "chasti_bukv/13s.5".
        self.assertEqual(self.catalogue("sprite chasti_bukv/13s.5"), [("sprite", "chasti_bukv/13s.5")])


class check_clips_test(pack_fixture):
    def test_flags_silent_clipped_and_missing_clips(self):
        cases = [  # (effects after a 0.4 s sine, expected problem word or None)
            (["gain", "-12"], None),
            (["gain", "-80"], "silent"),
            (["gain", "+12"], "clipped"),
            (["trim", "0", "0.02"], "too short"),
        ]
        for i, (effects, expected) in enumerate(cases):
            with self.subTest(effects=effects):
                path = os.path.join(self.pack, f"c{i}.ogg")
                make_clip(path, *effects)
                _, problem = check_clips.measure(path)
                if expected is None:
                    self.assertIsNone(problem)
                else:
                    self.assertIn(expected, problem or "")
        self.assertIn("missing", check_clips.measure(os.path.join(self.pack, "nothing.ogg"))[1])

    def test_main_fails_and_reports_a_bad_clip(self):
        make_clip(os.path.join(self.pack, "v/ok.ogg"), "gain", "-12")
        self.write("v/broken.ogg", b"OggS but not really")
        self.catalogue("clip v/ok", "clip v/broken")
        report = os.path.join(self.tmp.name, "report", "clips.txt")
        self.assertEqual(check_clips.main(["check_clips", self.pack, report, self.cat]), 1)
        with open(report, encoding="utf-8") as f:
            text = f.read()
        self.assertRegex(text, r"v/ok\t0\.4\d\d\t")
        self.assertIn("v/broken\t-\tcannot be decoded", text)


class espeak_spelling_test(unittest.TestCase):
    def test_vowel_follows_shadda_and_final_taa_marbuta_becomes_heh(self):
        fatha, shadda, sukun = "\u064e", "\u0651", "\u0652"
        cases = [
            ("\u0628" + fatha + "\u0637" + fatha + shadda + "\u0629" + sukun,       # batta, vowel before shadda
             "\u0628" + fatha + "\u0637" + shadda + fatha + "\u0647" + sukun),
            ("\u0645" + shadda + fatha, "\u0645" + shadda + fatha),                  # already in espeak's order
            ("\u0633" + fatha + "\u0627" + "\u0639" + fatha + "\u0629 \u0628",        # taa marbuta before a space
             "\u0633" + fatha + "\u0627" + "\u0639" + fatha + "\u0647" + sukun + " \u0628"),
            ("\u0629\u0628", "\u0629\u0628"),                                         # not at a word's end: kept
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(for_espeak(text), expected)


class texts_test(unittest.TestCase):
    """The message catalogues' check: each kind of fault fails the build and is named."""

    GOOD = {  # name: (English source, Russian, Arabic)
        "a.hello": ("Hello", "Привет", "مرحبا"),
        "a.count": ("{n} left", "осталось {n}", "بقي {n}"),
    }

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.po = os.path.join(self.tmp.name, "po")
        self.src = os.path.join(self.tmp.name, "src")
        self.out = os.path.join(self.tmp.name, "out")
        os.makedirs(self.po)
        os.makedirs(self.src)
        with open(os.path.join(self.src, "code.cpp"), "w", encoding="utf-8") as f:
            f.write('label->set_message("a.hello");\n')
        with open(os.path.join(self.src, "scene.json"), "w", encoding="utf-8") as f:
            f.write('{"text": {"message": "a.count"}}\n')

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, messages, fuzzy=(), languages=("en", "ru", "ar")):
        for code in languages:
            index = {"en": 0, "ru": 1, "ar": 2}[code]
            lines = ['msgid ""', 'msgstr ""', f'"Language: {code}\\n"', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
            for name, row in messages.items():
                text = row[index] if index < len(row) else None
                if text is None:
                    continue
                source = row[3] if len(row) > 3 and code != "en" else row[0]
                if (name, code) in fuzzy:
                    lines.append("#, fuzzy")
                lines += [f'msgctxt "{name}"', f'msgid "{source}"', f'msgstr "{text}"', ""]
            with open(os.path.join(self.po, code + ".po"), "w", encoding="utf-8") as f:
                f.write("\n".join(lines))

    def build(self):
        return texts.build(self.po, self.out, [self.src])

    def test_good_catalogues_become_one_file_a_language(self):
        self.write(self.GOOD)
        self.assertEqual(self.build(), 2)
        with open(os.path.join(self.out, "ar.json"), encoding="utf-8") as f:
            doc = json.load(f)
        self.assertEqual(doc["language"], "ar")
        self.assertEqual(doc["messages"]["a.count"], "بقي {n}")

    def test_each_fault_is_named(self):
        cases = [  # (messages, fuzzy entries, expected words in the error)
            (dict(self.GOOD, **{"a.hello": ("Hello", "Привет", None)}), (), "a.hello is missing in ar"),
            (dict(self.GOOD, **{"a.hello": ("Hello", "", "مرحبا")}), (), "a.hello is not translated in ru"),
            (dict(self.GOOD, **{"a.count": ("{n} left", "осталось {m}", "بقي {n}")}), (), "placeholders ['m']"),
            (dict(self.GOOD, **{"a.count": ("{n} left", "осталось", "بقي {n}")}), (), "placeholders []"),
            (dict(self.GOOD, **{"a.unused": ("Unused", "Лишнее", "زائد")}), (), "a.unused is named by no code"),
            (self.GOOD, {("a.hello", "ru")}, "a.hello in ru is marked fuzzy"),
            (dict(self.GOOD, **{"a.hello": ("Hello", "Привет", "مرحبا", "Hi")}), (), "translates 'Hi'"),
            (dict(self.GOOD, **{"Bad name": ("x", "x", "x")}), (), "is not of the form"),
        ]
        for messages, fuzzy, expected in cases:
            with self.subTest(expected=expected):
                self.write(messages, fuzzy)
                with self.assertRaises(PackError) as caught:
                    self.build()
                self.assertIn(expected, str(caught.exception))
                self.assertFalse(os.path.exists(os.path.join(self.out, "en.json")), "nothing is written")

    def test_a_missing_catalogue_or_a_wrong_language_header_fails(self):
        self.write(self.GOOD, languages=("en", "ru"))
        with self.assertRaises(PackError) as caught:
            self.build()
        self.assertIn("missing catalogue of the ar texts", str(caught.exception))
        self.write(self.GOOD)
        os.replace(os.path.join(self.po, "ru.po"), os.path.join(self.po, "ar.po"))
        self.write(self.GOOD, languages=("ru",))
        with self.assertRaises(PackError) as caught:
            self.build()
        self.assertIn("Language: 'ru', not 'ar'", str(caught.exception))

    def test_the_projects_catalogues_pass(self):
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
        dirs = [os.path.join(root, d) for d in ("app", "engine", "platform", "shell", "parents", "alphabet", "games")]
        dirs.append(os.path.join(root, "web", "index.html"))  # the page's own lines
        self.assertGreater(texts.build(os.path.join(root, "resources", "texts"), self.out, dirs), 40)


if __name__ == "__main__":
    unittest.main()
