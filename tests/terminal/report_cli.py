#!/usr/bin/env python3
"""The report and the version of the terminal build, without a terminal.

velkor --report, velkor /R and velkor -r write the report to standard output
in UTF-8 with LF, to a pipe or a file, without ncurses and without TERM;
a standard output that takes nothing (/dev/full) ends with exit code 1 and
the message on standard error; --version prints the version.
"""
import os, subprocess, sys, tempfile

from ptyterm import Checks, binary_from_argv

BIN = binary_from_argv()
HEADER = "VELKOR V 2.02 - Bericht vom "
MESSAGE = "VELKOR: Der Bericht konnte nicht geschrieben werden."
check = Checks()


def run(args, stdout=subprocess.PIPE):
    env = {k: v for k, v in os.environ.items() if k != "TERM"}
    return subprocess.run([BIN] + args, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, env=env, timeout=30)


def pages(text):
    """The pages by their first lines: "Seite K" and the spaced-out title
    ("M A U S"), each after a blank line; (letter, title) pairs."""
    lines = text.split("\n")
    return [(lines[i][6], lines[i][7:].strip()) for i in range(1, len(lines))
            if lines[i - 1] == "" and lines[i].startswith("Seite ") and len(lines[i]) > 8]


def titles(text):
    return [t for _, t in pages(text)]


# The report through a pipe, for each way to ask for it.
reports = {}
for args in (["--report"], ["/R"], ["-r"], ["--machine", "xt", "--report"], ["--report", "--machine=mono"]):
    p = run(args)
    name = " ".join(args)
    check(name + " exit code", p.returncode == 0, f"{p.returncode}, stderr {p.stderr!r}")
    check(name + " stderr", p.stderr == b"", repr(p.stderr))
    raw = p.stdout
    check(name + " no CR", b"\r" not in raw)
    check(name + " no terminal control", b"\x1b" not in raw)
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        check(name + " UTF-8", False, str(e))
        continue
    check(name + " header", text.startswith(HEADER), text[:80])
    machine = "xt" if "xt" in args else "mono" if "--machine=mono" in args else "vga-at"
    check(name + " machine named", text.split("\n")[1] == "Simulierter PC: " + machine, text[:200])
    check(name + " umlaut", "Erklärung / Bedeutung:" in text)
    check(name + " ends with LF", text.endswith("\n"))
    reports[name] = text

at = titles(reports.get("--report", ""))
check("AT pages", len(at) == 15 and at[0] == "H A R D W A R E  -  K O N F I G U R A T I O N"
      and "C M O S  -  S E T U P" in at and at[-1] == "M A U S", repr(at))
letters = [k for k, _ in pages(reports.get("--report", ""))]
check("page letters", letters == list("ABCDEFGHIKLMNOQ"), repr(letters))
check("/R is --report", titles(reports.get("/R", "")) == at)
check("-r is --report", titles(reports.get("-r", "")) == at)
xt = titles(reports.get("--machine xt --report", ""))
check("XT has no CMOS page", xt == [t for t in at if t != "C M O S  -  S E T U P"], repr(xt))
check("mono machine", titles(reports.get("--report --machine=mono", "")) == at)

# Into a file.
with tempfile.NamedTemporaryFile() as f:
    p = run(["--report"], stdout=f)
    f.seek(0)
    data = f.read().decode("utf-8")
    check("file exit code", p.returncode == 0, p.returncode)
    check("file report", data.startswith(HEADER) and titles(data) == at)

# A standard output that takes nothing.
with open("/dev/full", "wb") as full:
    p = run(["--report"], stdout=full)
    check("/dev/full exit code", p.returncode == 1, p.returncode)
    check("/dev/full message", p.stderr.decode("utf-8") == MESSAGE + "\n", repr(p.stderr))

# The version.
p = run(["--version"])
check("--version", p.returncode == 0 and p.stdout.decode().startswith("velkor 2.02"), repr(p.stdout))
for args in (["--version"], ["--help"], ["--machine", "xt", "--help"]):
    with open("/dev/full", "wb") as full:
        p = run(args, stdout=full)
        check(" ".join(args) + " to /dev/full", p.returncode == 1, p.returncode)

# An unknown machine is refused before anything is written.
p = run(["--machine", "nosuch", "--report"])
check("unknown machine", p.returncode == 2 and p.stdout == b"", p.returncode)

check.exit()
