#!/usr/bin/env python3
"""The bash completion in a real interactive bash with Debian's bash-completion.

Each row types a command line on a pseudo-terminal and presses Tab, so bash
itself sets COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT and readline
dequotes as it does for a user; a probe registered for tarvo calls _tarvo and
writes COMPREPLY and the completion options to a file, which is compared
(sorted) with the row. Names with blanks, typed escaped or quoted, and
Japanese names, in the C and the C.UTF-8 locale.

  completion_test.py COMPLETION_SCRIPT
"""
import os
import pty
import select
import shutil
import sys
import tempfile
import time

FRAMEWORK = "/usr/share/bash-completion/bash_completion"
OPTIONS = ["-m", "-mn", "-mu", "-mt", "-mnu"] + ["-n%d" % k for k in range(1, 8)] + [
    "--json", "--changes", "--wait=", "--import", "--edit", "--help",
    "--version", "--"]
NAMES = ["a.scr", "ab.scr", "my score.scr", "my scores.txt", "スコア.scr",
         "鈴木 太郎.scr", "-dash.scr", ".hidden.scr"]
DIRS = ["sub dir"]
FILES = NAMES + DIRS  # readline shows dot names unless told otherwise

# (typed line, COMPREPLY, completion options that must be on)
CASES = [
    ("tarvo -", OPTIONS, []),
    ("tarvo -m", ["-m", "-mn", "-mu", "-mt", "-mnu"], []),
    ("tarvo -n", ["-n%d" % k for k in range(1, 8)], []),
    ("tarvo --wa", ["--wait="], ["nospace"]),
    ("tarvo a.scr --e", ["--edit"], []),
    ("tarvo ", FILES, ["filenames"]),
    ("tarvo -mt a", ["a.scr", "ab.scr"], ["filenames"]),
    # Blanks, typed escaped or quoted: the names come back unquoted and
    # readline quotes them as it inserts them.
    ("tarvo my\\ ", ["my score.scr", "my scores.txt"], ["filenames"]),
    ('tarvo "my score.', ["my score.scr"], ["filenames"]),
    ("tarvo 'my score.", ["my score.scr"], ["filenames"]),
    ("tarvo su", ["sub dir"], ["filenames"]),
    # Japanese names, before and at the cursor.
    ("tarvo ス", ["スコア.scr"], ["filenames"]),
    ("tarvo 鈴木\\ ", ["鈴木 太郎.scr"], ["filenames"]),
    ('tarvo "鈴木 ', ["鈴木 太郎.scr"], ["filenames"]),
    ("tarvo スコア.scr a", ["a.scr", "ab.scr"], ["filenames"]),
    # --wait takes seconds: nothing to offer, no file names.
    ("tarvo --wait=", [], []),
    ("tarvo --wait=1", [], []),
    ("tarvo --wait=a", [], []),
    ("tarvo --wait a", [], []),
    # --import takes a document: a file or - for standard input.
    ("tarvo --import ", ["-"] + FILES, ["filenames"]),
    ("tarvo --import -", ["-", "-dash.scr"], ["filenames"]),
    ("tarvo --import a", ["a.scr", "ab.scr"], ["filenames"]),
    ("tarvo --import d.json -", OPTIONS, []),
    ("tarvo --import=", ["-"] + FILES, ["filenames"]),
    ("tarvo --import=a", ["a.scr", "ab.scr"], ["filenames"]),
    # A document named -- is no end of the options.
    ("tarvo --import -- -", OPTIONS, []),
    ("tarvo --import=-- -", OPTIONS, []),
    # After -- only file names, whatever they look like.
    ("tarvo -- -", ["-dash.scr"], ["filenames"]),
    ("tarvo -m -- a.scr ", FILES, ["filenames"]),
    ("tarvo -- --wa", [], []),
]

PROBE = r"""
source %(framework)s
source %(script)s
_tarvo_probe() {
    _tarvo "$@"
    { printf '%%s\0' "${#COMPREPLY[@]}" "${COMPREPLY[@]}"; compopt; } > "$PROBE_OUT.tmp"
    mv "$PROBE_OUT.tmp" "$PROBE_OUT"
}
complete -F _tarvo_probe tarvo
bind 'set input-meta on'; bind 'set output-meta on'; bind 'set convert-meta off'
bind 'set bell-style none'
PS1='$ '
echo READY
"""


class Shell:
    def __init__(self, cwd, env, script):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"], env)
        self.out = os.path.join(env["HOME"], "probe")
        self.send(PROBE % {"framework": FRAMEWORK, "script": script})
        self.wait_for(lambda: b"READY\r\n" in self.seen, "the shell to start")

    def send(self, text):
        os.write(self.fd, text.encode("utf-8"))

    def drain(self, seconds):
        ready, _, _ = select.select([self.fd], [], [], seconds)
        if ready:
            try:
                self.seen += os.read(self.fd, 65536)
            except OSError:
                pass

    seen = b""

    def wait_for(self, done, what):
        deadline = time.monotonic() + 20
        while not done():
            if time.monotonic() > deadline:
                sys.exit("timed out waiting for %s; the terminal showed:\n%s"
                         % (what, self.seen.decode("utf-8", "replace")))
            self.drain(0.05)

    def complete(self, line):
        if os.path.exists(self.out):
            os.unlink(self.out)
        self.send(line + "\t")
        self.wait_for(lambda: os.path.exists(self.out), "completion of %r" % line)
        data = open(self.out, "rb").read().decode("utf-8")
        self.send("\x01\x0b")  # C-a C-k: empty the line for the next row
        fields = data.split("\0")
        count = int(fields[0])
        return sorted(fields[1:1 + count]), fields[1 + count]

    def close(self):
        self.send("\x01\x0bexit\n")
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def main():
    if not os.access(FRAMEWORK, os.R_OK):
        print("SKIP: %s missing (Debian's bash-completion)" % FRAMEWORK)
        return 77
    script = os.path.realpath(sys.argv[1])
    home = tempfile.mkdtemp()
    failures = 0
    try:
        cwd = os.path.join(home, "files")
        os.mkdir(cwd)
        for name in NAMES:
            open(os.path.join(cwd, name), "w").close()
        for name in DIRS:
            os.mkdir(os.path.join(cwd, name))
        for locale in ["C", "C.UTF-8"]:
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                   "TERM": "dumb", "INPUTRC": "/dev/null", "LC_ALL": locale,
                   "PROBE_OUT": os.path.join(home, "probe")}
            shell = Shell(cwd, env, script)
            for line, want, options in CASES:
                got, compopt = shell.complete(line)
                missing = [o for o in options if "-o " + o not in compopt]
                if got != sorted(want) or missing:
                    failures += 1
                    print("FAIL (%s): %r gave %r (%s), want %r with %s"
                          % (locale, line, got, compopt.strip(), sorted(want), options))
            shell.close()
    finally:
        shutil.rmtree(home)
    total = 2 * len(CASES)
    print("completion: %d of %d cases agree" % (total - failures, total))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
