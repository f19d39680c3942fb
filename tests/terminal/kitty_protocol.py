#!/usr/bin/env python3
"""The kitty keyboard protocol: the query at the start and the answer,
presses and releases of Shift, Ctrl and Alt, left and right, and of the
lock keys as page N shows them while they are held; key events as the key
words page O shows; the protocol switched off again on every way out.
"""
import os, signal, time

from ptyterm import (Velkor, Checks, binary_from_argv, buffer_state, flag_bytes, type_and_read, ALT_SAVE, ALT_SET,
                     ALT_BACK)

BIN = binary_from_argv()
check = Checks()
PUSH, POP = b"\x1b[>31u", b"\x1b[<u"
NUM = 128  # the Num Lock bit of the modifiers; every event below reports it on


def event(code, mods=0, kind=1, final="u", text=None):
    m = f"{1 + mods + NUM}" + ("" if kind == 1 else f":{kind}")
    body = f"{code};{m}" + ("" if text is None else f";{text}")
    return f"\x1b[{body}{final}".encode()


# A terminal that does not know the protocol: answered by the device
# attributes at once, so the start is not delayed, and nothing switched.
v = Velkor(BIN, kitty=False)
t0 = time.monotonic()
check("without the protocol: menu", v.wait_text("Konfiguration"))
check("without the protocol: queried", b"\x1b[?u\x1b[c" in v.raw, v.raw[:200])
check("without the protocol: nothing switched on", PUSH not in v.protocol, v.protocol)
v.send(b"\x1b")
check("without the protocol: Escape ends with 0", v.finish() == 0)
v.close()

v = Velkor(BIN, kitty=True)
check("menu", v.wait_text("Konfiguration"))
check("query answered: reporting switched on", v.wait(lambda: PUSH in v.protocol, 2.0), v.protocol)
check("Escape-prefixed Alt saved and asked for", v.alt_modes == [ALT_SAVE, ALT_SET], v.alt_modes)
v.send(b"n")
check("page N shown", v.wait_text("Tastatur-Statusbyte"))

# Shift, Ctrl, Alt: left and right; bytes 0417h, 0418h, 0496h while held.
SHIFTS = [
    (57441, 1, "Shift:", "links", [0x22, 0x00, 0x10]),
    (57447, 1, "Shift:", "rechts", [0x21, 0x00, 0x10]),
    (57442, 4, "Controll:", "links", [0x24, 0x01, 0x10]),
    (57448, 4, "Controll:", "rechts", [0x24, 0x00, 0x14]),
    (57443, 2, "Alternate:", "links", [0x28, 0x02, 0x10]),
    (57449, 2, "Alternate:", "rechts", [0x28, 0x00, 0x18]),
]
resting = [0x20, 0x00, 0x10]
check("page N: nothing held", v.wait(lambda: flag_bytes(v) == resting, 2.0), flag_bytes(v))
for code, bit, row, side, held in SHIFTS:
    v.send(event(code, bit))
    ok = v.wait(lambda: flag_bytes(v) == held, 2.0)
    label = v.row_with(row) or ""
    other = "rechts" if side == "links" else "links"
    check(f"{row} {side} pressed: flag bytes", ok, flag_bytes(v))
    check(f"{row} {side} pressed: row shows it", side in label and other not in label and "gedrückt" in label
          and "nicht gedrückt" not in label, label)
    v.send(event(code, bit, 2))  # a repeat changes nothing
    v.send(event(code, 0, 3))
    check(f"{row} {side} released", v.wait(lambda: flag_bytes(v) == resting, 2.0), flag_bytes(v))

# SysReq: Alt with Print Screen, held in 0418h bit 2 (the Alt bits with it).
v.send(event(57443, 2) + event(57361, 2))
check("SysReq held", v.wait(lambda: flag_bytes(v) == [0x28, 0x06, 0x10], 2.0), flag_bytes(v))
check("SysReq row", "nicht" not in (v.row_with("Sys-Request:") or "nicht"), v.row_with("Sys-Request:"))
v.send(event(57443, 0, 3) + event(57361, 0, 3))
check("SysReq released after Alt", v.wait(lambda: flag_bytes(v) == resting, 2.0), flag_bytes(v))

