#!/usr/bin/env python3
"""The Japanese catalog against the sources: every message the sources say
(tr("...")) has a translation in po/ja.po that is neither missing, empty
nor fuzzy, with the same named parts ({path}) as the original, and the
catalog holds no message the sources no longer say; msgfmt --check passes.

    catalog_test.py SOURCE_DIR

Exit 77 (skipped) without gettext's xgettext and msgfmt.
"""
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile


def unquote(text):
    out, i = [], 0
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append(escapes.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_po(path):
    """{msgid: (msgstr, fuzzy)} of the entries that are not obsolete."""
    entries = {}
    with open(path, encoding="utf-8") as f:
        blocks = f.read().split("\n\n")
    for block in blocks:
        lines = [l for l in block.split("\n") if l and not l.startswith("#~")]
        fuzzy = any(l.startswith("#,") and "fuzzy" in l for l in lines)
        fields, key = {}, None
        for line in lines:
            if line.startswith("#"):
                continue
            m = re.match(r'^(msgid|msgstr|msgctxt|msgid_plural)\s+"(.*)"$', line)
            if m:
                key = m.group(1)
                fields[key] = unquote(m.group(2))
            elif line.startswith('"') and key:
                fields[key] += unquote(line[1:-1])
        if "msgid" in fields and fields["msgid"]:
            entries[fields["msgid"]] = (fields.get("msgstr", ""), fuzzy)
    return entries


def placeholders(text):
    return collections.Counter(re.findall(r"\{([a-z_]+)\}",
                                          text.replace("{{", "").replace("}}", "")))


def main():
    source = sys.argv[1]
    if not shutil.which("xgettext") or not shutil.which("msgfmt"):
        print("gettext is not installed")
        return 77
    catalog = os.path.join(source, "po", "ja.po")
    faults = []
    check = subprocess.run(["msgfmt", "--check", "-o", os.devnull, catalog],
                           capture_output=True, text=True)
    if check.returncode != 0:
        faults.append("msgfmt --check fails:\n" + check.stderr)
    with tempfile.TemporaryDirectory() as tmp:
        template = os.path.join(tmp, "tarvo.pot")
        subprocess.run([os.path.join(source, "tools", "extract_messages"),
                        template], check=True)
        said = read_po(template)
    translated = read_po(catalog)
    for msgid in said:
        if msgid not in translated:
            faults.append("no translation: %r" % msgid)
            continue
        msgstr, fuzzy = translated[msgid]
        if not msgstr:
            faults.append("an empty translation: %r" % msgid)
        elif fuzzy:
            faults.append("a fuzzy translation: %r" % msgid)
        elif placeholders(msgid) != placeholders(msgstr):
            faults.append("the parts differ: %r and %r" % (msgid, msgstr))
    for msgid in translated:
        if msgid not in said:
            faults.append("the sources no longer say %r (make po)" % msgid)
    for fault in faults:
        print(fault)
    if not said:
        print("no message found in the sources")
        return 1
    print("%d messages, %d faults" % (len(said), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
