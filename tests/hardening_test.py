#!/usr/bin/env python3
"""The hardening flags, read off the built program with binutils.

  hardening_test.py PROGRAM LIBRARY [--no-fortify]
  hardening_test.py --skip REASON          (exit 77)

PROGRAM is the static tarvo, LIBRARY the archive of its own code: the
functions it defines are the ones whose code must carry the compiler's
marks (libc.a brings its own stack protector, fortified calls and endbr64).
Each flag whose mark can be seen is a row; every row missing is named.
--no-fortify: a build without optimization, where no call is fortified.
"""
import re
import subprocess
import sys

ASSERT_FAIL = re.compile(r"__glibcxx_assert_fail|__replacement_assert")
FORTIFIED = re.compile(r"__\w+_chk$")


def tool(*cmd):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE,
                          text=True, errors="replace").stdout


def own_functions(library, kinds):
    """The global functions the library defines (nm kinds: T, or W for
    template code, which a build without inlining calls), and main."""
    names = {"main"}
    for line in tool("nm", "--defined-only", library).splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in kinds:
            names.add(fields[2])
    return names


def program_functions(program, own):
    """Address -> (name, binding) of the program's functions that are own."""
    found = {}
    for line in tool("readelf", "-sW", program).splitlines():
        f = line.split()
        if len(f) >= 8 and f[3] == "FUNC" and f[6] != "UND" and f[7] in own:
            found[int(f[1], 16)] = (f[7], f[4])
    return found


def disassemble(program, functions):
    """name -> (first instruction, set of call and jump targets)."""
    code = {}
    current = None
    for line in tool("objdump", "-d", "--no-show-raw-insn", program).splitlines():
        head = re.match(r"([0-9a-f]+) <.*>:$", line)
        if head:
            entry = functions.get(int(head.group(1), 16))
            current = entry[0] if entry else None
            if current:
                code[current] = [None, set()]
            continue
        insn = re.match(r"\s*[0-9a-f]+:\s+(\S+)\s*(.*)", line)
        if current and insn:
            if code[current][0] is None:
                code[current][0] = insn.group(1)
            target = re.search(r"<([^>+]+)(\+0x[0-9a-f]+)?>", insn.group(2))
            if insn.group(1) in ("call", "jmp") and target:
                code[current][1].add(target.group(1))
    return code


def main(argv):
    if len(argv) >= 2 and argv[1] == "--skip":
        print("SKIP: " + " ".join(argv[2:]))
        return 77
    program, library = argv[1], argv[2]
    fortify = "--no-fortify" not in argv[3:]

    header = tool("readelf", "-hW", program)
    segments = {}
    for line in tool("readelf", "-lW", program).splitlines():
        f = line.split()
        if f and re.match(r"[A-Z_]+$", f[0]) and len(f) >= 8:
            segments[f[0]] = " ".join(f[6:-1])
    dynamic = tool("readelf", "-dW", program)

    strong = own_functions(library, "T")
    # The assertions sit in libstdc++'s templates, which libstdc++.a itself
    # does not build with them: the template code tarvo's units instantiate
    # counts for them.
    with_templates = program_functions(program, own_functions(library, "TW"))
    templates = disassemble(program, with_templates)
    template_calls = set().union(*(targets for _, targets in templates.values()))
    functions = {a: f for a, f in with_templates.items() if f[0] in strong}
    code = {name: templates[name] for name, _ in functions.values()}
    if len(code) < 2:
        print("%s: none of the functions of %s found (stripped?)" % (program, library))
        return 1
    calls = set().union(*(targets for _, targets in code.values()))
    exported = [name for name, binding in functions.values() if binding == "GLOBAL"]
    no_endbr = sorted(n for n in exported if code[n][0] != "endbr64")

    rows = [
        ("-static-pie: position-independent (ET_DYN)", "DYN" in header.split("Type:")[1].split("\n")[0]),
        ("-static-pie: no program interpreter", "INTERP" not in segments),
        ("-z relro: a PT_GNU_RELRO segment", "GNU_RELRO" in segments),
        ("-z now: BIND_NOW", re.search(r"\((FLAGS|FLAGS_1)\)\s.*\bNOW\b|BIND_NOW", dynamic) is not None),
        ("-z noexecstack: PT_GNU_STACK not executable",
         "GNU_STACK" in segments and "E" not in segments["GNU_STACK"]),
        ("-fstack-protector-strong: own code calls __stack_chk_fail", "__stack_chk_fail" in calls),
        ("-D_GLIBCXX_ASSERTIONS: own code calls libstdc++'s assertion",
         any(ASSERT_FAIL.search(c) for c in template_calls)),
        ("-fcf-protection: endbr64 at every exported entry (%d)" % len(exported),
         bool(exported) and not no_endbr),
    ]
    if fortify:
        # Inline members count: with link-time optimisation a fortified copy
        # may be left only in one, such as the output buffer's growth.
        rows.append(("-D_FORTIFY_SOURCE: own code calls a __*_chk function",
                     any(FORTIFIED.match(c) and c != "__stack_chk_fail"
                         for c in template_calls)))
    failed = 0
    for name, ok in rows:
        print("%s %s" % ("ok     " if ok else "MISSING", name))
        failed += not ok
    if no_endbr:
        print("without endbr64: %d, such as %s" % (len(no_endbr), " ".join(no_endbr[:3])))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
