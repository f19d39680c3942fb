#!/usr/bin/env python3
"""The bytes terminals send for each key, and the PC key word that reaches
the BIOS buffer, read from page O's rows of the buffer's entries; unknown
sequences deliver nothing. Then the Shift+F latches on page N, Alt with
letters in the menu, and pastes that are longer than the BIOS buffer.
"""
import os

from ptyterm import Velkor, Checks, binary_from_argv, buffer_state, flag_bytes, type_and_read

BIN = binary_from_argv()
check = Checks()

X = 0x2D78  # the marker key 'x' that follows every sequence expected to give nothing

# (terminal family, key, bytes, key word or None for nothing)
KEYS = [
    ("xterm", "up (SS3)", b"\x1bOA", 0x4800), ("xterm", "up (CSI)", b"\x1b[A", 0x4800),
    ("xterm", "down", b"\x1bOB", 0x5000), ("xterm", "right", b"\x1bOC", 0x4D00),
    ("xterm", "left", b"\x1bOD", 0x4B00), ("xterm", "home", b"\x1bOH", 0x4700),
    ("xterm", "home (CSI)", b"\x1b[H", 0x4700), ("xterm", "end", b"\x1bOF", 0x4F00),
    ("xterm", "insert", b"\x1b[2~", 0x5200), ("xterm", "delete", b"\x1b[3~", 0x5300),
    ("xterm", "page up", b"\x1b[5~", 0x4900), ("xterm", "page down", b"\x1b[6~", 0x5100),
    ("xterm", "F1", b"\x1bOP", 0x3B00), ("xterm", "F2", b"\x1bOQ", 0x3C00),
    ("xterm", "F3", b"\x1bOR", 0x3D00), ("xterm", "F4", b"\x1bOS", 0x3E00),
    ("xterm", "F5", b"\x1b[15~", 0x3F00), ("xterm", "F6", b"\x1b[17~", 0x4000),
    ("xterm", "F7", b"\x1b[18~", 0x4100), ("xterm", "F8", b"\x1b[19~", 0x4200),
    ("xterm", "F9", b"\x1b[20~", 0x4300), ("xterm", "F10", b"\x1b[21~", 0x4400),
    ("xterm", "F11", b"\x1b[23~", 0x8500), ("xterm", "F12", b"\x1b[24~", 0x8600),
    ("xterm", "Shift+up", b"\x1b[1;2A", 0x4800), ("xterm", "Ctrl+up", b"\x1b[1;5A", 0x8D00),
    ("xterm", "Ctrl+left", b"\x1b[1;5D", 0x7300), ("xterm", "Ctrl+right", b"\x1b[1;5C", 0x7400),
    ("xterm", "Ctrl+home", b"\x1b[1;5H", 0x7700), ("xterm", "Ctrl+end", b"\x1b[1;5F", 0x7500),
    ("xterm", "Alt+up", b"\x1b[1;3A", 0x9800), ("xterm", "Alt+delete", b"\x1b[3;3~", 0xA300),
    ("xterm", "Ctrl+insert", b"\x1b[2;5~", 0x9200), ("xterm", "Ctrl+page up", b"\x1b[5;5~", 0x8400),
    ("xterm", "Ctrl+page down", b"\x1b[6;5~", 0x7600), ("xterm", "Ctrl+F1", b"\x1b[1;5P", 0x5E00),
    ("xterm", "Alt+F1", b"\x1b[1;3P", 0x6800), ("xterm", "Ctrl+Alt+F1", b"\x1b[1;7P", 0x6800),
    ("xterm", "Alt+F10", b"\x1b[21;3~", 0x7100), ("xterm", "Shift+F11", b"\x1b[23;2~", 0x8700),
    ("xterm", "Shift+F12", b"\x1b[24;2~", 0x8800), ("xterm", "Ctrl+F12", b"\x1b[24;5~", 0x8A00),
    ("xterm", "Alt+F12", b"\x1b[24;3~", 0x8C00), ("xterm", "Shift+Tab", b"\x1b[Z", 0x0F00),
    ("xterm", "Ctrl+a (modifyOtherKeys)", b"\x1b[27;5;97~", 0x1E01),
    ("xterm", "Alt+a", b"\x1ba", 0x1E00), ("xterm", "Alt+A", b"\x1bA", 0x1E00),
    ("xterm", "Alt+z", b"\x1bz", 0x2C00), ("xterm", "Alt+1", b"\x1b1", 0x7800),
    ("xterm", "Alt+0", b"\x1b0", 0x8100), ("xterm", "Alt+Enter", b"\x1b\r", 0x1C00),
    ("any", "Enter", b"\r", 0x1C0D), ("any", "Tab", b"\t", 0x0F09),
    ("any", "Ctrl+J", b"\n", 0x240A),
    ("any", "Backspace", b"\x7f", 0x0E08), ("any", "Ctrl+A", b"\x01", 0x1E01),
    ("any", "a", b"a", 0x1E61), ("any", "A", b"A", 0x1E41),
    ("any", "ä", "ä".encode(), 0x0084), ("any", "ö", "ö".encode(), 0x0094),
    ("any", "ü", "ü".encode(), 0x0081), ("any", "ß", "ß".encode(), 0x00E1),
    ("any", "Ä", "Ä".encode(), 0x008E),
    ("any", "á (no Alt+a)", "á".encode(), 0x00A0),
    ("rxvt", "home", b"\x1b[7~", 0x4700), ("rxvt", "end", b"\x1b[8~", 0x4F00),
    ("rxvt", "F1", b"\x1b[11~", 0x3B00), ("rxvt", "F3", b"\x1b[13~", 0x3D00),
    ("rxvt", "Shift+up", b"\x1b[a", 0x4800), ("rxvt", "Ctrl+left", b"\x1bOd", 0x7300),
    ("rxvt", "Ctrl+right", b"\x1bOc", 0x7400), ("rxvt", "Ctrl+insert", b"\x1b[2^", 0x9200),
    ("rxvt", "Ctrl+F1", b"\x1b[11^", 0x5E00), ("rxvt", "Shift+F11", b"\x1b[23$", 0x8700),
    ("rxvt", "Alt+up", b"\x1b\x1b[A", 0x9800), ("rxvt", "Ctrl+page up", b"\x1b[5^", 0x8400),
    ("linux", "F1", b"\x1b[[A", 0x3B00), ("linux", "F5", b"\x1b[[E", 0x3F00),
    ("linux, screen, tmux", "home", b"\x1b[1~", 0x4700), ("linux, screen, tmux", "end", b"\x1b[4~", 0x4F00),
    ("vt220", "keypad 5 (application)", b"\x1bOu", 0x4C35),
    ("vt220", "keypad Enter (application)", b"\x1bOM", 0x1C0D), ("vt220", "keypad * (application)", b"\x1bOj", 0x372A),
    ("unknown", "CSI 1;9X", b"\x1b[1;9X", None), ("unknown", "CSI 99~", b"\x1b[99~", None),
    ("unknown", "SS3 z", b"\x1bOz", None), ("unknown", "paste start", b"\x1b[200~", None),
    ("unknown", "device attributes", b"\x1b[?1;2c", None), ("unknown", "cursor report", b"\x1b[12;40R", None),
    ("unknown", "OSC", b"\x1b[>0;1;2c", None),
]


