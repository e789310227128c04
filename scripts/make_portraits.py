#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the three portraits of the photo windows: a made-up figure (no real
person) in three poses and colourings, 205 x 256 pixels, 24-bit RGB PNG.

Only the standard library is needed. The pictures are kept in the sources
(toolkit/dialogs/ui/images/); run this again only to change them:
    python3 scripts/make_portraits.py toolkit/dialogs/ui/images
"""
import math
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 205, 256
SAMPLES = 3  # per axis, for smooth edges


def png(path, pixels):
    rows = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)  # 8 bits, RGB
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def band(cx, cy, r0, r1, a0, a1):
    """A piece of a ring between two radii and two angles (degrees, y down)."""
    def inside(x, y):
        r = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(y - cy, x - cx))
        return r0 <= r <= r1 and a0 <= a <= a1
    return inside


def figure(v):
    """Shapes painted in order, later ones on top: (test, colour)."""
    skin, hair, shirt, tie, bg_top, bg_bottom = v["skin"], v["hair"], v["shirt"], v["tie"], v["bg"][0], v["bg"][1]
    tilt = v["tilt"]
    hx, hy = 102 + tilt, 100
    shapes = [
        (ellipse(102, 262, 92, 70), shirt),                      # shoulders
        (lambda x, y: abs(x - 102) < 16 - (y - 178) * 0.1 and 175 <= y <= 200, skin),  # neck
        (lambda x, y: abs(x - 102) <= (y - 196) * 0.45 and 196 <= y <= 256, (245, 245, 240)),  # collar
        (lambda x, y: abs(x - 102) <= 5 + (y - 204) * 0.12 and 204 <= y <= 256, tie),
        (ellipse(hx, hy - 8, 52, 52), hair),                     # hair behind the head
        (ellipse(hx, hy + 8, 44, 56), skin),                     # face
        (ellipse(hx - 45, hy + 10, 8, 13), skin),                # ears
        (ellipse(hx + 45, hy + 10, 8, 13), skin),
        (lambda x, y: ellipse(hx, hy - 30, 48, 30)(x, y) and y < hy - 22 + 8 * math.sin((x - hx) / 9.0), hair),
        (ellipse(hx - 16, hy + 6, 6, 4 if v["smile"] else 2), (40, 40, 50)),   # eyes
        (ellipse(hx + 16, hy + 6, 6, 4 if v["smile"] else 2), (40, 40, 50)),
        (lambda x, y: abs(y - (hy - 6)) <= 1.5 and 8 <= abs(x - hx) <= 24, hair),  # brows
        (lambda x, y: ellipse(hx, hy + 24, 5, 9)(x, y) and x > hx - 1, tuple(max(0, c - 30) for c in skin)),
        (band(hx, hy + 22, 17, 20, 30, 150) if v["smile"] else rect(hx - 12, hy + 40, hx + 12, hy + 42),
         (170, 60, 60)),
    ]
    if v["glasses"]:
        for dx in (-16, 16):
            shapes.append((band(hx + dx, hy + 6, 11, 13.5, -180, 180), (50, 50, 60)))
        shapes.append((rect(hx - 4, hy + 4, hx + 4, hy + 6), (50, 50, 60)))

    def colour(x, y):
        t = y / HEIGHT
        c = tuple(round(a + (b - a) * t) for a, b in zip(bg_top, bg_bottom))
        for inside, fill in shapes:
            if inside(x, y):
                c = fill
        return c

    pixels = []
    for py in range(HEIGHT):
        row = []
        for px in range(WIDTH):
            acc = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    acc = [a + b for a, b in zip(acc, c)]
            row += [round(a / SAMPLES ** 2) for a in acc]
        pixels.append(row)
    return pixels


VARIANTS = [
    dict(skin=(236, 196, 164), hair=(92, 60, 40), shirt=(52, 84, 140), tie=(150, 30, 40),
         bg=((200, 220, 240), (120, 150, 190)), tilt=0, smile=True, glasses=False),
    dict(skin=(230, 188, 152), hair=(92, 60, 40), shirt=(70, 110, 80), tie=(220, 180, 60),
         bg=((240, 228, 200), (190, 160, 120)), tilt=-6, smile=False, glasses=True),
    dict(skin=(236, 196, 164), hair=(92, 60, 40), shirt=(110, 60, 110), tie=(40, 40, 60),
         bg=((215, 240, 215), (130, 180, 140)), tilt=6, smile=True, glasses=True),
]

if __name__ == "__main__":
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    for n, variant in enumerate(VARIANTS, start=1):
        png(out / f"portrait{n}.png", figure(variant))
