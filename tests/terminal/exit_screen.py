#!/usr/bin/env python3
"""What the terminal shows after the program, on terminals without an
alternate screen (the Linux console, vt100): the program's last page does
not stay behind. After Escape the screen is cleared; after a break it holds
the report alone, from the top, with the shell's cursor below it. In a
locale that is not UTF-8 the report is written as the screen was drawn.
"""
import os, signal

from ptyterm import Velkor, Checks, binary_from_argv

BIN = binary_from_argv()
check = Checks()


def text_rows(v):
    return [r.rstrip() for r in v.rows()]


for term in ("linux", "vt100"):
    v = Velkor(BIN, term=term)
    check(f"{term}: menu", v.wait_text("Hardware: Konfiguration"))
    v.send(b"\x1b")
    check(f"{term}: Escape ends with 0", v.finish() == 0, v.status)
    rows = text_rows(v)
    check(f"{term}: Escape leaves a cleared screen", all(r == "" for r in rows), [r for r in rows if r][:4])
    v.close()

    v = Velkor(BIN, term=term)
    check(f"{term}: menu again", v.wait_text("Hardware: Konfiguration"))
    v.send(b"j")
    check(f"{term}: page J", v.wait_text("S P E I C H E R"))
    os.kill(v.pid, signal.SIGTERM)
    check(f"{term}: SIGTERM ends with 255", v.finish() == 255, v.status)
    rows = text_rows(v)
    report = [i for i, r in enumerate(rows) if r]
    check(f"{term}: the report from the top", rows[1] == "  * * * * *   A C H T U N G   * * * * *"
          and rows[9] == "  Interner PCode: J", rows[:12])
    check(f"{term}: nothing of the page left", report and max(report) == 9, [rows[i] for i in report])
    check(f"{term}: cursor below the report", 10 <= v.screen.cursor.y <= 13 and v.screen.cursor.x == 0, (v.screen.cursor.y, v.screen.cursor.x))
    v.close()

# A locale that is not UTF-8: the report after the program in the same
# 7-bit stand-ins as the screen was, not in UTF-8.
v = Velkor(BIN, lang="C")
check("LANG=C: menu", v.wait_text("Konfiguration"))
v.pump(0.2)
shown = len(v.raw)
v.send(b"\x03")
check("LANG=C: Ctrl-C ends with 255", v.finish() == 255, v.status)
after = v.raw[shown:]
check("LANG=C: the report in stand-ins", b"  Ich mochte Sie bitten, den folgenden PCode" in after, after[-400:])
check("LANG=C: only 7-bit bytes after the program", all(b < 0x80 for b in after), [hex(b) for b in after if b >= 0x80][:6])
v.close()

check.exit()
