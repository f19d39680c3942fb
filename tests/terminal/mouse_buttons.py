#!/usr/bin/env python3
"""The terminal's mouse buttons as the simulated mouse driver's, on page Q.

Mouse reports go in as an xterm sends them (SGR form: ESC [ < b ; x ; y M
for a press, m for a release); the rows of page Q must follow them. Each
step waits until the screen shows what it expects, or fails after a while.
"""
from ptyterm import Velkor, Checks, binary_from_argv

BIN = binary_from_argv()
check = Checks()
v = Velkor(BIN)


def read_until(done, limit=5.0):
    """What the program writes from now until done(output) holds; gives up
    after limit seconds."""
    mark = len(v.raw)
    v.wait(lambda: done(v.raw[mark:]), limit)
    return v.raw[mark:]


def pressed(out):
    return b"gedr\xc3\xbcckt" in out and b"nicht" not in out


out = read_until(lambda o: b"Maus" in o and b"1000h" in o)
check("mouse reports switched on", b"1000h" in out, repr(out[-200:]))
v.send(b"q")
out = read_until(lambda o: o.count(b"nicht gedr") >= 3)
check("page Q: no button held", out.count(b"nicht gedr") >= 3, repr(out[-300:]))

v.send(b"\x1b[<0;10;10M")  # left button pressed
out = read_until(pressed)
check("left pressed: one row shows it held", pressed(out) and out.count(b"gedr") == 1, repr(out[-300:]))
v.send(b"\x1b[<2;10;10M")  # right button pressed too
out = read_until(pressed)
check("right pressed too", pressed(out) and out.count(b"gedr") == 1, repr(out[-300:]))
v.send(b"\x1b[<0;10;10m")  # left released
out = read_until(lambda o: b"nicht gedr" in o)
check("left released: its row back", out.count(b"nicht gedr") == 1, repr(out[-300:]))
v.send(b"\x1b[<2;10;10m")
out = read_until(lambda o: b"nicht gedr" in o)
check("right released", out.count(b"nicht gedr") == 1, repr(out[-300:]))

v.send(b"\x1b")
read_until(lambda o: b"Hardware: Konfiguration" in o)
v.send(b"\x1b")
out = read_until(lambda o: b"?1049l" in o)
check("mouse reports switched off at the end", b"1000l" in out, repr(out[-300:]))
check("Escape ends with 0", v.finish() == 0, v.status)
v.close()
check.exit()
