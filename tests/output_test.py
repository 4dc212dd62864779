#!/usr/bin/env python3
"""Every form of output, held to what it was: the listing, the JSON, the
merges and their change lists, in the C and the UTF-8 locale, over the
benchmark's files and the examples. The listing in Shift-JIS is also held
to the one worked out here from the records, so that a divergence there
shows as lines; the rest are held to the digests in output_digests.txt.

usage: output_test.py TARVO MAKE_SCORE_FILES SOURCE_DIR [--write]
--write makes output_digests.txt anew from TARVO, for a change of output
that is meant.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

TARVO, MAKER, SOURCE = sys.argv[1:4]
WRITE = "--write" in sys.argv[4:]
DIGESTS = os.path.join(SOURCE, "tests", "output_digests.txt")
EXAMPLES = ["alice.scr", "bob.scr", "damaged.scr", "old.scr", "notes.txt"]
FORMS = [[], ["--json"], ["-mt"], ["-mt", "--json"], ["-mt", "--changes"],
         ["-n3"], ["-mut", "-n7"]]
LOCALES = ["C", "C.UTF-8"]


def run(args, cwd, locale):
    env = {"PATH": "/usr/bin:/bin", "LC_ALL": locale}
    r = subprocess.run([TARVO] + args, cwd=cwd, env=env, capture_output=True)
    return r.returncode, r.stdout, r.stderr


def digest(result):
    status, out, err = result
    h = hashlib.sha256()
    h.update(b"%d\n" % status)
    h.update(hashlib.sha256(out).digest())
    h.update(hashlib.sha256(err).digest())
    return h.hexdigest()


# The listing worked out from the records -------------------------------------


def plain_records(data):
    for i in range(len(data) // 32):
        s = data[i * 32:(i + 1) * 32]
        p = bytes([s[0]] + [s[k] ^ s[k - 1] for k in range(1, 32)])
        yield p, sum(p[:31]) & 0xFF == p[31]


def shown(field, width):
    text = field.split(b"\0")[0][:width]
    text = bytes(b"?"[0] if c < 0x20 or c == 0x7F else c for c in text)
    return text + b" " * (width - len(text))


def line(rank, p):
    score = int.from_bytes(bytes([p[17], p[21]]), "little", signed=True)
    seconds = int.from_bytes(p[18:21], "little") % 86400
    clock = b"%02d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60,
                                 seconds % 60)
    number = b"%4d" % score
    return (b" %2d   " % rank + shown(p[1:17], 16) + number + b"  " +
            clock + b"  " + shown(p[22:31], 9) + b"\n")


def listing(paths, headings):
    """The display of files read whole, in Shift-JIS; `headings` are the
    program's own four lines of each game, which are texts, not rules."""
    rule = b"=" * 48 + b"\n"
    out = b""
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        records = list(plain_records(data))
        assert len(records) == 70 and all(ok for _, ok in records), path
        out += rule + b"[" + os.path.relpath(path).encode() + b"]\n"
        for g in range(7):
            out += headings[g]
            for k in range(10):
                out += line(k + 1, records[g * 10 + k][0])
    return out + rule


def headings_of(display):
    """The heading lines of the seven tables of the first file listed."""
    lines = display.split(b"\n")
    out = []
    i = 2
    for _ in range(7):
        out.append(b"\n".join(lines[i:i + 4]) + b"\n")
        i += 14
    return out


def main():
    failures = []
    with tempfile.TemporaryDirectory() as top:
        files = os.path.join(top, "files")
        os.makedirs(files)
        subprocess.run([MAKER, "many", files, "32"], check=True)
        bench = sorted(os.path.join("files", n) for n in os.listdir(files))
        for name in EXAMPLES:
            shutil.copy(os.path.join(SOURCE, "examples", name), top)
        sets = {"bench": bench, "examples": EXAMPLES}

        # The listing against the records.
        os.chdir(top)
        display = run(bench, top, "C")
        want = listing(bench, headings_of(display[1]))
        if display[0] != 0 or display[1] != want:
            got = display[1].split(b"\n")
            for n, (a, b) in enumerate(zip(got, want.split(b"\n"))):
                if a != b:
                    failures.append("listing line %d: %r, not %r" % (n + 1, a, b))
                    break
            else:
                failures.append("listing: %d lines, not %d; status %d" % (
                    len(got), want.count(b"\n") + 1, display[0]))

        # Every form against its digest.
        digests = {}
        for set_name, paths in sets.items():
            for locale in LOCALES:
                for form in FORMS:
                    key = "%s %s %s" % (set_name, locale, " ".join(form) or "-")
                    digests[key] = digest(run(form + paths, top, locale))
    if WRITE:
        with open(DIGESTS, "w") as f:
            f.write("# output_test.py --write; one line a case: digest, files, locale, form\n")
            for key, d in digests.items():
                f.write("%s %s\n" % (d, key))
        return 0
    with open(DIGESTS) as f:
        kept = dict(reversed(l.split(" ", 1)) for l in f.read().splitlines()
                    if l and not l.startswith("#"))
    for key, d in digests.items():
        if kept.get(key) != d:
            failures.append("%s: its output changed" % key)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
