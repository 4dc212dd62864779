#!/usr/bin/env python3
"""Checks on the manual pages.

  manual_test.py render PAGE...   each renders with groff -ww without a warning
                                  (exit 77 without groff)
  manual_test.py agree EN JA      the translation documents the same options
                                  (every .It Fl entry, and the letters of -m)
                                  and the same exit statuses as the original
  manual_test.py quotes SOURCE    every message the pages quote is one the
                                  program prints in the page's language:
                                  po/ja.po's English in docs/tarvo.1, its
                                  Japanese in docs/tarvo.ja.1
  manual_test.py words SOURCE     every console word is explained in the
                                  README and both pages, the English one
                                  giving its reading in ASCII; the Japanese
                                  texts call the target by one word
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from catalog_test import read_po  # noqa: E402

EXIT_STATUS_HEADINGS = {"EXIT STATUS", "終了ステータス"}


def render(pages):
    if shutil.which("groff") is None:
        print("SKIP: no groff")
        return 77
    bad = 0
    for page in pages:
        run = subprocess.run(["groff", "-k", "-mandoc", "-Tutf8", "-ww", page],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        text = run.stdout.decode("utf-8")  # raises on anything but UTF-8
        header = text.splitlines()[0] if text else ""
        if "BSD" in header or not re.search(r"\btarvo\b", header):
            bad += 1
            print("%s: the header names no manual of tarvo's own: %r" % (page, header))
        if run.returncode != 0 or run.stderr or len(text.splitlines()) < 50:
            bad += 1
            print("%s: exit %d, %d lines, warnings:\n%s"
                  % (page, run.returncode, len(text.splitlines()),
                     run.stderr.decode("utf-8", "replace")))
    print("%d of %d pages render cleanly" % (len(pages) - bad, len(pages)))
    return 1 if bad else 0


def option_of(args):
    """The option an .It Fl line documents: 'm Ns Op Cm nut' -> '-m',
    '\\&-wait Ns = Ns Ar seconds' -> '--wait='."""
    words = args.split()
    name = "-" + words[0].replace("\\&", "")
    if words[1:3] == ["Ns", "="]:
        name += "="
    return name


def documented(path):
    options, statuses = set(), []
    section = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith(".Sh "):
            section = line[4:].strip()
        elif m := re.match(r"\.It Fl (.+)", line):
            options.add(option_of(m.group(1)))
        elif m := re.match(r"\.It Cm (\w)$", line):
            options.add("-m letter " + m.group(1))
        elif section in EXIT_STATUS_HEADINGS and (m := re.match(r"\.It (\d+)$", line)):
            statuses.append(int(m.group(1)))
    return options, statuses


def agree(original, translation):
    (o_opts, o_codes), (t_opts, t_codes) = documented(original), documented(translation)
    if len(o_opts) < 5 or not o_codes:
        print("%s: found too little (%s, %s); is the extraction broken?"
              % (original, sorted(o_opts), o_codes))
        return 1
    faults = []
    if o_opts - t_opts:
        faults.append("%s lacks %s" % (translation, sorted(o_opts - t_opts)))
    if t_opts - o_opts:
        faults.append("%s lacks %s" % (original, sorted(t_opts - o_opts)))
    if o_codes != t_codes:
        faults.append("exit statuses %s in %s, %s in %s"
                      % (o_codes, original, t_codes, translation))
    for fault in faults:
        print(fault)
    if not faults:
        print("both pages: options %s, exit statuses %s" % (sorted(o_opts), o_codes))
    return 1 if faults else 0


ROFF_ESCAPES = [("\\(dq", '"'), ("\\(aq", "'"), ("\\&", ""), ("\\%", ""),
                ("\\~", " "), ("\\ ", " "), ("\\e", "\\")]
PUNCTUATION = set(".,;:?!()[]。、")


def unroff(text):
    for escape, plain in ROFF_ESCAPES:
        text = text.replace(escape, plain)
    return text


def squeeze(text):
    return " ".join(text.split())


def macro_quotes(line):
    """The texts a macro line quotes with Dq (to its end) or Do ... Dc."""
    words = line[1:].split(" ")
    quotes = []
    i = 0
    while i < len(words):
        if words[i] == "Do":
            end = words.index("Dc", i) if "Dc" in words[i:] else len(words)
            quotes.append(words[i + 1:end])
            i = end
        elif words[i] == "Dq":
            rest = words[i + 1:]
            while rest and all(c in PUNCTUATION for c in rest[-1]):
                rest = rest[:-1]  # mdoc's trailing punctuation, outside the quote
            quotes.append(rest)
            break
        i += 1
    texts = []
    for quote in quotes:
        text = unroff(" ".join(quote))
        if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
            text = text[1:-1]
        texts.append(squeeze(text))
    return texts


def bracket_quotes(line):
    """The texts between 「 and 」 of a Japanese line, nested ones too."""
    texts, starts = [], []
    for i, c in enumerate(line):
        if c == "「":
            starts.append(i + 1)
        elif c == "」" and starts:
            texts.append(squeeze(unroff(line[starts.pop():i])))
    return texts


def page_quotes(path):
    """(line number, text, strict) of every quote: a Dq or Do quote is
    strict, every one of them program text; a 「」 quote is prose too."""
    found = []
    in_comment = False
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if line.startswith('.\\"'):
            continue
        if line.startswith("."):
            found += [(number, q, True) for q in macro_quotes(line)]
        found += [(number, q, False) for q in bracket_quotes(line)]
    return found


def joined(lines):
    """Lines an example wraps, each indented line going on the one before:
    after a blank between ASCII words, and with none where Japanese text
    is broken."""
    whole = []
    for line in lines:
        if line[:1].isspace() and whole:
            before, after = whole[-1].rstrip(), line.strip()
            space = " " if before and after and before[-1].isascii() and after[0].isascii() else ""
            whole[-1] = before + space + after
        else:
            whole.append(line)
    return whole


def example_lines(path):
    """(line number, line) of every line of the program's own in the
    examples of a page (.Bd -literal) or of the README (indented and fenced
    code): the lines that begin "tarvo: ", wrapped ones joined."""
    lines = open(path, encoding="utf-8").read().split("\n")
    blocks, block, inside = [], [], False
    for number, line in enumerate(lines, 1):
        if path.endswith(".md"):
            if line.startswith("```"):
                inside = not inside
                continue
            code = inside or line.startswith("    ")
            text = line[4:] if line.startswith("    ") and not inside else line
        else:
            if line.startswith(".Bd -literal"):
                inside = True
                continue
            if line.startswith(".Ed"):
                inside = False
            code, text = inside, unroff(line)
        if code:
            block.append((number, text))
        elif block:
            blocks.append(block)
            block = []
    found = []
    for block in blocks:
        texts = [text for _, text in block]
        starts = [number for number, text in block
                  if not (text[:1].isspace() and number != block[0][0])]
        for number, line in zip(starts, joined(texts)):
            if line.startswith("tarvo: "):
                found.append((number, squeeze(line)))
    return found


class Catalog:
    """What the program prints: its messages in one language, as patterns
    whose named parts match any text, their fixed pieces, the console
    words and the system's error texts."""

    def __init__(self, templates, console, system):
        self.patterns, self.pieces = [], []
        for template in templates:
            template = squeeze(template)
            if not template:
                continue
            parts = re.split(r"\{[a-z_]+\}", template.replace("{{", "{").replace("}}", "}"))
            self.pieces += [p.strip() for p in parts if p.strip()]
            # A template of parts and punctuation alone ("{list}, {item}")
            # would match any text.
            if sum(c.isalnum() for c in "".join(parts)) >= 3:
                self.patterns.append(re.compile(".+?".join(re.escape(p) for p in parts)))
        self.console, self.system = console, system

    def message(self, quote):
        """Whether the quote is a whole line or message the program prints,
        "tarvo: " and the paths before it stripped; metavariables (REASON,
        WHAT) stand for the text the program fills in."""
        rest = quote[len("tarvo: "):] if quote.startswith("tarvo: ") else quote
        while True:
            if re.fullmatch(r"[A-Z][A-Z:]*", rest):
                return True
            if rest in self.system or any(p.fullmatch(rest) for p in self.patterns):
                return True
            m = re.match(r"\S+?: ", rest)
            if not m:
                return False
            rest = rest[m.end():]

    def fragment(self, quote):
        return len(quote) >= 4 and any(quote in piece for piece in self.pieces)

    def prints(self, quote):
        return (quote in self.console or quote in self.system
                or self.message(quote) or self.fragment(quote))


