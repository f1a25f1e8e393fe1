#!/usr/bin/env python3
"""Draws the game's desktop icon (packaging/tolvara.png): a plane climbing over hills in a
evening sky, on a rounded square. Plain Python, no imaging library: every pixel is sampled
4 x 4 times against the shapes and the result written as an RGBA PNG."""
import math
import struct
import sys
import zlib

SIZE = 256
SUB = 4


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def inside_polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def rotate(pts, angle, cx, cy):
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in pts]


# The plane, drawn nose to the right around (128, 118), then tilted into a climb.
FUSELAGE = [(58, 112), (150, 106), (188, 110), (200, 117), (188, 124), (150, 128), (60, 124)]
WING = [(112, 116), (150, 116), (128, 176), (108, 176)]
WING_FAR = [(118, 112), (146, 112), (132, 74), (118, 74)]
TAIL = [(60, 112), (76, 112), (62, 82), (50, 82)]
TAILPLANE = [(58, 118), (82, 118), (68, 136), (54, 136)]
COCKPIT = [(160, 109), (176, 110), (183, 115), (160, 115)]
TILT = -0.32
SHAPES_PLANE = [rotate(p, TILT, 128, 118) for p in (WING_FAR, TAIL, FUSELAGE, TAILPLANE, WING)]
SHAPE_COCKPIT = rotate(COCKPIT, TILT, 128, 118)


def hill(x, base, amp, freq, phase):
    return base - amp * math.sin(x / SIZE * math.pi * freq + phase)


def colour(x, y):
    """The colour at a sample point, or None outside the rounded square."""
    r = 44
    cx = min(max(x, r), SIZE - r)
    cy = min(max(y, r), SIZE - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return None
    t = y / SIZE
    c = lerp((34, 72, 160), (250, 170, 110), t ** 1.4)
    sun = math.hypot(x - 188, y - 70)
    if sun < 26:
        c = (255, 236, 170)
    elif sun < 40:
        c = lerp((255, 220, 150), c, (sun - 26) / 14)
    if y > hill(x, 214, 14, 2.0, 0.6):
        c = (58, 120, 70)
    if y > hill(x, 232, 10, 3.0, 2.0):
        c = (38, 92, 54)
    for shape in SHAPES_PLANE:
        if inside_polygon(x, y, shape):
            c = (246, 246, 240) if shape is not SHAPES_PLANE[0] else (200, 204, 210)
    if inside_polygon(x, y, SHAPE_COCKPIT):
        c = (60, 110, 170)
    # A red stripe along the fuselage.
    stripe = rotate([(70, 117), (186, 117), (190, 120), (70, 121)], TILT, 128, 118)
    if inside_polygon(x, y, stripe):
        c = (214, 52, 44)
    return c


def main(out):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    c = colour(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits:
                row += bytes(int(acc[i] / hits + 0.5) for i in range(3))
                row.append(int(255 * hits / (SUB * SUB) + 0.5))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "packaging/tolvara.png")
