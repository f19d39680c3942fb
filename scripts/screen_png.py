#!/usr/bin/env python3
"""Renders a saved 80 x 25 text screen as the VGA shows it, into a PNG.

  screen_png.py [--cell 9|8] FONT.psf[.gz] CELLS.bin OUT.png

CELLS.bin holds the 4000 bytes of text video memory (character, attribute),
as tests/dos/dosbox_show --cells writes them. FONT is a PSF console font
with a Unicode table (console-data's default8x16 is the VGA's code page 437
font); each character code is looked up by its code page 437 meaning.
The colours are the VGA's 16 default palette entries, attribute bit 7
blinks (the BIOS's default), so the background takes bits 4 to 6 only.
With 9-pixel cells, as in the VGA's text modes, the line-drawing characters
C0h to DFh repeat their eighth column in the ninth; the others leave it in
the background colour.
"""
import gzip, struct, sys, zlib

PALETTE = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
]
# Code page 437's pictures in the control range, and 7Fh.
LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437(code):
    if code < 32:
        return LOW[code]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp437")


def load_font(path):
    """(width, height, glyph rows by character) of a PSF1 or PSF2 font."""
    data = open(path, "rb").read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    table = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count, width, size, at = (512 if mode & 1 else 256), 8, height, 4
        glyphs = [data[at + i * size:at + (i + 1) * size] for i in range(count)]
        if mode & 2:
            pos, glyph = at + count * size, 0
            while pos + 2 <= len(data) and glyph < count:
                (value,) = struct.unpack("<H", data[pos:pos + 2])
                pos += 2
                if value == 0xFFFF:
                    glyph += 1
                elif value == 0xFFFE:  # sequences follow: skip to the glyph's end
                    while pos + 2 <= len(data) and data[pos:pos + 2] != b"\xff\xff":
                        pos += 2
                else:
                    table.setdefault(chr(value), glyph)
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, at, flags, count, size, height, width = struct.unpack("<7I", data[4:32])
        glyphs = [data[at + i * size:at + (i + 1) * size] for i in range(count)]
        if flags & 1:
            pos, glyph = at + count * size, 0
            while pos < len(data) and glyph < count:
                end = pos
                while data[end] not in (0xFE, 0xFF):
                    end += 1
                for ch in data[pos:end].decode("utf-8"):
                    table.setdefault(ch, glyph)
                while data[end] != 0xFF:
                    end += 1
                pos, glyph = end + 1, glyph + 1
    else:
        raise SystemExit(f"{path}: not a PSF font")
    if width != 8:
        raise SystemExit(f"{path}: {width}-pixel glyphs, the VGA's are 8")
    missing = [f"{c:02X}h" for c in range(256) if cp437(c) not in table and c not in (0, 0x20)]
    if not table or missing:
        raise SystemExit(f"{path}: no glyph for code page 437's {' '.join(missing) or 'characters'}")
    blank = glyphs[table.get(" ", 0)]
    return height, [glyphs[table[cp437(c)]] if cp437(c) in table else blank for c in range(256)]


def render(cells, height, glyphs, cell=9):
    """The screen's pixels as rows of palette indexes."""
    rows = []
    for r in range(25):
        for y in range(height):
            line = bytearray()
            for c in range(80):
                code, attr = cells[2 * (80 * r + c)], cells[2 * (80 * r + c) + 1]
                fg, bg = attr & 0x0F, (attr >> 4) & 0x07
                bits = glyphs[code][y]
                line += bytes(fg if bits & (0x80 >> x) else bg for x in range(8))
                if cell == 9:
                    line.append(fg if 0xC0 <= code <= 0xDF and bits & 1 else bg)
            rows.append(bytes(line))
    return rows


def png(rows):
    """A palette PNG of the rows, with no time or text chunk: the same
    screen gives the same bytes."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 3, 0, 0, 0)
    palette = b"".join(struct.pack(">I", c)[1:] for c in PALETTE)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(argv):
    cell = 9
    if argv[:1] == ["--cell"]:
        cell, argv = int(argv[1]), argv[2:]
    if len(argv) != 3 or cell not in (8, 9):
        raise SystemExit(__doc__)
    font, cells_path, out = argv
    cells = open(cells_path, "rb").read()
    if len(cells) != 4000:
        raise SystemExit(f"{cells_path}: {len(cells)} bytes, not the 4000 of an 80 x 25 screen")
    height, glyphs = load_font(font)
    with open(out, "wb") as f:
        f.write(png(render(cells, height, glyphs, cell)))


if __name__ == "__main__":
    main(sys.argv[1:])
