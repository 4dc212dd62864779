#!/usr/bin/python3
"""Reads a JSON document of tarvo strictly (RFC 8259: UTF-8, no NaN or
Infinity, no repeated keys, the keys in their order, a line end at the end),
validates it against docs/tarvo.schema.json and prints it flat, one line per
file, game, entry and source, each text as the hex code points of its
characters.

  json_flatten.py FILE
  json_flatten.py --origins FILE    also a merge's origins: a line for each
                                    entry's source and new, each entry
                                    dropped, and written, changed and error
  json_flatten.py --check FILE...   only the schema: "valid" or "invalid"
                                    and why, a line per file
"""
import json
import os
import sys

try:
    import jsonschema
except ImportError:
    sys.exit("json_flatten.py needs python3-jsonschema (make deps)")

SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs",
                      "tarvo.schema.json")


def validator():
    with open(SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    cls = jsonschema.Draft202012Validator
    cls.check_schema(schema)
    return cls(schema, format_checker=jsonschema.FormatChecker())


class Pairs(list):
    """An object's members in their order."""


def strict_object(items):
    keys = [k for k, _ in items]
    if len(set(keys)) != len(keys):
        raise ValueError("a key twice: %r" % keys)
    return Pairs(items)


def reject(constant):
    raise ValueError("not JSON: " + constant)


def obj(items, keys, optional=()):
    """The object, its keys in the order given; `optional` ones may be
    left out."""
    got = [k for k, _ in items]
    want = [k for k in keys if k not in optional or k in got]
    if got != want:
        raise ValueError("keys %r, not %r" % (got, keys))
    return dict(items)


def plain(value):
    """The parsed document with plain dicts, for the schema."""
    if isinstance(value, Pairs):
        return {k: plain(v) for k, v in value}
    if isinstance(value, list):
        return [plain(v) for v in value]
    return value


def cps(text):
    assert isinstance(text, str)
    return " ".join("%x" % ord(c) for c in text) or "-"


def number(n):
    assert isinstance(n, int) and not isinstance(n, bool)
    return str(n)


def head(f):
    line = [cps(f["path"]), f["status"]]
    if "error" in f:
        line.append("error=" + f["error"])
    return " ".join(line)


def parse(path):
    data = open(path, "rb").read()
    if not data.endswith(b"\n"):
        raise ValueError("no line end at the end")
    return json.loads(data.decode("utf-8"), object_pairs_hook=strict_object,
                      parse_constant=reject)


def fault(v, doc):
    """Where the document breaks the schema and which keyword it breaks, or
    None."""
    def leaves(errors):
        for e in errors:
            if e.context:
                yield from leaves(e.context)
            else:
                yield e

    # The deepest fault says most, whichever branch of a oneOf it is in.
    found = list(leaves(v.iter_errors(doc)))
    if not found:
        return None
    e = max(found, key=lambda e: len(e.absolute_path))
    return "/".join(str(p) for p in e.absolute_path) + ": " + str(e.validator)


def check(paths):
    v = validator()
    for path in paths:
        why = fault(v, plain(parse(path)))
        print("valid" if why is None else "invalid: " + why)


def text(e, key):
    """A name or a date, and its stored bytes where the entry gives them."""
    return cps(e[key]) + (" bytes=" + e[key + "_bytes"]
                          if key + "_bytes" in e else "")


def entry_line(kind, e):
    return " ".join([kind, number(e["rank"]), text(e, "name"),
                     number(e["score"]), number(e["seconds"]), e["time"],
                     text(e, "date"), e["date_iso"] or "null",
                     *(["vacant"] if e.get("vacant") is True else [])])


ENTRY_KEYS = ["rank", "name", "name_bytes", "score", "seconds", "time", "date",
              "date_bytes", "date_iso"]


def flatten(path, origins=False):
    doc = parse(path)
    why = fault(validator(), plain(doc))
    if why is not None:
        sys.exit("against the schema: " + why)
    top = obj(doc, ["files", "sources", "written", "changed", "error"],
              optional=["sources", "written", "changed", "error"])
    for f in top["files"]:
        f = obj(f, ["path", "status", "error", "games"], optional=["error"])
        print("file", head(f))
        for g in f["games"]:
            g = obj(g, ["game", "title", "ranking", "dropped"],
                    optional=["dropped"])
            print("game", number(g["game"]), cps(g["title"]))
            for e in g["ranking"]:
                e = obj(e, ENTRY_KEYS + ["vacant", "source", "new"],
                        optional=["name_bytes", "date_bytes", "vacant",
                                  "source", "new"])
                print(entry_line("entry", e))
                if origins and "source" in e:
                    assert isinstance(e["new"], bool)
                    print("origin", number(e["rank"]), cps(e["source"]),
                          "new" if e["new"] else "kept")
            for e in g.get("dropped", []):
                e = obj(e, ENTRY_KEYS,
                        optional=["name_bytes", "date_bytes"])
                if origins:
                    print(entry_line("dropped", e))
    for s in top.get("sources", []):
        s = obj(s, ["path", "status", "error"], optional=["error"])
        print("source", head(s))
    if origins and "written" in top:
        print("written", str(top["written"]).lower(), "changed",
              str(top["changed"]).lower(),
              *(["error=" + top["error"]] if "error" in top else []))


if sys.argv[1] == "--check":
    check(sys.argv[2:])
elif sys.argv[1] == "--origins":
    flatten(sys.argv[2], origins=True)
else:
    flatten(sys.argv[1])
