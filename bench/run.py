#!/usr/bin/env python3
"""tarvo against the cost floor: instructions (callgrind), wall time and peak
memory of each case beside its reference, measured in one run.

Usage: bench/run.py BUILD_DIR   (make bench builds BUILD_DIR and runs this)
Writes bench/results.md and exits 1 when a target is missed.
"""
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time
from datetime import datetime, timezone

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-release")
TARVO = os.path.join(BUILD, "tarvo")
MAKER = os.path.join(BUILD, "make_score_files")
WORK = os.path.join(HERE, "work")
TREE = os.path.join(WORK, "tree")
WALL_ROUNDS = int(os.environ.get("BENCH_ROUNDS", "30"))

# (instructions ratio, peak memory ratio against cat) at most
TARGETS = {
    "display": 3.0,
    "merge -mt": 4.0,
    "merge -m": 4.0,
    "pattern": 1.0,
    "d*/*.scr": 1.0,
    "usage": 1.3,
    "display UTF-8": 1.3,
    "display --json": 3.0,
    "merge -mt --json": 3.0,
    "--import": 0.05,
    "merge -m, no change": 1.0,
    "merge -mt --changes": 1.2,
    "hostile import": 0.05,
}
# Documents of 1 MiB each of a shape that makes a reader work: each no
# dearer than a tenth of jq -c . of it, and under 16 MiB.
HOSTILE_SHAPES = ["empty entries", "escapes", "unknown keys", "empty games",
                  "nesting", "long number"]
for shape in HOSTILE_SHAPES:
    TARGETS["hostile: " + shape] = 0.1
MEMORY_LIMIT_KIB = {"hostile: " + shape: 16 * 1024 for shape in HOSTILE_SHAPES}
# A row measured against the display or -mt, which got cheaper, meets its
# target, or else costs no more instructions than it did before they did
# (the results of 2027-01-05 04:16 UTC).
KEEP_INSTRUCTIONS = {
    "display UTF-8": 547959,
    "display --json": 1209180,
    "merge -mt --changes": 555959,
}
# A case that must hold a document whole may use its size besides.
MEMORY_EXTRA_KIB = {"hostile import": 1024}
MEMORY_TARGET = 1.5

# Every program counted runs in the same small environment: a program's
# start-up reads each variable, so counts taken in the caller's would move
# with what make or a shell put there.
BASE_ENV = {"PATH": "/usr/local/bin:/usr/bin:/bin"}
C_ENV = dict(BASE_ENV, LC_ALL="C")
UTF8_ENV = dict(BASE_ENV, LC_ALL="C.UTF-8")


def make_inputs():
    shutil.rmtree(WORK, ignore_errors=True)
    files = os.path.join(WORK, "files")
    many = os.path.join(WORK, "many")
    os.makedirs(files)
    os.makedirs(many)
    subprocess.run([MAKER, "many", files, "32"], check=True)
    subprocess.run([MAKER, "many", many, "1000"], check=True)
    make_tree(os.path.join(many, "s0000.scr"))
    names = sorted(os.listdir(files))
    return [os.path.join("files", n) for n in names], many


def make_tree(score_file):
    """100 directories of 100 files, 10 of each a score file: the pattern
    'd*/*.scr' gives 1,000 names, as many as the one-directory pattern and
    within the 1,022 arguments tarvo takes."""
    with open(score_file, "rb") as f:
        scores = f.read()
    for d in range(100):
        directory = os.path.join(TREE, "d%02d" % d)
        os.makedirs(directory)
        for i in range(100):
            name = "s%02d.scr" % i if i % 10 == 0 else "n%02d.bak" % i
            with open(os.path.join(directory, name), "wb") as f:
                f.write(scores if name.endswith(".scr") else b"old\n")


def reset_target(paths):
    shutil.copyfile(os.path.join(WORK, paths[0]), os.path.join(WORK, "target.scr"))


def make_merged(paths):
    """The result of merging every file: merged into again, it is unchanged."""
    merged = os.path.join(WORK, "merged.scr")
    shutil.copyfile(os.path.join(WORK, paths[0]), merged)
    subprocess.run([TARVO, "-m", "merged.scr"] + paths[1:], cwd=WORK, env=C_ENV,
                   stdout=subprocess.DEVNULL, check=True)


def reset_to_merged():
    shutil.copyfile(os.path.join(WORK, "merged.scr"), os.path.join(WORK, "target.scr"))


def make_document(path):
    """One file's --json document, to import."""
    doc = os.path.join(WORK, "doc.json")
    with open(doc, "wb") as f:
        subprocess.run([TARVO, "--json", path], cwd=WORK, env=C_ENV, stdout=f,
                       check=True)
    return "doc.json"


