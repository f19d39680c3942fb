#!/usr/bin/env python3
"""Captures from the command line.

velkor --capture --machine NAME > FILE writes a capture; --report --machine
FILE reports the same machine from it; velkor --machine FILE shows it in the
terminal, its clock running on from the time of capture; a bad file gives one
line on standard error and exit code 1; a capture to the terminal is refused.
"""
import os, subprocess, tempfile

from ptyterm import Checks, Velkor, binary_from_argv

BIN = binary_from_argv()
check = Checks()
tmp = tempfile.mkdtemp()


def run(args, stdout=subprocess.PIPE):
    return subprocess.run([BIN] + args, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=60)


# What follows the host's clock between two runs.
LIVE = ("Bericht vom", "CMOS-Datum:", "CMOS-Uhrzeit:", "System-Datum:", "System-Zeit:", "Timer-Ticks:", "            COM1")


def masked(text):
    return [("(live)" if any(l in line for l in LIVE) else line) for line in text.split("\n")]


files = {}
for machine in ("xt", "freedos-emm"):
    path = os.path.join(tmp, machine + ".vks")
    with open(path, "wb") as out:
        p = run(["--capture", "--machine", machine, "/X"], stdout=out)
    check(machine + " capture exit code", p.returncode == 0, f"{p.returncode} {p.stderr!r}")
    check(machine + " capture stderr", p.stderr == b"", repr(p.stderr))
    data = open(path, "rb").read()
    check(machine + " capture head", data.startswith(b"VELKOR-Aufzeichnung 1\r\nVersion: 2.02\r\n"), data[:40])
    check(machine + " capture size", 0 < len(data) < 1440 * 1024, len(data))
    files[machine] = path
    live = run(["--report", "--machine", machine, "/X"])
    replay = run(["--report", "--machine", path, "/X"])
    check(machine + " replay exit code", replay.returncode == 0, f"{replay.returncode} {replay.stderr!r}")
    check(machine + " replay stderr", replay.stderr == b"", repr(replay.stderr))
    a, b = masked(live.stdout.decode()), masked(replay.stdout.decode())
    diff = [(x, y) for x, y in zip(a, b) if x != y]
    check(machine + " replayed report", a == b, diff[:3] or (len(a), len(b)))

# The terminal: the XT's clock starts at 1.1.1980 and runs on from there.
v = Velkor(BIN, args=["--machine", files["xt"]])
check("replay menu", v.wait_text("Dienstag, 1. Januar 1980"), "\n".join(v.rows()))
v.send(b"k")
check("replay page K", v.wait_text("3.30"), "\n".join(v.rows()))
v.close()

# Page O waits between its looks at the keyboard; the wait counts the
# replay's clock, set decades back, against the host's only once.
data = open(files["freedos-emm"], "rb").read()
at = data.index(b"Zeit: ") + 6
past = os.path.join(tmp, "past.vks")
open(past, "wb").write(data[:at] + b"1994-12-05 09:05:03" + data[at + 19:])
v = Velkor(BIN, args=["--machine", past])
check("replay from 1994 menu", v.wait_text("Montag, 5. Dezember 1994"), "\n".join(v.rows()))
v.send(b"o")
check("replay from 1994 page O waits and draws on", v.wait_text("Start:      \u25bc"), "\n".join(v.rows()))
v.close()

# Refused: one line on standard error, exit code 1, nothing on standard output.
good = open(files["xt"], "rb").read()
bad = {
    "empty": b"",
    "truncated": good[: len(good) // 2],
    "newer": good.replace(b"VELKOR-Aufzeichnung 1", b"VELKOR-Aufzeichnung 7", 1),
    "garbage": bytes(range(256)) * 64,
}
for name, data in bad.items():
    path = os.path.join(tmp, name + ".vks")
    open(path, "wb").write(data)
    for args in (["--report", "--machine", path], ["--machine", path]):
        p = run(args)
        err = p.stderr.decode("utf-8", "replace")
        label = name + " " + args[0]
        check(label + " exit code", p.returncode == 1, p.returncode)
        check(label + " one line", err.count("\n") == 1 and err.startswith("velkor: " + path + ": "), repr(err))
        check(label + " no output", p.stdout == b"", p.stdout[:80])
# A file that is not there, named as a file: its own line, not an unknown PC.
missing = os.path.join(tmp, "fehlt.vks")
p = run(["--machine", missing])
check("missing file", p.returncode == 1 and
      p.stderr.decode() == "velkor: " + missing + ": Datei nicht lesbar\n", f"{p.returncode} {p.stderr!r}")
p = run(["--machine", os.path.join(tmp, "newer.vks")])
check("newer names both", "Format 7 (VELKOR 2.02), dieses velkor liest nur Format 1" in p.stderr.decode(), p.stderr)

# A capture that cannot be written: one line, exit code 1.
with open("/dev/full", "wb") as full:
    p = run(["--capture", "--machine", "xt"], stdout=full)
check("capture to a full disk", p.returncode == 1 and
      p.stderr == "velkor: Aufzeichnung nicht geschrieben (Datenträger voll)\n".encode(), f"{p.returncode} {p.stderr!r}")

# To the terminal a capture is not written.
v = Velkor(BIN, args=["--capture"])
code = v.finish(10)
check("capture to a terminal refused", code == 1 and "umleiten" in v.raw.decode("utf-8", "replace"),
      f"{code} {v.raw[:200]!r}")
v.close()

check.exit()
