#!/usr/bin/env python3
"""Figures of the terminal build while a screen stands idle.

Starts build/velkor in a pseudo-terminal of 80 x 25, types the given keys,
lets the first screen settle, then measures for a while: the bytes the
front-end writes to the terminal per second and the CPU share of its
process (user + system time over wall time). Also the time from a key to
the first byte of the changed screen.

usage: terminal_idle.py [--seconds N] [--label TEXT] [KEYS ...]
KEYS are sent one after the other with a pause; 'ESC' sends Escape.
"""
import argparse, fcntl, os, pty, select, signal, struct, sys, termios, time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "velkor")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def drain(fd, seconds):
    """Reads for the given time; returns the byte count."""
    end = time.monotonic() + seconds
    total = 0
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return total
        r, _, _ = select.select([fd], [], [], left)
        if r:
            try:
                total += len(os.read(fd, 65536))
            except OSError:
                return total


def key_latency(fd, key):
    """Seconds from writing a key to the first output byte."""
    drain(fd, 0.3)
    t0 = time.monotonic()
    os.write(fd, key)
    r, _, _ = select.select([fd], [], [], 1.0)
    if not r:
        return None
    return time.monotonic() - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=5.0)
    ap.add_argument("--label", default="")
    ap.add_argument("--args", default="")
    ap.add_argument("--probe-key", default="d", help="key whose effect is timed")
    ap.add_argument("keys", nargs="*")
    a = ap.parse_args()

    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ.setdefault("LANG", "C.UTF-8")
        os.execv(BIN, [BIN] + a.args.split())
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    drain(fd, 1.0)
    for k in a.keys:
        os.write(fd, b"\x1b" if k == "ESC" else k.encode())
        drain(fd, 0.5)
    drain(fd, 1.0)
    c0, t0 = cpu_seconds(pid), time.monotonic()
    written = drain(fd, a.seconds)
    c1, t1 = cpu_seconds(pid), time.monotonic()
    probe = a.probe_key.encode().decode("unicode_escape").encode("latin-1")
    latency = key_latency(fd, probe)
    os.kill(pid, signal.SIGTERM)
    try:
        drain(fd, 0.5)
        os.waitpid(pid, 0)
    except ChildProcessError:
        pass
    share = 100.0 * (c1 - c0) / (t1 - t0)
    lat = "-" if latency is None else f"{latency * 1000:.1f} ms"
    print(f"{a.label or ' '.join(a.keys) or 'menu':<12} {written / (t1 - t0):8.1f} bytes/s  "
          f"CPU {share:5.2f} %  key to screen {lat}")


if __name__ == "__main__":
    main()
