#!/usr/bin/env python3
"""Draws the cleaner's icon, a waste bin with its lid lifted, and writes it as a Windows .ico.

The drawing is a few shapes in a unit square, rendered with 4x4 samples a pixel at every size
Windows asks for: 16, 24, 32 and 48 pixels as 32-bit bitmaps, 256 as PNG. Only the standard
library is used, and the output is the same byte for byte on every run.
usage: icon.py OUTPUT.ico
"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
SAMPLES = 4

BODY = (0x2F, 0x6D, 0xB5)      # blue bin
RIB = (0x9C, 0xC3, 0xEA)       # lighter ribs
LID = (0x1F, 0x4E, 0x86)       # darker lid and handle
OUTLINE = (0x13, 0x2F, 0x52)


def body(x, y):
    """The bin: a trapezoid narrowing towards the bottom."""
    if not 0.30 <= y <= 0.94:
        return False
    inset = 0.06 * (y - 0.30) / 0.64
    return 0.20 + inset <= x <= 0.80 - inset


def rib(x, y):
    return 0.36 <= y <= 0.86 and any(abs(x - c) <= 0.035 for c in (0.37, 0.50, 0.63))


def lid(x, y):
    # Tilted a little: its top edge rises to the right.
    rise = 0.05 * (x - 0.14) / 0.72
    return 0.14 <= x <= 0.86 and 0.18 - rise <= y <= 0.26 - rise


def handle(x, y):
    return 0.41 <= x <= 0.59 and 0.08 <= y <= 0.17


def colour_at(x, y):
    """The colour at a point of the unit square, or None where the icon is transparent."""
    if lid(x, y) or handle(x, y):
        return LID
    if body(x, y):
        edge = not (body(x - 0.035, y) and body(x + 0.035, y) and body(x, y + 0.035))
        if edge:
            return OUTLINE
        return RIB if rib(x, y) else BODY
    return None


def render(size):
    """Rows of (r, g, b, a) from the top, each pixel the average of its samples."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = n = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size,
                                  (py + (sy + 0.5) / SAMPLES) / size)
                    if c:
                        r, g, b, n = r + c[0], g + c[1], b + c[2], n + 1
            if n:
                row.append((r // n, g // n, b // n, 255 * n // (SAMPLES * SAMPLES)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bitmap(rows):
    """An icon image as a DIB: the header (height doubled for the mask), BGRA bottom-up, mask."""
    size = len(rows)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + bytes(mask)


def png(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    size = len(rows)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon():
    images = [png(render(s)) if s >= 256 else bitmap(render(s)) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = len(out) + 16 * len(images)
    for size, data in zip(SIZES, images):
        dim = size % 256  # 0 stands for 256
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], "wb") as f:
        f.write(icon())
