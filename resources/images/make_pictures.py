#!/usr/bin/env python3
"""Draws the program's pictures: BITMAP0 (32x32 menu picture), BITMAP1 (255x32 blue gradient
wave for the strip under the results) and ICON0 (32x32 window icon). Standard library only, so
the PNG files beside this script can be made again anywhere: python3 make_pictures.py"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); writes an 8-bit RGBA PNG."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(a + (b - a) * t) for a, b in zip(c0, c1))


SKY = (166, 202, 240)
NAVY = (0, 0, 128)
WHITE = (255, 255, 255)


def wave(x, y):
    # Two sine crests: light blue above the first, deepening to navy below the second.
    crest1 = 11 + 5 * math.sin(x / 255 * 2 * math.pi * 2)
    crest2 = 20 + 4 * math.sin(x / 255 * 2 * math.pi * 2 + 1.3)
    if y < crest1:
        return mix(WHITE, SKY, y / max(crest1, 1)) + (255,)
    if y < crest2:
        return mix(SKY, (60, 110, 200), (y - crest1) / max(crest2 - crest1, 1)) + (255,)
    return mix((60, 110, 200), NAVY, (y - crest2) / max(32 - crest2, 1)) + (255,)


def flame(x, y):
    # A gas flame in a blue circle: the estimator's subject at a glance.
    cx, cy = 15.5, 15.5
    d = math.hypot(x - cx, y - cy)
    if d > 15.5:
        return (0, 0, 0, 0)
    if d > 14.0:
        return NAVY + (255,)
    base = mix(SKY, (40, 90, 190), y / 31)
    fx = abs(x - cx) / 7.0
    fy = (y - 6) / 20.0
    if 0 <= fy <= 1 and fx <= math.sin(fy * math.pi) * (0.55 + 0.45 * fy):
        return mix((255, 235, 120), (255, 120, 0), fy) + (255,)
    return base + (255,)


def grid(x, y):
    # A small sheet with rows of an estimate: the menu picture.
    if x < 3 or x > 28 or y < 2 or y > 29:
        return (0, 0, 0, 0)
    if x in (3, 28) or y in (2, 29):
        return NAVY + (255,)
    if y < 8:
        return SKY + (255,)
    if y % 5 == 3 or x in (10,):
        return (128, 128, 128, 255)
    return (255, 251, 240, 255)


write_png("bitmap1.png", 255, 32, wave)
write_png("icon0.png", 32, 32, flame)
write_png("bitmap0.png", 32, 32, grid)