def console_words(source):
    """The Japanese of every text of src/text/sjis_texts.h, by name."""
    text = open(os.path.join(source, "src", "text", "sjis_texts.h"), encoding="utf-8").read()
    words = {}
    for name, body in re.findall(r"inline constexpr sjis_text (\w+)\{(.*?)\};", text, re.S):
        literals = re.findall(r'"((?:[^"\\]|\\.)*)"', body)
        words[name] = squeeze(literals[-1])
    return words


def system_texts(source):
    """glibc's error texts, English and Japanese, as the program carries them."""
    text = open(os.path.join(source, "src", "text", "system_error_ja.inc"), encoding="utf-8").read()
    pairs = re.findall(r'case \w+:\s*// (.*)\n\s*return "(.*)";', text)
    return {e.strip() for e, _ in pairs}, {j.strip() for _, j in pairs}


def catalogs(source):
    entries = read_po(os.path.join(source, "po", "ja.po"))
    console = set(console_words(source).values())
    english_errors, japanese_errors = system_texts(source)
    english = Catalog(entries.keys(), console, english_errors)
    japanese = Catalog([t for t, fuzzy in entries.values() if not fuzzy], console,
                       japanese_errors)
    return english, japanese


def quotes(source):
    english, japanese = catalogs(source)
    pages = [("docs/tarvo.1", english, None), ("docs/tarvo.ja.1", japanese, english)]
    faults, counted = [], 0
    for name, own, other in pages:
        for number, quote, strict in page_quotes(os.path.join(source, name)):
            where = "%s:%d: %r" % (name, number, quote)
            if own.prints(quote):
                counted += 1
                continue
            if other and (other.message(quote) or other.fragment(quote)):
                faults.append("%s is what the English program prints, not the Japanese"
                              % where)
            elif strict or quote.startswith("tarvo: "):
                faults.append("%s is nothing the program prints in that language" % where)
    for name, own, other in pages + [("README.md", english, None)]:
        for number, line in example_lines(os.path.join(source, name)):
            if own.message(line):
                counted += 1
            elif other and other.message(line):
                faults.append("%s:%d: %r is what the English program prints, not the "
                              "Japanese" % (name, number, line))
            else:
                faults.append("%s:%d: %r is no line the program prints in that language"
                              % (name, number, line))
    for fault in faults:
        print(fault)
    if counted < 100:
        print("only %d quotes held to the catalog; is the extraction broken?" % counted)
        return 1
    print("%d quotes of both pages held to the catalog, %d faults" % (counted, len(faults)))
    return 1 if faults else 0