v.send(event(57441, 1) + event(57447, 1))
v.wait(lambda: flag_bytes(v) == [0x23, 0x00, 0x10], 2.0)
label = v.row_with("Shift:") or ""
check("both Shift keys held", "links" in label and "rechts" in label, label)
# The window lost the focus and with it both releases: the next key
# without Shift lets them go.
v.send(event(97, 0, 1, "u", 97))
check("a key without Shift releases a held Shift", v.wait(lambda: flag_bytes(v) == resting, 2.0), flag_bytes(v))

# Lock keys: Caps Lock and Num Lock as every event reports them, Scroll
# Lock by its key.
v.send(event(57358, 64))
check("Caps Lock held: on, and held in 0418h", v.wait(lambda: flag_bytes(v)[:2] == [0x60, 0x40], 2.0), flag_bytes(v))
v.send(event(57358, 64, 3))
check("Caps Lock released: still on", v.wait(lambda: flag_bytes(v)[:2] == [0x60, 0x00], 2.0), flag_bytes(v))
check("Caps Lock row", "aktiv" in (v.row_with("Caps-Lock:") or "") and "nicht" not in v.row_with("Caps-Lock:"))
v.send(event(57358, 64) + event(57358, 0, 3))
check("Caps Lock off", v.wait(lambda: flag_bytes(v)[0] == 0x20, 2.0), flag_bytes(v))
v.send(b"\x1b[57360;1u\x1b[57360;1:3u")  # Num Lock switched off: the modifiers say so
check("Num Lock off", v.wait(lambda: flag_bytes(v)[0] == 0x00, 2.0), flag_bytes(v))
v.send(event(57360) + event(57360, 0, 3))
check("Num Lock on", v.wait(lambda: flag_bytes(v)[0] == 0x20, 2.0), flag_bytes(v))
v.send(event(57359) + event(57359, 0, 2))
check("Scroll Lock held, repeated: on once, held in 0418h", v.wait(lambda: flag_bytes(v)[:2] == [0x30, 0x10], 2.0),
      flag_bytes(v))
v.send(event(57359, 0, 3))
check("Scroll Lock released: still on", v.wait(lambda: flag_bytes(v)[:2] == [0x30, 0x00], 2.0), flag_bytes(v))
v.send(event(57359) + event(57359, 0, 3))
check("Scroll Lock off", v.wait(lambda: flag_bytes(v)[0] == 0x20, 2.0), flag_bytes(v))

# The state the events report can run behind the lock keys (kitty under
# X11: Caps Lock goes off on the key's release): once the lock keys have
# come as events, their presses switch the locks, whatever the bits say.
LAGGING = [
    ("Caps Lock pressed, reported off", event(57358), 0x60),
    ("Caps Lock released, reported on", event(57358, 64, 3), 0x60),
    ("a key, reported Caps on", event(97, 64, 3, "u"), 0x60),
    ("Caps Lock pressed, reported on", event(57358, 64), 0x20),
    ("Caps Lock released, reported off", event(57358, 0, 3), 0x20),
    ("a key, reported Caps on", event(97, 64, 3, "u"), 0x20),
    ("Num Lock pressed, reported on", event(57360), 0x00),
    ("Num Lock released, reported off", f"\x1b[57360;1:3u".encode(), 0x00),
    ("a key, reported Num on", event(97, 0, 3, "u"), 0x00),
    ("Num Lock pressed, reported off", b"\x1b[57360;1u", 0x20),
    ("Num Lock released, reported off", b"\x1b[57360;1:3u", 0x20),
]
for name, data, byte in LAGGING:
    v.send(data)
    check(f"lagging lock bits: {name}: 0417h {byte:02X}h",
          v.wait(lambda: flag_bytes(v)[0] == byte, 2.0) and (v.pump(0.1) or flag_bytes(v)[0] == byte), flag_bytes(v))