def make_hostile_document():
    """A document of one name of 1 MB, of characters Shift-JIS cannot hold,
    each different from the one before: the worst case for the checks of a
    name."""
    doc = os.path.join(WORK, "hostile.json")
    name = "".join(chr(0xAC00 + i % 11172) for i in range(340000))
    text = ('{"files": [{"games": [{"game": 1, "ranking": [{"name": "%s", '
            '"score": 1, "seconds": 1, "date": "d"}]}]}]}' % name)
    with open(doc, "w", encoding="utf-8") as f:
        f.write(text)
    return "hostile.json"


def make_hostile_shapes():
    """The documents of HOSTILE_SHAPES, each filled to 1 MiB: the empty
    entries of one game ([{},{},...], four faults each), one name of
    escapes, one entry of a key given again and again, games that list
    nothing, arrays nested as deep as the text goes, and one number of a
    million digits."""
    mib = 1024 * 1024

    def fill(head, unit, tail, sep=","):
        n = (mib - len(head) - len(tail)) // (len(unit) + len(sep))
        return head + sep.join([unit] * n) + tail

    game = '{"files": [{"games": [{"game": 1, "ranking": ['
    end = ']}]}]}'
    texts = {
        "empty entries": fill(game, "{}", end),
        "escapes": fill(game + '{"name": "', r"\u00e9\ud83d\ude00",
                        '", "score": 1, "seconds": 1, "date": "d"}' + end,
                        sep=""),
        "unknown keys": fill(game + "{", '"u": 0', "}" + end),
        "empty games": fill('{"files": [{"games": [',
                            '{"game": 1, "ranking": []}', "]}]}"),
        "nesting": "[" * (mib // 2) + "]" * (mib // 2),
        "long number": (game + '{"name": "a", "score": ' + "1" * (mib - 200) +
                        ', "seconds": 1, "date": "d"}' + end),
    }
    names = {}
    for shape, text in texts.items():
        name = "hostile_%s.json" % shape.replace(" ", "_")
        with open(os.path.join(WORK, name), "w") as f:
            f.write(text)
        names[shape] = name
    return names


def instructions(cmd, env, before=None, cwd=WORK):
    if before:
        before()
    out = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + cmd,
        cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
        text=True, errors="replace", check=False)
    m = re.search(r"Collected : (\d+)", out.stderr)
    if not m:
        sys.exit("callgrind gave no count for %s:\n%s" % (cmd, out.stderr))
    return int(m.group(1))


def peak_memory(cmd, env, before=None, cwd=WORK):
    """Peak resident kilobytes of one run, as /usr/bin/time -v tells it."""
    if before:
        before()
    out = os.path.join(WORK, "time.out")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + cmd, cwd=cwd,
                   env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    with open(out) as f:
        return int(f.read().split()[-1])


def wall_time(cmd, env, before=None, cwd=WORK):
    """Wall seconds of one run."""
    if before:
        before()
    devnull = os.open(os.devnull, os.O_WRONLY)
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.chdir(cwd)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        try:
            os.execve(cmd[0], cmd, env)
        finally:
            os._exit(127)
    os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    os.close(devnull)
    return elapsed


def measure(case):
    name, cmd, ref, before = case[:4]
    env = case[4] if len(case) > 4 else C_ENV
    cwd = case[5] if len(case) > 5 else WORK
    ref_before = case[6] if len(case) > 6 else None
    ratios = []
    for _ in range(WALL_ROUNDS):
        t = wall_time(cmd, env, before, cwd)
        r = wall_time(ref, C_ENV, ref_before, cwd)
        ratios.append(t / r)
    peaks = [peak_memory(cmd, env, before, cwd) for _ in range(3)]
    ref_peaks = [peak_memory(ref, C_ENV, ref_before, cwd) for _ in range(3)]
    return {
        "name": name,
        "instr": instructions(cmd, env, before, cwd),
        "ref_instr": instructions(ref, C_ENV, ref_before, cwd),
        "wall": statistics.median(ratios),
        "peak": max(peaks),
        "ref_peak": max(ref_peaks),
    }


