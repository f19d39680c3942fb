#!/usr/bin/env python3
"""A window too small for the PC screen: the message that asks for a larger
one is broken between words to the window's width, so that it stays whole
(and says how large), and the menu comes once the window is large enough."""
import fcntl, os, signal, struct, termios

from ptyterm import Velkor, Checks, binary_from_argv

BIN = binary_from_argv()
check = Checks()
MESSAGE = "VELKOR braucht ein Terminal mit mindestens 80 x 25 Zeichen. Bitte das Fenster vergrößern ..."


def message_rows(v):
    return [r.rstrip() for r in v.rows() if r.strip()]


# In a window narrower than a word the word is cut, and the next starts a row.
CUT = "VELKOR braucht ein Terminal mit mindeste 80 x 25 Zeichen. Bitte das Fenster vergröße ..."

for rows, cols, text in [(24, 80, MESSAGE), (20, 60, MESSAGE), (10, 40, MESSAGE), (12, 20, MESSAGE),
                         (30, 79, MESSAGE), (30, 8, CUT)]:
    v = Velkor(BIN, rows=rows, cols=cols)
    whole = v.wait(lambda: " ".join(message_rows(v)) == text, 3.0)
    check(f"{cols} x {rows}: the message broken between words", whole, message_rows(v))
    fcntl.ioctl(v.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    v.screen.resize(25, 80)
    os.kill(v.pid, signal.SIGWINCH)
    check(f"{cols} x {rows}: then 80 x 25: menu", v.wait_text("Hardware: Konfiguration"))
    v.send(b"\x1b")
    check(f"{cols} x {rows}: Escape ends with 0", v.finish() == 0, v.status)
    v.close()

check.exit()
