#!/usr/bin/env python3
"""Checks that every entry line of a UTF-8 listing is as wide on a terminal
as the line's Shift-JIS bytes: East Asian Width W, F and A take two columns,
every other character one.

  display_width.py UTF8_LISTING SJIS_LISTING
"""
import sys
import unicodedata


def width(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WFA" else 1
               for c in line)


def entry_lines(data):
    return [l for l in data.split(b"\n") if l[:6].strip().isdigit()]


utf8 = entry_lines(open(sys.argv[1], "rb").read())
sjis = entry_lines(open(sys.argv[2], "rb").read())
if len(utf8) != len(sjis) or not utf8:
    sys.exit("%d UTF-8 entry lines, %d Shift-JIS" % (len(utf8), len(sjis)))
for u, s in zip(utf8, sjis):
    text = u.decode("utf-8")  # raises on anything that is not UTF-8
    if width(text) != len(s):
        sys.exit("%r is %d columns wide, its Shift-JIS %d bytes"
                 % (text, width(text), len(s)))
print("%d entry lines line up" % len(utf8))