ASCII_READING = re.compile(r"Pq Em [ -~]+$")


def words(source):
    named = console_words(source)
    explained = [w for name, w in named.items()
                 if not name.startswith("game_name") and name != "no_changes"]
    readme = squeeze(open(os.path.join(source, "README.md"), encoding="utf-8").read())
    english = os.path.join(source, "docs", "tarvo.1")
    japanese = os.path.join(source, "docs", "tarvo.ja.1")
    faults = []
    for path in (english, japanese):
        quoted = {q for _, q, _ in page_quotes(path)}
        faults += ["%s does not quote %r" % (path, w) for w in explained if w not in quoted]
    faults += ["README.md does not explain %r" % w for w in explained if w not in readme]
    # Under LC_ALL=C man-db drops every Japanese character from the English
    # page: each Japanese quote there has its reading in ASCII beside it.
    lines = open(english, encoding="utf-8").read().split("\n")
    for i, line in enumerate(lines):
        if not line.startswith("."):
            continue
        for quote in macro_quotes(line):
            if all(ord(c) < 128 for c in quote):
                continue
            after = line.split(" Dc", 1)[1] if " Dc" in line else ""
            following = lines[i + 1] if i + 1 < len(lines) else ""
            if not (ASCII_READING.search(after.rstrip(" .,;:)")) or
                    ASCII_READING.search(following.split(" : ")[0].rstrip(" .,;:)"))):
                faults.append("%s:%d: %r has no reading in ASCII beside it"
                              % (english, i + 1, quote))
    # The target is 併合先 in every Japanese text.
    entries = read_po(os.path.join(source, "po", "ja.po"))
    texts = [("po/ja.po", t) for t, _ in entries.values()]
    texts.append((japanese, open(japanese, encoding="utf-8").read()))
    faults += ["%s calls the target 対象, not 併合先" % where
               for where, text in texts if "対象" in text]
    for fault in faults:
        print(fault)
    print("%d console words, %d faults" % (len(explained), len(faults)))
    return 1 if faults or len(explained) < 15 else 0


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "render":
        return render(sys.argv[2:])
    if len(sys.argv) == 4 and sys.argv[1] == "agree":
        return agree(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 3 and sys.argv[1] == "quotes":
        return quotes(sys.argv[2])
    if len(sys.argv) == 3 and sys.argv[1] == "words":
        return words(sys.argv[2])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
