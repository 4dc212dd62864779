#!/usr/bin/env python3
"""Checks on the manual pages.

  manual_test.py render PAGE...   each renders with groff -ww without a warning
                                  (exit 77 without groff)
  manual_test.py agree EN JA      the translation documents the same options
                                  (every .It Fl entry, and the letters of -m)
                                  and the same exit statuses as the original
"""
import re
import shutil
import subprocess
import sys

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


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "render":
        return render(sys.argv[2:])
    if len(sys.argv) == 4 and sys.argv[1] == "agree":
        return agree(sys.argv[2], sys.argv[3])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
