#!/usr/bin/env python3
"""Draws the camera tool bar's skin bitmaps into BMP/ (24-bit, white is the mask colour):
tbarbtns.bmp (IDB_TBAR_BTNS, 48 pictures of 32 x 32 in groups of four: pressed, normal, hover,
disabled), fileman.bmp (IDB_TOOLBAR_FILEMAN, one group) and logo.bmp (IDB_LOGO). Run it again
after a change of a glyph; the bitmaps are kept in the tree."""
import math
import os
import struct

WHITE = (255, 255, 255)
SIZE = 32


def write_bmp(path, width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r1, r2):
    return lambda x, y: r1 * r1 <= (x - cx) ** 2 + (y - cy) ** 2 <= r2 * r2


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def union(*parts):
    return lambda x, y: any(p(x, y) for p in parts)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def gear(x, y):
    dx, dy = x - 15.5, y - 15.5
    r = math.hypot(dx, dy)
    teeth = 11.5 if math.cos(8 * math.atan2(dy, dx)) > 0.2 else 9.0
    return 4.0 <= r <= teeth


def triangle(x, y):
    return 10 <= x <= 24 and abs(y - 15.5) <= (24 - x) * 0.55


def speaker(x, y):
    return box(5, 12, 10, 20)(x, y) or (10 <= x <= 16 and abs(y - 16) <= 3 + (x - 10) * 1.1) or \
        ring(14, 16, 10, 12)(x, y) and x > 20 and abs(y - 16) < 8


GLYPHS = {
    0: gear,                                                                  # 1000 configuration
    1: union(box(12, 4, 19, 19), ring(15.5, 14, 8, 10), box(14, 22, 17, 26), box(10, 26, 21, 28)),  # 1001 talk
    2: union(minus(box(4, 6, 27, 25), box(7, 9, 24, 22)), triangle),          # 3000 remote playback
    4: union(*[box(4 + 9 * i, 4 + 9 * j, 10 + 9 * i, 10 + 9 * j) for i in range(3) for j in range(3)]),  # 1004
    10: union(minus(box(4, 8, 27, 24), box(6, 10, 25, 22)), disc(21, 16, 3), box(8, 19, 16, 20)),  # 1010 disk
    11: union(minus(disc(15.5, 15.5, 11), disc(15.5, 15.5, 8)), disc(15.5, 15.5, 4)),  # 7118 record control
}
FOLDER = union(box(4, 9, 27, 25), box(4, 6, 13, 9))

# pressed, normal, hover, disabled
SHADES = [(0, 70, 140), (20, 110, 200), (70, 160, 240), (150, 150, 150)]


def strip_pixel(glyphs, count):
    def pixel(x, y):
        picture, gx = divmod(x, SIZE)
        group, state = divmod(picture, 4)
        glyph = glyphs.get(group)
        if glyph is None or not glyph(gx, y):
            return WHITE
        return SHADES[state]
    return pixel, count * SIZE


def logo_pixel(x, y):
    # A lens in a rounded frame beside three bars of falling height.
    if disc(17, 17, 13)(x, y):
        if disc(17, 17, 5)(x, y):
            return (230, 240, 255)
        return (20, 110, 200) if not disc(17, 17, 9)(x, y) else (0, 50, 110)
    for i, h in enumerate((22, 16, 10)):
        if box(36 + 12 * i, 29 - h, 43 + 12 * i, 29)(x, y):
            return (20, 110, 200)
    return WHITE


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "BMP")
    pixel, width = strip_pixel(GLYPHS, 48)
    write_bmp(os.path.join(folder, "tbarbtns.bmp"), width, SIZE, pixel)
    pixel, width = strip_pixel({0: FOLDER}, 4)
    write_bmp(os.path.join(folder, "fileman.bmp"), width, SIZE, pixel)
    write_bmp(os.path.join(folder, "logo.bmp"), 80, 34, logo_pixel)


if __name__ == "__main__":
    main()
