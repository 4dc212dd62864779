#!/usr/bin/env python3
"""The README's recipes, run as written.

  readme_test.py cron SOURCE BUILD CMAKE TARVO
      Every crontab line of the README's cron section, run as cron runs a
      job (env -i with cron's PATH, /bin/sh -c, stdin from /dev/null, umask
      022) by two users of one group, twice each, after the section's own
      setup lines: every run is silent and exits 0, and each target then
      holds what both merges gave. The program is where `make install`
      puts it: the build is installed under DESTDIR and bound over PREFIX/bin
      in a mount namespace of the test's own, so that the line runs as
      written and the machine's own PREFIX/bin is left alone. Exit 77
      without root, unshare, setpriv or the group the setup names.
  readme_test.py jq SOURCE TARVO
      Every jq recipe of the README over files whose best entry is named
      ESC ]0;pwn BEL ESC [2J: each exits 0, and what it prints holds no
      control character a terminal would act on. Exit 77 without jq.
"""
import grp
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

CRON_PATH = "/usr/bin:/bin"
HOSTILE = "\x1b]0;pwn\x07\x1b[2J"
USERS = [("alice", 64101), ("bob", 64102)]


def readme_section(source, word):
    """The text of the README's section whose heading holds the word."""
    text = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    for section in re.split(r"\n(?=## )", text):
        heading = section.split("\n", 1)[0]
        if heading.startswith("## ") and word in heading.lower():
            return section
    sys.exit("README.md has no section on %s" % word)


def code_blocks(text):
    """The fenced and the indented code blocks of a Markdown text, as lists
    of lines."""
    blocks, block, fenced = [], [], False
    for line in text.split("\n"):
        if line.startswith("```"):
            if fenced:
                blocks.append(block)
                block = []
            fenced = not fenced
        elif fenced:
            block.append(line)
        elif line.startswith("    "):
            block.append(line[4:])
        elif block and not line.strip():
            block.append("")
        elif block:
            blocks.append(block)
            block = []
    if block:
        blocks.append(block)
    return blocks


CRON_TIME = r"[0-9*/,-]+"
CRONTAB_LINE = re.compile(r"^(?:%s\s+){5}(\S.*)$" % CRON_TIME)


def skip(why):
    print("SKIP: " + why)
    return 77


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def rankings(tarvo, path):
    """Each game's entries (name, score, seconds, date) of a score file."""
    out = run([tarvo, "--json", path], env={"LC_ALL": "C.UTF-8"})
    doc = json.loads(out.stdout)
    return [[(e["name"], e["score"], e["seconds"], e["date"]) for e in g["ranking"]]
            for g in doc["files"][0]["games"]]


def as_cron_job(user, uid, gids, home, command):
    """The job's command run as cron runs it, as that user."""
    argv = ["/usr/bin/setpriv", "--reuid=%d" % uid, "--regid=%d" % gids[0],
            "--groups=" + ",".join(str(g) for g in gids),
            "/usr/bin/env", "-i", "HOME=" + home, "LOGNAME=" + user, "USER=" + user,
            "SHELL=/bin/sh", "PATH=" + CRON_PATH, "/bin/sh", "-c", command]
    return subprocess.run(argv, cwd=home, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, preexec_fn=lambda: os.umask(0o022))


def words_of(user, uid, gids, home, text):
    """The arguments the shell makes of a command's words, as that user."""
    out = as_cron_job(user, uid, gids, home, 'set -- %s; printf "%%s\\0" "$@"' % text)
    return [w.decode() for w in out.stdout.split(b"\0")[:-1]]


