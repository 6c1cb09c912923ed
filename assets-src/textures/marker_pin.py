"""Writes assets/textures/MarkerPin.png: the navigation marker's icon.

A map pin, its tip at the bottom centre of the image: white (the marker's
colour tints it), a dark rim and a dark dot in the head, transparent round
it. Drawn by coverage at 4 x 4 samples a pixel, with the standard library
only. Run: python3 assets-src/textures/marker_pin.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "assets", "textures", "MarkerPin.png")

SIZE = 128
SAMPLES = 4
# In units of the image (0..1, y down): the head's circle and the tip.
HEAD = (0.5, 0.36)
HEAD_R = 0.30
TIP = (0.5, 0.98)
RIM = 0.055
DOT_R = 0.11
FILL, DARK = (255, 255, 255), (40, 30, 10)


def segment_distance(p, a, b):
    ax, ay = p[0] - a[0], p[1] - a[1]
    bx, by = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, (ax * bx + ay * by) / (bx * bx + by * by)))
    return math.hypot(ax - bx * t, ay - by * t)


def triangle_distance(p, tri):
    """Signed distance to a triangle (negative inside)."""
    d = min(segment_distance(p, tri[i], tri[(i + 1) % 3]) for i in range(3))
    sides = [(b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
             for a, b in zip(tri, tri[1:] + tri[:1])]
    inside = all(s >= 0 for s in sides) or all(s <= 0 for s in sides)
    return -d if inside else d


def tangent_points():
    """Where the lines from the tip touch the head's circle."""
    (cx, cy), (tx, ty) = HEAD, TIP
    d = math.hypot(cx - tx, cy - ty)
    half = math.asin(HEAD_R / d)
    base = math.atan2(cy - ty, cx - tx)
    reach = d * math.cos(half)
    return [(tx + reach * math.cos(base + s * half), ty + reach * math.sin(base + s * half)) for s in (1, -1)]


TRIANGLE = [TIP] + tangent_points()


def pin_distance(x, y):
    """Signed distance to the pin's outline (negative inside): the head's
    circle joined to the tip by the tangents from the tip."""
    circle = math.hypot(x - HEAD[0], y - HEAD[1]) - HEAD_R
    return min(circle, triangle_distance((x, y), TRIANGLE))


def shade(x, y):
    """RGBA of one sample."""
    edge = pin_distance(x, y)
    if edge > 0:
        return None
    if edge > -RIM or math.hypot(x - HEAD[0], y - HEAD[1]) < DOT_R:
        return DARK
    return FILL


def pixels():
    rows = []
    for j in range(SIZE):
        row = bytearray([0])  # filter: none
        for i in range(SIZE):
            r = g = b = a = 0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    c = shade((i + (si + 0.5) / SAMPLES) / SIZE, (j + (sj + 0.5) / SAMPLES) / SIZE)
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            n = SAMPLES * SAMPLES
            # Colour averaged over the covered samples, alpha the coverage.
            row += bytes((r // a, g // a, b // a, 255 * a // n) if a else (0, 0, 0, 0))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main():
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels(), 9)) + chunk(b"IEND", b"")
    with open(OUT, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
