#!/usr/bin/env python3
"""The terminal build in tmux under the usual TERM settings (Home on page G
moves the bit cursor, Ctrl+Left works in a field on page P, Escape, Escape
ends with 0); without a terminal, or with one that cannot place the cursor,
a message and exit code 1 at once; in a locale that is not UTF-8, the
screen drawn with the terminal's line-drawing set on the exact grid.
"""
import os, pty, subprocess, sys, termios, time

from ptyterm import Tmux, has, Velkor, Checks, binary_from_argv

BIN = os.path.abspath(binary_from_argv())
check = Checks()
tmux = Tmux("test")
pane, wait_pane = tmux.pane, tmux.wait_pane


def marker_column(rows):
    """The column of page G's bit cursor (the arrowhead above the bits)."""
    for r in rows:
        if "▼" in r:
            return r.index("▼")
    return None


def first_bit_column(rows):
    for i, r in enumerate(rows):
        if "▼" in r and i + 1 < len(rows):
            below = rows[i + 1]
            return next((c for c, ch in enumerate(below) if ch in "01"), None)
    return None


for n, term in enumerate(["xterm-256color", "screen-256color", "tmux-256color", "linux", "vt220"]):
    tmux.new_server()
    tmux("new-session", "-d", "-s", "t", "-x", "80", "-y", "25",
         f"env TERM={term} LANG=C.UTF-8 {BIN}; echo EXIT:$?; sleep 30")
    check(f"{term}: menu", wait_pane(has("Hardware: Konfiguration")), pane())
    tmux("send-keys", "-t", "t", "g")
    check(f"{term}: page G", wait_pane(has("P A R A L L E L")), pane())
    before = marker_column(pane())
    tmux("send-keys", "-t", "t", "Home")
    moved = wait_pane(lambda rows: marker_column(rows) is not None and marker_column(rows) != before)
    rows = pane()
    check(f"{term}: Home on page G moves the bit cursor to bit 7",
          moved and marker_column(rows) == first_bit_column(rows), (before, marker_column(rows)))
    tmux("send-keys", "-t", "t", "Escape")
    check(f"{term}: Escape back to the menu", wait_pane(has("Hardware: Konfiguration")))
    tmux("send-keys", "-t", "t", "p")
    check(f"{term}: page P", wait_pane(has("Flags:")))
    tmux("send-keys", "-t", "t", "Enter", "1", "2", "C-Left", "9", "Enter")
    check(f"{term}: Ctrl+Left in a field: 000092d", wait_pane(lambda rows: any("AL:" in r and "000092d" in r for r in rows)),
          [r for r in pane() if "AL:" in r])
    tmux("send-keys", "-t", "t", "Escape")
    wait_pane(has("Hardware: Konfiguration"))
    tmux("send-keys", "-t", "t", "Escape")
    check(f"{term}: Escape, Escape ends with 0", wait_pane(has("EXIT:0")), pane())
tmux("kill-server")

# Started in a window too small, then made large enough: after Escape,
# Escape the shell's screen holds no row of the program's.
tmux.new_server()
tmux("new-session", "-d", "-s", "t", "-x", "50", "-y", "12", f"env LANG=C.UTF-8 {BIN}; echo EXIT:$?; sleep 30")
check("50 x 12: the message", wait_pane(has("vergr")), pane())
tmux("resize-window", "-t", "t", "-x", "80", "-y", "25")
check("then 80 x 25: menu", wait_pane(has("Hardware: Konfiguration")), pane())
tmux("send-keys", "-t", "t", "Escape")
check("then 80 x 25: Escape ends with 0", wait_pane(has("EXIT:0")), pane())
rows = pane()
check("then 80 x 25: the shell's screen holds only the exit line", [r for r in rows if r.strip()] == ["EXIT:0"], rows)


# No terminal: a message on standard error, exit code 1, at once; the
# terminal (standard input here) keeps its modes and gets no byte.
def no_terminal(name, stdin, stdout_is_pipe=True, env_term="xterm-256color", master=None):
    env = dict(os.environ, TERM=env_term, LANG="C.UTF-8")
    t0 = time.monotonic()
    p = subprocess.run([BIN], stdin=stdin, stdout=subprocess.PIPE if stdout_is_pipe else stdin,
                       stderr=subprocess.PIPE, env=env, timeout=5)
    took = time.monotonic() - t0
    err = p.stderr.decode("utf-8", "replace")
    check(f"{name}: exit code 1", p.returncode == 1, p.returncode)
    check(f"{name}: within a second", took < 1.0, took)
    check(f"{name}: one line on standard error", err.count("\n") == 1 and err.startswith("velkor: ") and len(err) <= 81, err)
    return err, p.stdout


err, out = no_terminal("velkor < /dev/null", subprocess.DEVNULL)
check("velkor < /dev/null: says why", "kein Terminal" in err, err)
master, slave = pty.openpty()
modes = termios.tcgetattr(slave)
err, out = no_terminal("velkor | cat", slave)
check("velkor | cat: says why", "kein Terminal" in err, err)
check("velkor | cat: nothing on standard output", out == b"", out[:100])
check("velkor | cat: terminal modes untouched", termios.tcgetattr(slave) == modes)
os.set_blocking(master, False)
try:
    written = os.read(master, 4096)
except BlockingIOError:
    written = b""
check("velkor | cat: nothing written to the terminal", written == b"", written[:100])
for term, words in [("dumb", "kann den Cursor nicht setzen"), ("no-such-terminal", "unbekannt")]:
    err, out = no_terminal(f"TERM={term}", slave, stdout_is_pipe=False, env_term=term)
    check(f"TERM={term}: says why", words in err, err)
os.close(master)
os.close(slave)
p = subprocess.run([BIN, "--help"], stdin=subprocess.DEVNULL, capture_output=True, timeout=5)
check("--help needs no terminal", p.returncode == 0 and b"Aufruf" in p.stdout, p.returncode)

# LANG=C: the frames in the terminal's line-drawing set, stand-ins of one
# column for the rest, nothing but 7-bit bytes, the 80 x 25 grid exact
# (page J's character column included).
v = Velkor(BIN, lang="C")
check("LANG=C: menu", v.wait_text("Konfiguration"))
rows = v.rows()
check("LANG=C: title frame in line drawing", rows[0] == "┌" + "─" * 78 + "┐" and rows[2] == "└" + "─" * 78 + "┘",
      rows[0:3])
check("LANG=C: umlauts stood in", any("Betriebssystem" in r for r in rows) and not any("\ufffd" in r for r in rows))
v.send(b"j")
check("LANG=C: page J", v.wait_text("S P E I C H E R"))
v.pump(0.3)
rows = v.rows()
dump = [r for r in rows if r[2:3] == "│" and r[3:7].strip() and r[7:9] == " │"]
check("LANG=C: 16 dump rows", len(dump) == 16, rows)
check("LANG=C: dump rows keep the grid", all(len(r) == 80 and [i for i, c in enumerate(r) if c == "│"] == [2, 8, 59, 77] for r in dump),
      dump[:3])
check("LANG=C: only 7-bit bytes written", all(b < 0x80 for b in v.raw), [hex(b) for b in v.raw if b >= 0x80][:10])
v.send(b"\x1b")
v.wait_text("Hardware: Konfiguration")
v.send(b"\x1b")
check("LANG=C: Escape, Escape ends with 0", v.finish() == 0)
v.close()

tmux("kill-server")
check.exit()