def cron(source, build, cmake, tarvo):
    section = readme_section(source, "cron")
    lines, setup = [], []
    for block in code_blocks(section):
        for line in block:
            m = CRONTAB_LINE.match(line)
            if m:
                lines.append(m.group(1))
            elif line.startswith("sudo "):
                setup.append(line[len("sudo "):])
    if not lines:
        print("no crontab line in the README's cron section")
        return 1
    groups = re.findall(r"\binstall\b.*?-g\s+(\S+)", " ".join(setup))
    if os.geteuid() != 0:
        return skip("needs root, to run the jobs as other users")
    for tool in ("/usr/bin/unshare", "/usr/bin/setpriv", "/bin/mount"):
        if not os.access(tool, os.X_OK):
            return skip("needs " + tool)
    try:
        gids = [grp.getgrnam(g).gr_gid for g in groups]
    except KeyError:
        return skip("needs the group the README's setup names: %s" % groups)
    if "inside" not in sys.argv:
        return subprocess.run(["/usr/bin/unshare", "--mount", "--propagation", "private",
                               sys.executable] + sys.argv + ["inside"]).returncode

    makefile = open(os.path.join(source, "Makefile"), encoding="utf-8").read()
    prefix = re.search(r"^PREFIX \?= (\S+)", makefile, re.M).group(1)
    faults = []
    for line in lines:
        if prefix + "/bin/" not in line:
            faults.append("the line does not name %s/bin, where make install puts the "
                          "program, and cron's PATH is %s: %s" % (prefix, CRON_PATH, line))
    tmp = tempfile.mkdtemp(prefix="tarvo-cron-")
    os.chmod(tmp, 0o755)
    try:
        stage = os.path.join(tmp, "stage")
        installed = run([cmake, "--install", build, "--prefix", prefix],
                        env=dict(os.environ, DESTDIR=stage))
        if installed.returncode != 0:
            print(installed.stderr.decode())
            return 1
        subprocess.run(["/bin/mount", "--bind", stage + prefix + "/bin", prefix + "/bin"],
                       check=True)
        # The setup's directories go on a tmpfs of this namespace alone.
        for directory in re.findall(r"\binstall\b.*\s(/\S+)$", "\n".join(setup), re.M):
            parent = "/" + directory.strip("/").split("/")[0]
            if not os.path.isdir(parent):
                return skip("needs %s, to mount a scratch file system on" % parent)
            subprocess.run(["/bin/mount", "-t", "tmpfs", "-o", "mode=0755", "tmpfs", parent],
                           check=True)
        for command in setup:
            done = subprocess.run(["/bin/sh", "-c", command], preexec_fn=lambda: os.umask(0o022))
            if done.returncode != 0:
                faults.append("the setup failed: " + command)
        for number, line in enumerate(lines):
            faults += cron_line(line, os.path.join(tmp, str(number)), gids, source, tarvo)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    for fault in faults:
        print(fault)
    print("%d crontab lines run by %d users twice, %d faults"
          % (len(lines), len(USERS), len(faults)))
    return 1 if faults else 0


def cron_line(line, tmp, groups, source, tarvo):
    """Runs one crontab line as every user, twice, their homes in tmp; the
    faults found."""
    faults, targets = [], {}
    homes = {}
    for user, uid in USERS:
        home = os.path.join(tmp, "home", user)
        os.makedirs(home)
        os.chown(home, uid, uid)
        homes[user] = home
        gids = [uid] + groups
        rest = re.search(r"(?:^|\s)(?:\S*/)?tarvo\s+(.*)$", line).group(1)
        words = words_of(user, uid, gids, home, rest)
        files = [w for w in words if not w.startswith("-")]
        target, sources = files[0], files[1:]
        for pattern in sources:
            if "*" in pattern:  # nothing matched yet: the user's file goes there
                directory = os.path.dirname(pattern)
                os.makedirs(directory, exist_ok=True)
                mine = os.path.join(directory, user + ".scr")
                shutil.copy(os.path.join(source, "examples", user + ".scr"), mine)
                for path in (directory, mine):
                    os.chown(path, uid, uid)
        targets.setdefault(target, []).append(user)
    for round in (1, 2):
        for user, uid in USERS:
            done = as_cron_job(user, uid, [uid] + groups, homes[user], line)
            if done.returncode != 0 or done.stdout or done.stderr:
                faults.append("round %d, %s: exit status %d, mailed %r %r (%s)"
                              % (round, user, done.returncode, done.stdout.decode(),
                                 done.stderr.decode(), line))
    # What the merges gave, in the order they ran, against one merge of the
    # same files into a missing target.
    for target, users in targets.items():
        if not os.path.exists(target):
            faults.append("%s was never written (%s)" % (target, line))
            continue
        scratch = tempfile.mkdtemp(dir=tmp)
        mine = [os.path.join(source, "examples", u + ".scr") for u in users]
        run([tarvo, "-m", os.path.join(scratch, "t.scr")] + mine, env={"LC_ALL": "C"})
        if rankings(tarvo, target) != rankings(tarvo, os.path.join(scratch, "t.scr")):
            faults.append("%s does not hold the merges of %s (%s)"
                          % (target, " and ".join(users), line))
    return faults


