#!/usr/bin/env python3
"""Draws Lexidart's tray icon, a magnifying glass, and writes it as res/Lexidart.ico.

The icon must be one 32 x 32 image with 16 colours (4 bits per pixel) and exactly 744 bytes of
image data: a BITMAPINFOHEADER, the 16-entry palette, the colour rows and the transparency mask.
The pixels come from a few distance tests, so the glyph stays legible when the shell shrinks it
to 16 x 16. Run it again after changing the drawing; the build uses the committed file.
"""
import math
import pathlib
import struct

SIZE = 32
# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, OLIVE, NAVY, BLUE, AQUA, WHITE = 0, 3, 4, 12, 14, 15

LENS_CENTRE = (12.5, 12.5)
HANDLE = ((19.5, 19.5), (27.5, 27.5))


def segment_distance(p, a, b):
    ax, ay = a
    bx, by = b
    t = ((p[0] - ax) * (bx - ax) + (p[1] - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
    t = max(0.0, min(1.0, t))
    return math.hypot(p[0] - (ax + t * (bx - ax)), p[1] - (ay + t * (by - ay)))


def pixel(x, y):
    """Palette index of the pixel at column x, row y (top row 0), or None where transparent."""
    p = (x + 0.5, y + 0.5)
    d = math.hypot(p[0] - LENS_CENTRE[0], p[1] - LENS_CENTRE[1])
    if d <= 11.3:
        if d > 10.4 or d < 7.4:
            if d < 6.4:
                # A glint on the upper left of the glass.
                angle = math.degrees(math.atan2(p[1] - LENS_CENTRE[1], p[0] - LENS_CENTRE[0])) % 360
                return WHITE if 3.2 <= d <= 5.0 and 190 <= angle <= 260 else AQUA
            return NAVY
        return BLUE
    h = segment_distance(p, *HANDLE)
    if h <= 2.9:
        return OLIVE if h <= 1.9 else BLACK
    return None


def image_bytes():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, SIZE * SIZE // 2 + SIZE * 4, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colours = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bitmaps are stored bottom-up
        indices = [BLACK if c is None else c for c in row]
        colours += bytes((indices[i] << 4) | indices[i + 1] for i in range(0, SIZE, 2))
        bits = 0
        for c in row:
            bits = (bits << 1) | (1 if c is None else 0)
        mask += bits.to_bytes(SIZE // 8, "big")
    return header + palette + bytes(colours) + bytes(mask)


def main():
    image = image_bytes()
    assert len(image) == 744, len(image)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 22)
    path = pathlib.Path(__file__).with_name("Lexidart.ico")
    path.write_bytes(directory + image)
    for y in range(SIZE):
        print("".join("." if pixel(x, y) is None else "%x" % pixel(x, y) for x in range(SIZE)))


if __name__ == "__main__":
    main()
