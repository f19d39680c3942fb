#!/usr/bin/env python3
"""A window resized while the program runs, in tmux: after Escape the
shell's screen comes back without rows of the program's pages (tmux keeps
rows of the alternate screen that are not blank when it gives the shell's
screen back at another size; blank in the program's black are not blank).
"""
import os, subprocess, time

from ptyterm import Checks, binary_from_argv

BIN = os.path.abspath(binary_from_argv())
check = Checks()
SOCKET = f"velkor-resize-{os.getpid()}"
PROGRAM_TEXTS = ("Hardware", "VELKOR", "Tastatur", "═", "S P E I C H E R")


def tmux(*args):
    return subprocess.run(["tmux", "-L", SOCKET] + list(args), capture_output=True, text=True).stdout


def pane(*flags):
    return tmux("capture-pane", "-p", *flags, "-t", "t").split("\n")


def wait_pane(cond, limit=5.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if cond(pane()):
            return True
        time.sleep(0.05)
    return cond(pane())


def has(text):
    return lambda rows: any(text in r for r in rows)


# (what is open, the sizes the window takes one after the other)
CASES = [
    ("menu", "", [(100, 30)]),
    ("page J", "j", [(120, 40)]),
    ("menu, too small and back", "", [(60, 20), (80, 25), (90, 28)]),
]

for n, (name, key, sizes) in enumerate(CASES):
    tmux("kill-server")
    SOCKET = f"velkor-resize-{os.getpid()}-{n}"
    tmux("new-session", "-d", "-s", "t", "-x", "80", "-y", "25",
         f"env TERM=tmux-256color LANG=C.UTF-8 {BIN}; echo EXIT:$?; sleep 30")
    check(f"{name}: menu", wait_pane(has("Hardware: Konfiguration")), pane())
    if key:
        tmux("send-keys", "-t", "t", key)
        check(f"{name}: page open", wait_pane(has("S P E I C H E R")), pane())
    for cols, rows in sizes:
        tmux("resize-window", "-t", "t", "-x", str(cols), "-y", str(rows))
        time.sleep(0.5)
    tmux("send-keys", "-t", "t", "Escape")
    if key:
        wait_pane(has("Hardware: Konfiguration"))
        tmux("send-keys", "-t", "t", "Escape")
    check(f"{name}: Escape ends with 0", wait_pane(has("EXIT:0")), pane())
    after = pane()
    check(f"{name}: the shell's screen without the program's rows", after[0].startswith("EXIT:0")
          and not any(t in r for r in after for t in PROGRAM_TEXTS), [r for r in after if r.strip()][:6])
tmux("kill-server")

check.exit()