# Insert: held in 0418h bit 7 while down; its key switches the Insert state.
v.send(event(2, 0, 1, "~"))
check("Insert held: 0418h bit 7, Insert on", v.wait(lambda: flag_bytes(v)[:2] == [0xA0, 0x80], 2.0), flag_bytes(v))
v.send(event(2, 0, 3, "~"))
check("Insert released", v.wait(lambda: flag_bytes(v)[:2] == [0xA0, 0x00], 2.0), flag_bytes(v))
v.send(event(2, 0, 1, "~") + event(2, 0, 3, "~"))
check("Insert again: off", v.wait(lambda: flag_bytes(v)[:2] == [0x20, 0x00], 2.0), flag_bytes(v))

# Key events as key words on page O.
v.send(event(27) + event(27, 0, 3))
check("Escape as a key event leaves page N", v.wait_text("Hardware: Konfiguration"))
v.send(b"o")
check("page O shown", v.wait_text("Tastencode"))
X = event(120, 0, 1, "u", 120)  # 'x', 2D78h
EVENTS = [
    ("a", event(97, 0, 1, "u", 97), 0x1E61),
    ("Shift+a", f"\x1b[97:65;{2 + NUM};65u".encode(), 0x1E41),
    ("Shift+a without text", f"\x1b[97;{2 + NUM}u".encode(), 0x1E41),
    ("Alt+a", event(97, 2), 0x1E00),
    ("Ctrl+a", event(97, 4), 0x1E01),
    ("ä", event(228, 0, 1, "u", 228), 0x0084),
    ("ß", event(223, 0, 1, "u", 223), 0x00E1),
    ("Enter", event(13), 0x1C0D),
    ("Ctrl+Enter", event(13, 4), 0x1C0A),
    ("Tab", event(9), 0x0F09),
    ("Shift+Tab", event(9, 1), 0x0F00),
    ("Backspace", event(127), 0x0E08),
    ("Shift+F1: the real key", event(1, 1, 1, "P"), 0x5400),
    ("Alt+F1", event(1, 2, 1, "P"), 0x6800),
    ("F3", event(13, 0, 1, "~"), 0x3D00),
    ("F12", event(24, 0, 1, "~"), 0x8600),
    ("Insert", event(2, 0, 1, "~"), 0x5200),
    ("Ctrl+left, repeated", event(1, 4, 2, "D"), 0x7300),
    ("keypad 0 with Num Lock", event(57399, 0, 1, "u", 48), 0x5230),
    ("keypad / with Num Lock", event(57410, 0, 1, "u", 47), 0x352F),
    ("keypad home", event(57423), 0x4700),
]
for name, data, word in EVENTS:
    got = type_and_read(v, data, 1)
    check(f"kitty: {name} gives {word:04X}h", got == [word], got and [hex(w) for w in got])
NOTHING = [
    ("release of a", event(97, 0, 3, "u")),
    ("release of F1", event(1, 0, 3, "P")),
    ("Shift pressed", event(57441, 1)),
    ("Shift released", event(57441, 0, 3)),
    ("Super", event(57444, 8)),
    ("F13", event(57376)),
]
for name, data in NOTHING:
    got = type_and_read(v, data + X, 1)
    check(f"kitty: {name} gives nothing", got == [0x2D78], got and [hex(w) for w in got])

# Under the protocol the Escape key is a sequence of its own: an Escape byte
# is always the start of one, even when the rest comes in a later read.
for name, parts, word in [("a, its Escape byte apart", [b"\x1b", b"[97;129;97u"], 0x1E61),
                          ("F5, cut after CSI", [b"\x1b[", b"15;129~"], 0x3F00),
                          ("Escape, its Escape byte apart", [b"\x1b", b"[27;129u", X], None)]:
    got = type_and_read(v, parts, 1 if word else 2)
    check(f"kitty: {name} gives {word and f'{word:04X}h' or 'Escape'}",
          got == [word] if word else v.row_with("Hardware: Konfiguration") is not None,
          got and [hex(w) for w in got])

