#!/usr/bin/env python3
"""Key to screen in tmux: the time from tmux typing a key into the pane of
build/velkor (TERM=xterm-256color) to the first output of the program
that tmux receives, read from a tmux control-mode client.

usage: tmux_key_latency.py [--rounds N]
Prints the median and the largest time for Escape (page A back to the
menu) and for other keys: a base key on page C, cursor keys and Home on
page G, a cursor key in the dump of page J.
"""
import argparse, os, select, subprocess, sys, time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "velkor")
SOCKET = f"velkor-bench-{os.getpid()}"


class Control:
    def __init__(self):
        tmux = ["tmux", "-L", SOCKET]
        subprocess.run(tmux + ["-f", "/dev/null", "new-session", "-d", "-s", "b", "-x", "80", "-y", "25",
                               f"env TERM=xterm-256color LANG=C.UTF-8 {BIN}"], check=True)
        subprocess.run(tmux + ["set-option", "-g", "window-size", "manual"], check=True)
        self.p = subprocess.Popen(tmux + ["-C", "attach-session", "-t", "b"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, bufsize=0)
        self.buf = b""
        self.settle(1.0)

    def lines(self, timeout):
        """Lines of the control client that arrive within timeout seconds."""
        end = time.monotonic() + timeout
        while True:
            while b"\n" in self.buf:
                line, self.buf = self.buf.split(b"\n", 1)
                yield line
            left = end - time.monotonic()
            if left <= 0:
                return
            r, _, _ = select.select([self.p.stdout], [], [], left)
            if not r:
                return
            chunk = os.read(self.p.stdout.fileno(), 65536)
            if not chunk:
                return
            self.buf += chunk

    def settle(self, quiet):
        """Reads until the pane has written nothing for `quiet` seconds."""
        while any(l.startswith(b"%output") for l in self.lines(quiet)):
            pass

    def key(self, name):
        """Milliseconds from sending the key to the pane's first output."""
        self.settle(0.25)
        t0 = time.monotonic()
        self.p.stdin.write(f"send-keys -t b {name}\n".encode())
        for line in self.lines(1.0):
            if line.startswith(b"%output"):
                return (time.monotonic() - t0) * 1000
        return None

    def close(self):
        self.p.stdin.write(b"kill-server\n")
        try:
            self.p.wait(2)
        except subprocess.TimeoutExpired:
            self.p.kill()
        subprocess.run(["tmux", "-L", SOCKET, "kill-server"], capture_output=True)


def figure(times):
    times = sorted(t for t in times if t is not None)
    if not times:
        return "-"
    return f"median {times[len(times) // 2]:5.1f} ms, largest {times[-1]:5.1f} ms"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=8)
    n = ap.parse_args().rounds
    c = Control()
    try:
        escape = []
        for _ in range(n):
            c.key("a")
            escape.append(c.key("Escape"))
        others = {"h/d on page C": [], "Left/Right on G": [], "Home/End on G": [], "Down/Up on J": []}
        # Each key is paired with its opposite, so that every press changes the screen.
        c.key("c")
        for i in range(n):
            others["h/d on page C"].append(c.key("h" if i % 2 == 0 else "d"))
        c.key("Escape")
        c.key("g")
        for i in range(n):
            others["Left/Right on G"].append(c.key("Left" if i % 2 == 0 else "Right"))
        for i in range(n):
            others["Home/End on G"].append(c.key("Home" if i % 2 == 0 else "End"))
        c.key("Escape")
        c.key("j")
        for i in range(n):
            others["Down/Up on J"].append(c.key("Down" if i % 2 == 0 else "Up"))
    finally:
        c.close()
    print(f"key to screen in tmux, TERM=xterm-256color, {n} presses each (goals: Escape within 25 ms, other keys within 5 ms)")
    print(f"  {'Escape':<16} {figure(escape)}")
    for name, t in others.items():
        print(f"  {name:<16} {figure(t)}")


if __name__ == "__main__":
    main()
