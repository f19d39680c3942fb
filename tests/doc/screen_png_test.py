#!/usr/bin/env python3
"""scripts/screen_png.py, which draws the read-me's screenshots, and the
read-me's top.

  screen_png_test.py SOURCE_DIR

A made-up PSF font, as PSF1 and as PSF2, whose glyphs lie in another order
than code page 437's and are found by the Unicode table only: each glyph
shows its character code in row 1 and pixels in its first and last column
in row 0. Checked on the decoded pixels: the glyph of each code, the VGA's
colours, attribute bit 7 as blinking (not a bright background), the ninth
column of the line-drawing characters; a font lacking a character is
refused. Then the read-me: the two commands first, then the screenshots,
which exist as 720 x 400 PNGs.
"""
import os, struct, subprocess, sys, tempfile, zlib

SOURCE = sys.argv[1]
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import screen_png  # noqa: E402

failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


def glyph(code):
    return bytes([0x81, code] + [0] * 14)


def font(kind, drop=None):
    """256 glyphs, glyph g drawing code 255 - g, with a Unicode table."""
    codes = [255 - g for g in range(256)]
    glyphs = b"".join(glyph(c) for c in codes)
    if kind == "psf1":
        table = b"".join((b"" if c == drop else struct.pack("<H", ord(screen_png.cp437(c)))) + b"\xff\xff"
                         for c in codes)
        return b"\x36\x04\x02\x10" + glyphs + table
    table = b"".join((b"" if c == drop else screen_png.cp437(c).encode("utf-8")) + b"\xff" for c in codes)
    return struct.pack("<8I", 0x864AB572, 0, 32, 1, 256, 16, 16, 8) + glyphs + table


def decode(blob):
    """(width, height, palette, rows of indexes) of a PNG with filter 0 rows."""
    assert blob[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks = 8, {}
    while at < len(blob):
        (size,) = struct.unpack(">I", blob[at:at + 4])
        kind = blob[at + 4:at + 8]
        chunks[kind] = chunks.get(kind, b"") + blob[at + 8:at + 8 + size]
        at += 12 + size
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert (depth, colour) == (8, 3)
    raw = zlib.decompress(chunks[b"IDAT"])
    rows = [raw[r * (width + 1) + 1:(r + 1) * (width + 1)] for r in range(height)]
    assert all(raw[r * (width + 1)] == 0 for r in range(height))
    palette = [int.from_bytes(chunks[b"PLTE"][i:i + 3], "big") for i in range(0, len(chunks[b"PLTE"]), 3)]
    return width, height, palette, rows


# The screen: blanks on black but for a few cells in row 1.
cells = bytearray(b"\x20\x07" * 2000)
cases = [  # column, code, attribute, foreground, background, ninth column with 9-pixel cells
    (0, 0xC4, 0x1E, 14, 1, 14),   # ─ : line drawing, the eighth column repeated
    (1, 0x41, 0xCF, 15, 4, 4),    # A : bit 7 blinks, background red, not light red
    (2, 0xDF, 0x70, 0, 7, 0),     # ▀ : the last line-drawing code
    (3, 0xE0, 0x02, 2, 0, 0),     # α : past the line-drawing range
    (4, 0xBF, 0x5A, 10, 5, 5),    # ┐ : before it
    (5, 0x01, 0x0C, 12, 0, 0),    # ☺ : the control range's pictures
]
for column, code, attr, *_ in cases:
    cells[2 * column:2 * column + 2] = bytes([code, attr])

work = tempfile.mkdtemp(prefix="velkor-screen-png-")
cells_path = os.path.join(work, "cells.bin")
with open(cells_path, "wb") as f:
    f.write(cells)
script = os.path.join(SOURCE, "scripts", "screen_png.py")
for kind in ("psf1", "psf2"):
    font_path = os.path.join(work, kind + ".psf")
    with open(font_path, "wb") as f:
        f.write(font(kind))
    for cell in (9, 8):
        out = os.path.join(work, f"{kind}-{cell}.png")
        p = subprocess.run([sys.executable, script, "--cell", str(cell), font_path, cells_path, out],
                           capture_output=True, timeout=60)
        what = f"{kind}, {cell}-pixel cells"
        check(what + ": runs", p.returncode == 0, p.stderr.decode())
        if p.returncode != 0:
            continue
        width, height, palette, rows = decode(open(out, "rb").read())
        check(what + ": size", (width, height) == (80 * cell, 400), (width, height))
        check(what + ": VGA palette", palette[:16] == screen_png.PALETTE and palette[6] == 0xAA5500
              and palette[8] == 0x555555, [hex(c) for c in palette])
        for column, code, attr, fg, bg, ninth in cases:
            x = column * cell
            top, second = rows[0][x:x + cell], rows[1][x:x + cell]
            want_top = [fg] + [bg] * 6 + [fg] + ([ninth] if cell == 9 else [])
            repeats = 0xC0 <= code <= 0xDF and code & 1
            want_second = [fg if code & (0x80 >> i) else bg for i in range(8)] + (
                [fg if repeats else bg] if cell == 9 else [])
            check(f"{what}: code {code:02X}h, row 0", list(top) == want_top, f"{list(top)}, want {want_top}")
            check(f"{what}: code {code:02X}h, row 1 shows the code", list(second) == want_second,
                  f"{list(second)}, want {want_second}")
        check(what + ": blank cells black", set(rows[399]) == {0} and set(rows[40][:cell]) == {0})
    # A font that lacks a character of code page 437 is refused by name.
    with open(font_path, "wb") as f:
        f.write(font(kind, drop=0xB3))
    p = subprocess.run([sys.executable, script, font_path, cells_path, os.path.join(work, "x.png")],
                       capture_output=True, timeout=60)
    check(kind + ": missing glyph refused", p.returncode != 0 and b"B3h" in p.stderr
          and not os.path.exists(os.path.join(work, "x.png")), p.stderr.decode())

# The read-me: the two commands come first, the screenshots right after.
readme = open(os.path.join(SOURCE, "README.md"), encoding="utf-8").read().split("\n")
check("README starts with the two commands", readme[0] == "# VELKOR" and readme[1] == ""
      and readme[2].startswith("    ./velkor.sh ") and readme[3].startswith("    ./test.sh "), repr(readme[:4]))
pictures = [line for line in readme[:30] if line.startswith("![")]
check("README shows three screenshots at its top", len(pictures) == 3, repr(pictures))
for line in pictures:
    path = line[line.index("](") + 2:line.rindex(")")]
    full = os.path.join(SOURCE, path)
    ok = os.path.isfile(full)
    if ok:
        width, height, _, _ = decode(open(full, "rb").read())
        ok = (width, height) == (720, 400)
    check("screenshot " + path, ok)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("screen_png_test: all checks passed")