def main():
    for tool in ("valgrind", "/usr/bin/time", "jq"):
        if shutil.which(tool) is None:
            sys.exit("bench needs %s" % tool)
    paths, many = make_inputs()
    cat = shutil.which("cat")
    ls = shutil.which("ls")
    true = shutil.which("true")
    find = shutil.which("find")
    jq = shutil.which("jq")
    doc = make_document(paths[0])
    hostile = make_hostile_document()
    shapes = make_hostile_shapes()
    target_paths = ["target.scr"] + paths[1:]
    cases = [
        ("display", [TARVO] + paths, [cat] + paths, None),
        ("merge -mt", [TARVO, "-mt"] + paths, [cat] + paths, None),
        ("merge -m", [TARVO, "-m"] + target_paths, [cat] + target_paths,
         lambda: reset_target(paths)),
        ("pattern", [TARVO, "many/*.scr"], [ls, "many"], None),
        ("d*/*.scr", [TARVO, "d*/*.scr"], [find, ".", "-path", "./d*/*.scr"],
         None, C_ENV, TREE),
        ("usage", [TARVO], [true], None),
        ("display UTF-8", [TARVO] + paths, [TARVO] + paths, None, UTF8_ENV),
        ("display --json", [TARVO, "--json"] + paths, [TARVO] + paths, None),
        ("merge -mt --json", [TARVO, "-mt", "--json"] + paths,
         [TARVO, "-mt"] + paths, None),
        ("--import", [TARVO, "--import", doc, "target.scr"], [jq, "-c", ".", doc],
         lambda: reset_target(paths)),
        ("merge -m, no change", [TARVO, "-m"] + target_paths,
         [TARVO, "-m"] + target_paths, reset_to_merged, C_ENV, WORK,
         lambda: reset_target(paths)),
        ("merge -mt --changes", [TARVO, "-mt", "--changes"] + paths,
         [TARVO, "-mt"] + paths, None),
        ("hostile import", [TARVO, "--import", hostile, "target.scr"],
         [jq, "-c", ".", hostile], lambda: reset_target(paths)),
    ] + [
        ("hostile: " + shape, [TARVO, "--import", shapes[shape], "target.scr"],
         [jq, "-c", ".", shapes[shape]], lambda: reset_target(paths))
        for shape in HOSTILE_SHAPES
    ]
    make_merged(paths)
    reset_target(paths)
    results = [measure(c) for c in cases]
    cat_peak = results[0]["ref_peak"]

    rows = []
    failed = False
    for r in results:
        ratio = r["instr"] / r["ref_instr"]
        mem = r["peak"] / cat_peak
        extra = MEMORY_EXTRA_KIB.get(r["name"], 0)
        memory_limit = MEMORY_LIMIT_KIB.get(r["name"],
                                            MEMORY_TARGET * cat_peak + extra)
        cheap = (ratio <= TARGETS[r["name"]]
                 or r["instr"] <= KEEP_INSTRUCTIONS.get(r["name"], -1))
        ok = cheap and r["peak"] <= memory_limit
        failed |= not ok
        # Targets of 0.1 and below need more digits.
        digits = 2 if TARGETS[r["name"]] > 0.1 else 4
        rows.append("| %s | %d | %d | %.*f | %s | %.2f | %d | %.2f | %s |" % (
            r["name"], r["instr"], r["ref_instr"], digits, ratio, TARGETS[r["name"]],
            r["wall"], r["peak"], mem, "ok" if ok else "MISSED"))
    refs = ("display, merges: cat of the same files; pattern: ls of the 1,000-file directory;"
            " d*/*.scr: find . -path './d*/*.scr' over the same 100 directories of 100 files"
            " (10 score files in each);"
            " usage: true; display UTF-8 (LC_ALL=C.UTF-8) and display --json: the same display"
            " in the C locale; merge -mt --json: merge -mt of the same files;"
            " --import of one file's document: jq -c . of it;"
            " merge -m, no change: the same merge into the target before it was merged"
            " (which writes); merge -mt --changes: merge -mt of the same files;"
            " hostile import of a 1 MB name of characters Shift-JIS cannot hold:"
            " jq -c . of it (its memory target allows the 1 MiB document besides);"
            " hostile: a shape of 1 MiB document (make_hostile_shapes): jq -c . of it"
            " (memory target: under 16 MiB);"
            " tarvo runs with LC_ALL=C unless the case says otherwise;"
            " display UTF-8, display --json and merge -mt --changes meet their"
            " target or cost no more instructions than before the display and"
            " -mt got cheaper (%s)" % ", ".join(
                "%s %d" % kv for kv in KEEP_INSTRUCTIONS.items()))
    table = "\n".join([
        "| case | tarvo instr | ref instr | ratio | target | wall ratio (median) | tarvo peak KiB | peak / cat | |",
        "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |",
    ] + rows)
    machine = "%s, %s, %d cores" % (platform.node(), platform.machine(), os.cpu_count())
    stamp = datetime.now(timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    report = "\n".join([
        "# Benchmark results", "",
        "Machine: %s. Date: %s. Wall-time rounds: %d." % (machine, stamp, WALL_ROUNDS), "",
        "References (run with LC_ALL=C): %s. Instructions counted by callgrind;"
        " memory target: at most %.1f x the peak of cat." % (refs, MEMORY_TARGET), "",
        table, ""])
    print(report)
    with open(os.path.join(HERE, "results.md"), "w") as f:
        f.write(report)
    shutil.rmtree(WORK, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
