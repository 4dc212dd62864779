#!/usr/bin/env python3
"""The completions in a real interactive bash, zsh and fish.

Each row types a command line on a pseudo-terminal and presses Tab, so the
shell itself splits the line and dequotes the word as it does for a user. In
bash (with Debian's bash-completion) a probe registered for tarvo calls
_tarvo and writes COMPREPLY and the completion options to a file; in zsh Tab
runs the completion system with compadd watched, and writes every match
added; in fish Tab writes what fish's own completion (complete -C) offers
for the line. What was offered is compared (sorted, a directory's trailing
"/" dropped) with the row. Names with blanks, typed escaped or quoted, and
Japanese names, in the C and the C.UTF-8 locale.

  completion_test.py bash|zsh|fish COMPLETION_SCRIPT
"""
import os
import pty
import select
import shutil
import sys
import tempfile
import time

FRAMEWORK = "/usr/share/bash-completion/bash_completion"
OPTIONS = ["--literal", "-m", "-mn", "-mu", "-mt", "-mnu"] + ["-n%d" % k for k in range(1, 8)] + [
    "--json", "--changes", "--wait=", "--import", "--edit", "-q", "--quiet", "-h", "--help",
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
    ("tarvo --he", ["--help"], []),
    ("tarvo -m --qu", ["--quiet"], []),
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

BASH_PROBE = r"""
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

# compadd is watched: every match it adds (-O gives them) is kept, and
# written once the completion is over.
ZSH_PROBE = r"""
fpath=(%(script_dir)s $fpath)
autoload -Uz compinit && compinit -u -D
typeset -ga _probe_matches
compadd() {
  local -a added
  if [[ ${@[(I)-[OAD]*]} -eq 0 ]]; then
    builtin compadd -O added "$@"
    _probe_matches+=("${(@Q)added}")
  fi
  builtin compadd "$@"
}
_probe_complete() {
  _probe_matches=()
  _main_complete
  local ret=$?
  local -a fields=(${#_probe_matches} "${_probe_matches[@]}")
  print -rn -- "${(pj:\0:)fields}" > $PROBE_OUT.tmp
  mv $PROBE_OUT.tmp $PROBE_OUT
  return ret
}
zle -C probe-complete complete-word _probe_complete
bindkey '^I' probe-complete
unsetopt beep
PS1='$ '
echo READY
"""

FISH_PROBE = r"""
set -g fish_complete_path %(script_dir)s $fish_complete_path
function _probe
    complete -C (commandline -cp) > $PROBE_OUT.tmp
    mv $PROBE_OUT.tmp $PROBE_OUT
end
bind \t _probe
function fish_prompt; echo '$ '; end
echo READY
"""


class Shell:
    def __init__(self, kind, cwd, env, script):
        self.kind = kind
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            argv = {"bash": ["bash", "--norc", "--noprofile", "-i"],
                    "zsh": ["zsh", "-f", "-i"],
                    "fish": ["fish", "--no-config", "-i"]}[kind]
            os.execve(shutil.which(argv[0], path=env["PATH"]), argv, env)
        self.out = os.path.join(env["HOME"], "probe")
        probe = {"bash": BASH_PROBE, "zsh": ZSH_PROBE, "fish": FISH_PROBE}[kind]
        text = probe % {"framework": FRAMEWORK, "script": script,
                        "script_dir": os.path.dirname(script)}
        if kind == "fish":
            text = text.replace("\n", "; ").replace("; ; ", "\n")
        for line in text.strip("\n").split("\n"):
            self.send(line + "\n")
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
        """What the shell offers for the line, sorted, and the completion
        options (bash alone tells them)."""
        if os.path.exists(self.out):
            os.unlink(self.out)
        self.send(line + "\t")
        self.wait_for(lambda: os.path.exists(self.out), "completion of %r" % line)
        data = open(self.out, "rb").read().decode("utf-8")
        self.send("\x01\x0b")  # C-a C-k: empty the line for the next row
        if self.kind == "fish":
            offered = [l.split("\t")[0] for l in data.split("\n") if l]
            compopt = ""
        else:
            fields = data.split("\0")
            count = int(fields[0])
            offered = fields[1:1 + count]
            compopt = fields[1 + count] if self.kind == "bash" else ""
        if self.kind != "bash":
            offered = [o[:-1] if o.endswith("/") else o for o in offered]
        word = line.split(" ")[-1]
        if self.kind == "fish" and "=" in word:
            # fish offers the whole word, the option before "=" with it.
            option = word[:word.index("=") + 1]
            offered = [o[len(option):] if o.startswith(option) else o
                       for o in offered]
        return sorted(set(offered)), compopt

    def close(self):
        self.send("\x01\x0bexit\n")
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("bash", "zsh", "fish"):
        sys.exit(__doc__)
    kind = sys.argv[1]
    if kind == "bash" and not os.access(FRAMEWORK, os.R_OK):
        print("SKIP: %s missing (Debian's bash-completion)" % FRAMEWORK)
        return 77
    if shutil.which(kind) is None:
        print("SKIP: no %s" % kind)
        return 77
    script = os.path.realpath(sys.argv[2])
    home = tempfile.mkdtemp()
    failures = skipped = 0
    try:
        cwd = os.path.join(home, "files")
        os.mkdir(cwd)
        for name in NAMES:
            open(os.path.join(cwd, name), "w").close()
        for name in DIRS:
            os.mkdir(os.path.join(cwd, name))
        # fish completes only a command it finds.
        bin_dir = os.path.join(home, "bin")
        os.mkdir(bin_dir)
        with open(os.path.join(bin_dir, "tarvo"), "w") as stub:
            stub.write("#!/bin/sh\n")
        os.chmod(os.path.join(bin_dir, "tarvo"), 0o755)
        if kind != "bash":
            # zsh and fish find a completion by its directory.
            own = os.path.join(home, "completions")
            os.mkdir(own)
            name = "_tarvo" if kind == "zsh" else "tarvo.fish"
            shutil.copy(script, os.path.join(own, name))
            script = os.path.join(own, name)
        for locale in ["C", "C.UTF-8"]:
            env = {"PATH": bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                   "HOME": home,
                   "TERM": "dumb", "INPUTRC": "/dev/null", "LC_ALL": locale,
                   "PROBE_OUT": os.path.join(home, "probe"),
                   "XDG_CONFIG_HOME": os.path.join(home, "config"),
                   "XDG_DATA_HOME": os.path.join(home, "data")}
            shell = Shell(kind, cwd, env, script)
            for line, want, options in CASES:
                if kind == "zsh" and locale == "C" and not line.isascii():
                    # zsh's line editor takes no byte beyond ASCII in the C
                    # locale: there is no such line to complete.
                    skipped += 1
                    continue
                got, compopt = shell.complete(line)
                if kind != "bash" and not line.split(" ")[-1].lstrip("'\"").startswith("."):
                    # zsh and fish show dot names only to a word that begins
                    # with a dot.
                    want = [w for w in want if not w.startswith(".")]
                missing = [o for o in options
                           if kind == "bash" and "-o " + o not in compopt]
                if got != sorted(want) or missing:
                    failures += 1
                    print("FAIL (%s, %s): %r gave %r (%s), want %r with %s"
                          % (kind, locale, line, got, compopt.strip(),
                             sorted(want), options))
            shell.close()
    finally:
        shutil.rmtree(home)
    total = 2 * len(CASES) - skipped
    print("%s completion: %d of %d cases agree (%d left out)"
          % (kind, total - failures, total, skipped))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
