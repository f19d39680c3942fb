#!/usr/bin/env python3
"""The terminal's mouse buttons as the simulated mouse driver's, on page Q.

Mouse reports go in as an xterm sends them (SGR form: ESC [ < b ; x ; y M
for a press, m for a release); the rows of page Q must follow them. Each
step waits until the screen shows what it expects, or fails after a while.
"""
import fcntl, os, pty, select, struct, sys, termios, time

BIN = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "velkor")
failures = []


def check(name, cond, detail=""):
    print(("ok   " if cond else "FAIL ") + name + ("" if cond else "  " + detail))
    if not cond:
        failures.append(name)


def read_until(fd, done, limit=5.0):
    """Output until done(output) holds; gives up after limit seconds."""
    out = b""
    end = time.monotonic() + limit
    while not done(out) and time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                out += os.read(fd, 65536)
            except OSError:
                break
    return out


def pressed(out):
    return b"gedr\xc3\xbcckt" in out and b"nicht" not in out


pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm-256color"
    os.environ["LANG"] = "C.UTF-8"
    os.execv(BIN, [BIN])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

out = read_until(fd, lambda o: b"Maus" in o and b"1000h" in o)
check("mouse reports switched on", b"1000h" in out, repr(out[-200:]))
os.write(fd, b"q")
out = read_until(fd, lambda o: o.count(b"nicht gedr") >= 3)
check("page Q: no button held", out.count(b"nicht gedr") >= 3, repr(out[-300:]))

os.write(fd, b"\x1b[<0;10;10M")  # left button pressed
out = read_until(fd, pressed)
check("left pressed: one row shows it held", pressed(out) and out.count(b"gedr") == 1, repr(out[-300:]))
os.write(fd, b"\x1b[<2;10;10M")  # right button pressed too
out = read_until(fd, pressed)
check("right pressed too", pressed(out) and out.count(b"gedr") == 1, repr(out[-300:]))
os.write(fd, b"\x1b[<0;10;10m")  # left released
out = read_until(fd, lambda o: b"nicht gedr" in o)
check("left released: its row back", out.count(b"nicht gedr") == 1, repr(out[-300:]))
os.write(fd, b"\x1b[<2;10;10m")
out = read_until(fd, lambda o: b"nicht gedr" in o)
check("right released", out.count(b"nicht gedr") == 1, repr(out[-300:]))

os.write(fd, b"\x1b")
read_until(fd, lambda o: b"Hardware: Konfiguration" in o)
os.write(fd, b"\x1b")
out = read_until(fd, lambda o: b"?1049l" in o)
check("mouse reports switched off at the end", b"1000l" in out, repr(out[-300:]))
try:
    _, status = os.waitpid(pid, 0)
    check("Escape ends with 0", os.waitstatus_to_exitcode(status) == 0)
except ChildProcessError:
    pass
sys.exit(1 if failures else 0)
