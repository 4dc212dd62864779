#!/usr/bin/env python3
"""Reads a JSON document of tarvo strictly (RFC 8259: UTF-8, no NaN or
Infinity, no repeated keys, the keys in their order, a line end at the end)
and prints it flat, one line per file, game and entry, each text as the hex
code points of its characters.

  json_flatten.py FILE
"""
import json
import sys


def pairs(keys):
    def hook(items):
        got = [k for k, _ in items]
        if got != keys:
            raise ValueError("keys %r, not %r" % (got, keys))
        return dict(items)
    return hook


def strict_object(items):
    keys = [k for k, _ in items]
    if len(set(keys)) != len(keys):
        raise ValueError("a key twice: %r" % keys)
    return items


def reject(constant):
    raise ValueError("not JSON: " + constant)


def obj(items, keys):
    return pairs(keys)(items)


def cps(text):
    assert isinstance(text, str)
    return " ".join("%x" % ord(c) for c in text) or "-"


def number(n):
    assert isinstance(n, int) and not isinstance(n, bool)
    return str(n)


data = open(sys.argv[1], "rb").read()
if not data.endswith(b"\n"):
    sys.exit("no line end at the end")
doc = json.loads(data.decode("utf-8"), object_pairs_hook=strict_object,
                 parse_constant=reject)
top = obj(doc, ["files"])
for f in top["files"]:
    f = obj(f, ["path", "status", "games"])
    print("file", cps(f["path"]), f["status"])
    for g in f["games"]:
        g = obj(g, ["game", "title", "ranking"])
        print("game", number(g["game"]), cps(g["title"]))
        for e in g["ranking"]:
            e = obj(e, ["rank", "name", "score", "seconds", "time", "date"])
            print("entry", number(e["rank"]), cps(e["name"]), number(e["score"]),
                  number(e["seconds"]), e["time"], cps(e["date"]))
