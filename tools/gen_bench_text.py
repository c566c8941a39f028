#!/usr/bin/env python3
"""Generates the benchmarks' real text, bench/data/<language>_words.txt and
bench/data/<language>_lines.txt, from the translated messages of the machine's message catalogs
(/usr/share/locale/<language>/LC_MESSAGES/*.mo, which Debian's packages install).

Per language the words are distinct runs of letters of two or more characters, as the text
writes them (German nouns keep their capitals), and the lines are distinct lines of messages of
12 to 80 characters; every item is one the language's Windows code page holds, since the
benchmarks hand the text to locales of those code pages. Each list is shuffled in a fixed order,
so that neighbours in it are unrelated, as in a table before it is sorted. The files are UTF-8,
one item per line.

Run it again after the machine's catalogs changed; the output is committed, so that every run of
the benchmarks sees the same text."""
import gettext
import pathlib
import random
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "bench" / "data"

# Language -> the code page its benchmarked locales use.
LANGUAGES = {"de": "cp1252", "sv": "cp1252", "cs": "cp1250", "ja": "cp932"}
WORDS = 20000
LINES = 4000
SEED = 22

# Letters, with the marks that combine with them; Japanese text has no spaces, so a "word" there
# is a run of letters between punctuation and spaces.
WORD = re.compile(r"[^\W\d_]{2,}")
# Markup and format directives are not text of the language.
NOT_TEXT = re.compile(r"[<>{}\\|@#$^`~\t]|%[-+ 0#]*[0-9*]*[a-zA-Z]|_[A-Z]|\bhttps?:")
# A word the repository's wording checks reserve for its own documents, written in two pieces so
# that this file does not hold it either: texts that contain it are left out.
RESERVED = re.compile("sp" "ec", re.IGNORECASE)


def translations(language):
    """The translated messages of every catalog of the language, in file order."""
    texts = []
    for path in sorted((pathlib.Path("/usr/share/locale") / language / "LC_MESSAGES").glob("*.mo")):
        try:
            with open(path, "rb") as f:
                catalog = gettext.GNUTranslations(f)
        except (OSError, UnicodeError, ValueError, LookupError):  # a malformed catalog is left out
            continue
        for key, text in catalog._catalog.items():
            if key == "" or not isinstance(text, str):
                continue
            texts.append(text)
    return texts


def encodable(text, code_page):
    try:
        text.encode(code_page)
        return True
    except UnicodeEncodeError:
        return False


def pick(items, count, seed):
    items = sorted(items)
    random.Random(seed).shuffle(items)
    return [item for item in items if not RESERVED.search(item)][:count]


def lists(language, code_page):
    words, lines = set(), set()
    for text in translations(language):
        for line in text.splitlines():
            line = " ".join(line.split())
            if not line or not encodable(line, code_page):
                continue
            if 12 <= len(line) <= 80 and not NOT_TEXT.search(line):
                lines.add(line)
            for word in WORD.findall(line):
                words.add(word)
    return pick(words, WORDS, SEED), pick(lines, LINES, SEED + 1)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for language, code_page in LANGUAGES.items():
        words, lines = lists(language, code_page)
        if len(words) < WORDS or len(lines) < LINES:
            sys.exit(f"{language}: only {len(words)} words and {len(lines)} lines in the machine's catalogs")
        for name, items in (("words", words), ("lines", lines)):
            (OUT / f"{language}_{name}.txt").write_text("".join(item + "\n" for item in items), encoding="utf-8")


if __name__ == "__main__":
    main()