check("Escape leaves page O", v.wait_text("Hardware: Konfiguration"))
v.send(event(27))
check("Escape, Escape: exit code 0", v.finish() == 0)
check("Escape: reporting switched off again", v.protocol[-1:] == [POP], v.protocol)
check("Escape: Alt modes given back after", v.alt_modes[-1:] == [ALT_BACK] and v.raw.rfind(ALT_BACK) > v.raw.rfind(POP),
      v.alt_modes)
v.close()

# The locks start from the state the first events report.
v = Velkor(BIN, kitty=True)
v.wait_text("Konfiguration")
v.wait(lambda: PUSH in v.protocol, 2.0)
v.send(f"\x1b[110;{1 + 64}u".encode())  # n, with Caps Lock on and Num Lock off
check("first event: Caps Lock on, Num Lock off from its bits", v.wait(lambda: flag_bytes(v)[0] == 0x40, 2.0),
      flag_bytes(v))
v.send(b"\x1b[57358;65u\x1b[57358;1:3u")
check("then Caps Lock's press switches it off", v.wait(lambda: flag_bytes(v)[0] == 0x00, 2.0), flag_bytes(v))
v.close()

# Num Lock reported off from the first event on, so the PC's is off too: the
# keypad's digits and point that come without text are the keys beside them,
# as on the PC's keypad, its 5 nothing; Shift gives the digit; the operators
# do not depend on Num Lock.
v = Velkor(BIN, kitty=True)
v.wait_text("Konfiguration")
v.wait(lambda: PUSH in v.protocol, 2.0)
v.send(b"\x1b[111;1u")  # o
check("Num Lock off: page O shown", v.wait_text("Tastencode"))
X_OFF = b"\x1b[120;1;120u"
KEYPAD_OFF = [
    ("keypad 8", b"\x1b[57407;1u", [0x4800]),
    ("keypad 0", b"\x1b[57399;1u", [0x5200]),
    ("keypad 1", b"\x1b[57400;1u", [0x4F00]),
    ("keypad 3, repeated", b"\x1b[57402;1:2u", [0x5100]),
    ("keypad 4", b"\x1b[57403;1u", [0x4B00]),
    ("keypad 7", b"\x1b[57406;1u", [0x4700]),
    ("keypad .", b"\x1b[57409;1u", [0x5300]),
    ("keypad 5", b"\x1b[57404;1u", []),
    ("Shift+keypad 8", b"\x1b[57407;2u", [0x4838]),
    ("keypad /", b"\x1b[57410;1u", [0x352F]),
    ("keypad -", b"\x1b[57412;1u", [0x4A2D]),
]
for name, data, words in KEYPAD_OFF:
    got = type_and_read(v, data + X_OFF, len(words) + 1)
    check(f"Num Lock off, no text: {name} gives {[f'{w:04X}h' for w in words]}", got == words + [0x2D78],
          got and [hex(w) for w in got])
v.send(b"\x1b[27;1u")
v.close()

for name, action, code in [("SIGTERM", lambda v: os.kill(v.pid, signal.SIGTERM), 255),
                           ("Ctrl-C", lambda v: v.send(event(99, 4)), 255),
                           ("SIGSEGV", lambda v: os.kill(v.pid, signal.SIGSEGV), 11)]:
    v = Velkor(BIN, kitty=True)
    v.wait_text("Konfiguration")
    v.wait(lambda: PUSH in v.protocol, 2.0)
    action(v)
    check(f"{name}: exit code {code}", v.finish() == code, v.status)
    check(f"{name}: reporting switched off again", v.protocol[-1:] == [POP], v.protocol)
    check(f"{name}: Alt modes given back", v.alt_modes[-1:] == [ALT_BACK], v.alt_modes)
    v.close()

# Too small a window: the message, and Ctrl-C as a key event still ends it.
v = Velkor(BIN, kitty=True, rows=20, cols=60)
check("small window: message", v.wait_text("mindestens 80 x 25"))
v.wait(lambda: PUSH in v.protocol, 2.0)
v.send(event(99, 4))
check("small window: Ctrl-C ends with 255", v.finish() == 255, v.status)
check("small window: reporting switched off again", v.protocol[-1:] == [POP], v.protocol)
v.close()

check.exit()
