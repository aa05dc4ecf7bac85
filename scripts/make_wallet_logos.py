#!/usr/bin/env python3
"""Draws the logos of the app's own wallet list (assets/wallets/<id>.png).

The wallets of assets/wallets/wallets.json are this project's placeholders, so
their marks are ours too: plain shapes on a coloured disc, drawn here without
any image library so that anyone can draw them again.
"""
import math
import os
import struct
import zlib

SIZE = 128
SAMPLES = 4  # per axis, for smooth edges


def png(path, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def rotated(x, y, angle):
    c, s = math.cos(angle), math.sin(angle)
    return x * c + y * s, -x * s + y * c


def in_ring(x, y, cx, cy, outer, inner, sx=1.0, sy=1.0):
    d = math.hypot((x - cx) / sx, (y - cy) / sy)
    return inner <= d <= outer


def sun(x, y):
    if math.hypot(x, y) <= 0.22:
        return True
    for k in range(8):
        u, v = rotated(x, y, k * math.pi / 4)
        if 0.30 <= u <= 0.44 and abs(v) <= 0.035:
            return True
    return False


def anchor(x, y):
    if in_ring(x, y, 0.0, -0.30, 0.09, 0.045):
        return True
    if abs(x) <= 0.035 and -0.22 <= y <= 0.36:
        return True
    if abs(y + 0.12) <= 0.03 and abs(x) <= 0.16:
        return True
    return y >= 0.08 and in_ring(x, y, 0.0, 0.08, 0.30, 0.24)


def feather(x, y):
    u, v = rotated(x, y, -math.pi / 4)
    if (u / 0.42) ** 2 + (v / 0.14) ** 2 <= 1.0 and not (abs(v) <= 0.012 and u > -0.30):
        return True
    return abs(v) <= 0.02 and -0.50 <= u <= -0.30


def orbit(x, y):
    u, v = rotated(x, y, math.pi / 6)
    if in_ring(u, v, 0.0, 0.0, 0.40, 0.33, 1.0, 0.45):
        return True
    if math.hypot(x, y) <= 0.13:
        return True
    return math.hypot(x - 0.30, y + 0.25) <= 0.06


LOGOS = {
    "lumen": ((0xF2, 0x9F, 0x05), sun),
    "harbor": ((0x1F, 0x4E, 0x79), anchor),
    "quill": ((0x6B, 0x4F, 0xBB), feather),
    "orbit": ((0x0F, 0x8B, 0x7A), orbit),
}


def draw(colour, mark):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            disc = glyph = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    # -1..1 across the picture
                    x = ((px + (sx + 0.5) / SAMPLES) / SIZE) * 2 - 1
                    y = ((py + (sy + 0.5) / SAMPLES) / SIZE) * 2 - 1
                    if math.hypot(x, y) <= 1.0:
                        disc += 1
                        if mark(x, y):
                            glyph += 1
            n = SAMPLES * SAMPLES
            if disc == 0:
                row += [0, 0, 0, 0]
                continue
            w = glyph / disc
            row += [round(c + (255 - c) * w) for c in colour] + [round(255 * disc / n)]
        rows.append(row)
    return rows


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "wallets")
    for name, (colour, mark) in LOGOS.items():
        png(os.path.join(here, name + ".png"), draw(colour, mark))


if __name__ == "__main__":
    main()