v = Velkor(BIN)
check("menu shown", v.wait_text("Konfiguration"))
v.send(b"o")
check("page O shown", v.wait_text("Tastencode"))


def typed(data, word):
    """What to send for a key and the words expected: one that gives nothing
    with the marker key behind it."""
    return (data + b"x", [X]) if word is None else (data, [word])


def back_to_page_o():
    if buffer_state(v)[0] is None:  # a key that went wrong left the page: back for the next
        v.send(b"o")
        v.wait_text("Tastencode", 2.0)


# A few keys at a time, as a paste; where a group does not give its words,
# each of its keys alone, so that a check names the key.
GROUP = 6
for at in range(0, len(KEYS), GROUP):
    group = KEYS[at:at + GROUP]
    back_to_page_o()
    sends = [typed(data, word) for _, _, data, word in group]
    got = type_and_read(v, b"".join(d for d, _ in sends), sum(len(w) for _, w in sends))
    together = got == [w for _, words in sends for w in words]
    for family, name, data, word in group:
        if not together:
            back_to_page_o()
            data, want = typed(data, word)
            got = type_and_read(v, data, len(want))
        what = "nothing" if word is None else f"{word:04X}h"
        check(f"{family}: {name} gives {what}", together or got == want, got and [hex(w) for w in got])

