#!/usr/bin/env python3
"""Draws the program's pictures: BITMAP0 (32x32 menu picture), BITMAP1 (255x32 blue gradient
wave for the strip under the results) and ICON0 (32x32 window icon), and the desktop icons made
from ICON0's drawing: icons/vertix-<size>.png for the desktop's usual sizes, the scalable
icons/vertix.svg and icons/vertix.ico for the Windows program file. Standard library only, so the files beside this script can be made again
anywhere: python3 make_pictures.py"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png_bytes(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); the bytes of an 8-bit RGBA PNG."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def write_file(name, data):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_png(name, width, height, pixel):
    write_file(name, png_bytes(width, height, pixel))


def ico_bytes(images):
    """images: (size, PNG bytes) pairs; an icon file holding each PNG as it is (Windows reads
    PNG entries of any size)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, png in images:
        # A size of 256 is written as 0 in the one-byte fields.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    return header + entries + b"".join(png for _, png in images)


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


def scaled(draw, size, samples):
    """The 32x32 drawing at size x size: each pixel averages samples x samples points of it, so
    the larger icons have smooth edges instead of magnified steps."""
    step = 32 / size

    def pixel(x, y):
        points = []
        for j in range(samples):
            for i in range(samples):
                u = (x + (i + 0.5) / samples) * step - 0.5
                v = (y + (j + 0.5) / samples) * step - 0.5
                points.append(draw(u, v))
        alpha = sum(p[3] for p in points)
        if alpha == 0:
            return (0, 0, 0, 0)
        # Colours weighted by coverage, so the transparent corners do not darken the rim.
        rgb = tuple(round(sum(p[k] * p[3] for p in points) / alpha) for k in range(3))
        return rgb + (round(alpha / len(points)),)

    return pixel


FLAME_EDGE = 40  # points per side of the flame outline in the scalable icon


def flame_svg():
    """The same drawing as flame() as vector shapes: the navy rim, the blue disc shaded from top
    to bottom and the flame, whose outline is the curve flame() tests against."""
    cx = 16.0
    right = []
    for k in range(FLAME_EDGE + 1):
        fy = k / FLAME_EDGE
        half = 7.0 * math.sin(fy * math.pi) * (0.55 + 0.45 * fy)
        right.append((cx + half, 6.5 + 20.0 * fy))
    outline = right + [(2 * cx - x, y) for x, y in reversed(right[1:-1])]
    points = " ".join(f"{x:.2f},{y:.2f}" for x, y in outline)

    def rgb(c):
        return "#%02x%02x%02x" % c

    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <defs>
    <linearGradient id="disc" x1="0" y1="0.5" x2="0" y2="31.5" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="{rgb(SKY)}"/>
      <stop offset="1" stop-color="{rgb((40, 90, 190))}"/>
    </linearGradient>
    <linearGradient id="flame" x1="0" y1="6.5" x2="0" y2="26.5" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#ffeb78"/>
      <stop offset="1" stop-color="#ff7800"/>
    </linearGradient>
  </defs>
  <circle cx="16" cy="16" r="15.5" fill="{rgb(NAVY)}"/>
  <circle cx="16" cy="16" r="14" fill="url(#disc)"/>
  <polygon points="{points}" fill="url(#flame)"/>
</svg>
"""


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

# The desktop's usual icon sizes (hicolor theme).
icon_pngs = {}
for size in (16, 22, 24, 32, 48, 64, 128, 256):
    icon_pngs[size] = png_bytes(size, size, scaled(flame, size, 4))
    write_file(f"icons/vertix-{size}.png", icon_pngs[size])
# The sizes Windows shows a program file at.
write_file("icons/vertix.ico", ico_bytes([(s, icon_pngs[s]) for s in (16, 24, 32, 48, 64, 256)]))
with open(os.path.join(HERE, "icons", "vertix.svg"), "w", encoding="ascii") as f:
    f.write(flame_svg())
