#!/usr/bin/env python3
"""A window resized while the program runs, in tmux: after Escape the
shell's screen comes back without rows of the program's pages (tmux keeps
rows of the alternate screen that are not blank when it gives the shell's
screen back at another size; blank in the program's black are not blank).
"""
import os, time

from ptyterm import Tmux, has, Checks, binary_from_argv

BIN = os.path.abspath(binary_from_argv())
check = Checks()
tmux = Tmux("resize")
pane, wait_pane = tmux.pane, tmux.wait_pane
PROGRAM_TEXTS = ("Hardware", "VELKOR", "Tastatur", "═", "S P E I C H E R")


# (what is open, the sizes the window takes one after the other)
CASES = [
    ("menu", "", [(100, 30)]),
    ("page J", "j", [(120, 40)]),
    ("menu, too small and back", "", [(60, 20), (80, 25), (90, 28)]),
]

for n, (name, key, sizes) in enumerate(CASES):
    tmux.new_server()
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