# A paste of 64 characters: every one reaches the buffer, in order (the
# BIOS buffer holds 15).
# The last 16 are letters that come once, so page O's entries show them in
# order; a lost key anywhere moves the head off its start (64 keys go
# round the 16 entries exactly four times).
text = (b"0123456789" * 5)[:48] + b"abcdefghijklmnop"
h0, _ = buffer_state(v)
v.send(text)
done = v.wait(lambda: (v.row_with("Tastencode") or ":").split(":")[1].split()[:1] == ["112"], 12.0)
v.pump(0.3)
h1, words = buffer_state(v)
check("paste of 64 characters: the last one shown", done)
check("paste of 64 characters: 64 keys taken", h1 == h0, (h0, h1))
check("paste of 64 characters: in order", [w & 0xFF for w in words[(h0 - 30) // 2:] + words[:(h0 - 30) // 2]]
      == list(b"abcdefghijklmnop"), [w & 0xFF for w in words])
v.send(b"\x1b")
check("Escape leaves page O", v.wait_text("Hardware: Konfiguration"))

# Alt with letters in the menu: extended keys, which the menu ignores.
v.send(b"\x1ba\x1bn\x1bo\x1bq\x1b1")
v.pump(0.5)
alive = os.waitpid(v.pid, os.WNOHANG)[0] == 0
check("Alt+letters in the menu: VELKOR stays", alive)
check("Alt+letters in the menu: no page opened", v.row_with("Hardware: Konfiguration") is not None
      and v.row_with("T A S T A T U R") is None, v.rows()[3:6])
v.send(b"\x1b")
check("then Escape ends with 0", v.finish() == 0, v.status)
v.close()

# Sixteen 1s and Enter pasted into page P's binary field of BP: the field
# takes all sixteen (the BIOS buffer alone would hold 15 of the 17 keys).
v = Velkor(BIN)
v.wait_text("Konfiguration")
v.send(b"p")
v.wait_text("Flags:")
v.send(b"b")
v.wait_text("00000000b")
v.send(b"\x1b[B" * 8 + b"\r")
v.pump(0.3)
v.send(b"1" * 16 + b"\r")
check("paste into a field: sixteen 1s arrive", v.wait(lambda: "1111111111111111b" in (v.row_with("BP:") or ""), 3.0),
      v.row_with("BP:"))
v.close()

# The Shift+F latches on page N, in xterm's and in rxvt's and the Linux
# console's forms: each switches its key or lock on, a second press off.
LATCHES = [
    # bytes, row, side word, 0417h, 0418h, 0496h
    (b"\x1b[1;2P", "Shift:", "links", 0x22, 0x00, 0x10),
    (b"\x1b[1;2Q", "Shift:", "rechts", 0x21, 0x00, 0x10),
    (b"\x1b[1;2R", "Controll:", "links", 0x24, 0x01, 0x10),
    (b"\x1b[25~", "Controll:", "links", 0x24, 0x01, 0x10),
    (b"\x1b[1;2S", "Controll:", "rechts", 0x24, 0x00, 0x14),
    (b"\x1b[15;2~", "Alternate:", "links", 0x28, 0x02, 0x10),
    (b"\x1b[17;2~", "Alternate:", "rechts", 0x28, 0x00, 0x18),
    (b"\x1b[18;2~", "Sys-Request:", None, 0x20, 0x04, 0x10),
    (b"\x1b[19;2~", "Num-Lock:", None, 0x00, 0x00, 0x10),
    (b"\x1b[20;2~", "Caps-Lock:", None, 0x60, 0x00, 0x10),
    (b"\x1b[21;2~", "Scroll-Lock:", None, 0x30, 0x00, 0x10),
]


v = Velkor(BIN)
v.wait_text("Konfiguration")
v.send(b"n")
check("page N shown", v.wait_text("Tastatur-Statusbyte"))
resting = [0x20, 0x00, 0x10]
check("page N: nothing held", v.wait(lambda: flag_bytes(v) == resting, 2.0), flag_bytes(v))
for data, row, side, f1, f2, f3 in LATCHES:
    v.send(data)
    on = v.wait(lambda: flag_bytes(v) == [f1, f2, f3], 2.0)
    label = v.row_with(row) or ""
    name = repr(data)[2:-1]
    check(f"latch {name}: flag bytes {f1:02X}h {f2:02X}h {f3:02X}h", on, flag_bytes(v))
    if side:
        other = "rechts" if side == "links" else "links"
        check(f"latch {name}: {row} {side}", side in label and other not in label and "gedrückt" in label, label)
    v.send(data)
    check(f"latch {name}: released again", v.wait(lambda: flag_bytes(v) == resting, 2.0), flag_bytes(v))
v.close()

# Caps Lock switched on with Shift+F9 turns the letters typed after it, as
# a PC's keyboard does (Shift with a letter then gives the small one); the
# digits stay. Switched off again, the letters come as typed.
v = Velkor(BIN)
v.wait_text("Konfiguration")
v.send(b"o")
check("page O shown", v.wait_text("Tastencode"))
v.send(b"\x1b[20;2~")
v.pump(0.2)
got = type_and_read(v, b"aA1", 3)
check("Caps Lock on: a, A and 1 give 1E41h, 1E61h, 0231h", got == [0x1E41, 0x1E61, 0x0231], got and [hex(w) for w in got])
v.send(b"\x1b[20;2~")
v.pump(0.2)
got = type_and_read(v, b"aA", 2)
check("Caps Lock off: a and A give 1E61h, 1E41h", got == [0x1E61, 0x1E41], got and [hex(w) for w in got])
v.close()

# Num Lock switched off with Shift+F8: the keypad's digits and point (the
# terminal's application keypad) are the keys beside them, its 5 types
# nothing, + stays; switched on again, the digits come back.
v = Velkor(BIN)
v.wait_text("Konfiguration")
v.send(b"o")
check("page O shown", v.wait_text("Tastencode"))
v.send(b"\x1b[19;2~")
v.pump(0.2)
got = type_and_read(v, [b"\x1bOq", b"\x1bOu", b"\x1bOx", b"\x1bOn", b"\x1bOp", b"\x1bOk"], 5)
check("Num Lock off: keypad 1, 5, 8, ., 0, + give End, nothing, Up, Delete, Insert, +",
      got == [0x4F00, 0x4800, 0x5300, 0x5200, 0x4E2B], got and [hex(w) for w in got])
v.send(b"\x1b[19;2~")
v.pump(0.2)
got = type_and_read(v, [b"\x1bOq", b"\x1bOu"], 2)
check("Num Lock on: keypad 1 and 5 give 4F31h and 4C35h", got == [0x4F31, 0x4C35], got and [hex(w) for w in got])
v.close()

check.exit()