def recipes(text):
    """The commands of the README's code blocks that run jq: a command is a
    line and the indented lines that go on it."""
    found = []
    for block in code_blocks(text):
        command = []
        for line in block + [""]:
            if line[:1].isspace() and command:
                command.append(line)
                continue
            if command and re.search(r"\bjq\b", " ".join(command)):
                found.append("\n".join(command))
            command = [line] if line.strip() and not line.startswith("#") else []
    return [r[2:] if r.startswith("$ ") else r for r in found]


def hostile_file(tarvo, source, path):
    """A score file whose best entry of game 1 is named HOSTILE."""
    doc = json.loads(run([tarvo, "--json", os.path.join(source, "examples", "alice.scr")],
                         env={"LC_ALL": "C.UTF-8"}).stdout)
    ranking = doc["files"][0]["games"][0]["ranking"]
    ranking[0].update({"name": HOSTILE, "name_bytes": HOSTILE.encode().hex(), "score": 999})
    done = run([tarvo, "--import", "-", path], input=json.dumps(doc).encode(),
               env={"LC_ALL": "C.UTF-8"})
    assert done.returncode == 0, done.stderr


# What a terminal acts on: C0 controls but tab and line end, DEL, and the C1
# controls in UTF-8.
RAW_CONTROL = re.compile(rb"[\x00-\x08\x0b-\x1f\x7f]|\xc2[\x80-\x9f]")


def jq(source, tarvo):
    if shutil.which("jq") is None:
        return skip("needs jq")
    found = recipes(open(os.path.join(source, "README.md"), encoding="utf-8").read())
    if len(found) < 3:
        print("found too few jq recipes (%d); is the extraction broken?" % len(found))
        return 1
    faults, shown = [], 0
    for recipe in found:
        scratch = tempfile.mkdtemp(prefix="tarvo-jq-")
        try:
            names = set(re.findall(r"[\w.-]+\.scr\b", recipe))
            if "*" in recipe:
                names.add(HOSTILE + ".scr")  # a friend's file name, for the globs
            for name in names:
                hostile_file(tarvo, source, os.path.join(scratch, name))
            env = {"PATH": os.path.dirname(os.path.abspath(tarvo)) + ":" + os.environ["PATH"],
                   "LC_ALL": "C.UTF-8", "HOME": scratch}
            done = subprocess.run(["/bin/sh", "-c", recipe], cwd=scratch, env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
            if done.returncode != 0:
                faults.append("exit status %d: %s\n%s"
                              % (done.returncode, recipe, done.stdout.decode("utf-8", "replace")))
            elif RAW_CONTROL.search(done.stdout):
                faults.append("prints control characters raw: %s\n%r" % (recipe, done.stdout))
            shown += b"]0;pwn" in done.stdout
        finally:
            shutil.rmtree(scratch)
    if not shown:
        faults.append("no recipe printed the hostile name at all: is the test's file right?")
    for fault in faults:
        print(fault)
    print("%d jq recipes, %d printing the name made safe, %d faults"
          % (len(found), shown, len(faults)))
    return 1 if faults else 0


def main():
    if len(sys.argv) >= 6 and sys.argv[1] == "cron":
        return cron(*sys.argv[2:6])
    if len(sys.argv) == 4 and sys.argv[1] == "jq":
        return jq(sys.argv[2], sys.argv[3])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
