#!/usr/bin/env python3
"""Ctrl with the keys that are not letters, as the BIOS buffer gets them
(page O's rows of its entries): the key words a PC keyboard gives, and none
of them the 0000h that Ctrl-Break leaves there, which would end the program.
From the terminal's control bytes and from kitty key events.
"""
import os

from ptyterm import Velkor, Checks, binary_from_argv, type_and_read

BIN = binary_from_argv()
check = Checks()
X = 0x2D78  # the marker key 'x' behind every key

# (name, bytes without the kitty protocol, kitty event, key word or None for nothing)
KEYS = [
    ("Ctrl+Space", b"\x00", b"\x1b[32;5u", 0x3920),
    ("Ctrl+2", b"\x00", b"\x1b[50;5u", 0x0300),
    ("Ctrl+\\", b"\x1c", b"\x1b[92;5u", 0x2B1C),
    ("Ctrl+]", b"\x1d", b"\x1b[93;5u", 0x1B1D),
    ("Ctrl+6", b"\x1e", b"\x1b[54;5u", 0x071E),
    ("Ctrl+-", b"\x1f", b"\x1b[45;5u", 0x0C1F),
    ("Ctrl+3", None, b"\x1b[51;5u", None),
]


def page_o(kitty):
    v = Velkor(BIN, kitty=kitty)
    check(f"kitty={kitty}: menu", v.wait_text("Konfiguration"))
    if kitty:
        v.wait(lambda: b"\x1b[>31u" in v.protocol, 2.0)
    v.send(b"\x1b[111u" if kitty else b"o")
    check(f"kitty={kitty}: page O", v.wait_text("Tastencode"))
    return v


for kitty in (False, True):
    v = page_o(kitty)
    marker = b"\x1b[120u" if kitty else b"x"
    for name, plain, event, word in KEYS:
        data = event if kitty else plain
        if data is None:
            continue
        if os.waitpid(v.pid, os.WNOHANG)[0]:  # ended: a fresh one for the next key
            v.status = -1
            v.close()
            v = page_o(kitty)
        # Ctrl+Space and Ctrl+2 send the same byte: the PC's Ctrl+2 stands for it.
        want = 0x0300 if not kitty and plain == b"\x00" else word
        got = type_and_read(v, data + marker, 1 if want is None else 2)
        expect = [X] if want is None else [want, X]
        check(f"kitty={kitty}: {name} gives {'nothing' if want is None else f'{want:04X}h'}", got == expect,
              got and [hex(w) for w in got])
        check(f"kitty={kitty}: {name} leaves the program running", not v.row_with("A C H T U N G"))
    v.send(b"\x1b[27u" if kitty else b"\x1b")
    v.wait_text("Hardware: Konfiguration")
    v.send(b"\x1b[27u" if kitty else b"\x1b")
    check(f"kitty={kitty}: Escape, Escape ends with 0", v.finish() == 0, v.status)
    v.close()

check.exit()
