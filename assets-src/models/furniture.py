"""Furniture.glb: one top-level node per piece, real sizes, origin at the centre
of its footprint on the floor, fronts facing +Z."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kit  # noqa: E402


def legs(m, x, z, height, size=0.05, mat="DarkWood"):
    """Four legs at (±x, ±z)."""
    for sx in (1, -1):
        for sz in (1, -1):
            m.box((size, height, size), (sx * x, height / 2, sz * z), mat)


def seat(m, width, fabric="Fabric", cushion="Cushion"):
    """A sofa or armchair: base, back, arms and seat cushions."""
    w, d = width / 2, 0.45
    legs(m, w - 0.08, d - 0.08, 0.1)
    m.slab(-w, w, 0.1, 0.42, -d, d, fabric)
    m.slab(-w, w, 0.1, 0.88, -d, -d + 0.22, fabric)
    for s in (1, -1):
        m.slab(s * w, s * (w - 0.16), 0.1, 0.65, -d, d, fabric)
    n = max(1, round((width - 0.32) / 0.7))
    inner = width - 0.32
    for i in range(n):
        x0 = -inner / 2 + i * inner / n
        m.slab(x0 + 0.01, x0 + inner / n - 0.01, 0.42, 0.54, -d + 0.22, d - 0.02, cushion)
        m.slab(x0 + 0.02, x0 + inner / n - 0.02, 0.54, 0.84, -d + 0.2, -d + 0.34, cushion)


def sofa(m):
    seat(m, 2.0)


def armchair(m):
    seat(m, 1.0)


def tv(m):
    m.slab(-0.7, 0.7, 0.05, 0.5, -0.22, 0.22, "DarkWood")
    m.slab(-0.68, 0.68, 0, 0.05, -0.2, 0.2, "Black")
    for s in (1, -1):  # two doors on the stand
        m.slab(s * 0.02, s * 0.66, 0.1, 0.45, 0.22, 0.23, "Wood")
    m.box((0.3, 0.05, 0.16), (0, 0.525, 0), "Black")
    m.box((0.06, 0.1, 0.04), (0, 0.6, -0.02), "Black")
    m.slab(-0.6, 0.6, 0.62, 1.32, -0.05, 0.02, "Black")
    m.slab(-0.56, 0.56, 0.66, 1.28, 0.02, 0.025, "Navy")
    m.box((0.04, 0.015, 0.01), (0.5, 0.64, 0.025), "Red")  # standby light


def shelf(m):
    w, h, d = 0.5, 1.8, 0.175
    for s in (1, -1):
        m.slab(s * w, s * (w - 0.03), 0, h, -d, d, "Wood")
    m.slab(-w, w, 0, h, -d, -d + 0.02, "DarkWood")
    colours = ["Red", "Blue", "Green", "Yellow", "Navy", "Orange", "Purple", "Cream"]
    for k, y in enumerate((0.0, 0.45, 0.9, 1.35, 1.77)):
        m.slab(-w + 0.03, w - 0.03, y, y + 0.03, -d, d, "Wood")
        if y > 1.7:
            continue
        x = -w + 0.05
        i = k * 3
        while x < w - 0.12:  # a row of books of a few heights and widths
            bw = 0.04 + 0.02 * ((i * 7) % 3)
            bh = 0.22 + 0.04 * ((i * 5) % 4)
            m.slab(x, x + bw, y + 0.03, y + 0.03 + bh, -d + 0.04, d - 0.03,
                   colours[i % len(colours)])
            x += bw + 0.005
            i += 1
            if i % 6 == 0:
                x += 0.08


def coffee_table(m):
    m.slab(-0.5, 0.5, 0.36, 0.42, -0.3, 0.3, "Wood")
    m.slab(-0.45, 0.45, 0.1, 0.13, -0.25, 0.25, "DarkWood")
    legs(m, 0.45, 0.25, 0.36)
    m.cyl(0.04, 0.09, (0.25, 0.465, 0.05), "White", segments=8)  # a mug
    m.slab(-0.3, -0.06, 0.42, 0.43, -0.14, 0.16, "Paper")


def fridge(m):
    w, h, back, front = 0.35, 1.8, -0.325, 0.27
    t = 0.04
    m.slab(-w, w, 0, t, back, front, "White")
    m.slab(-w, w, h - t, h, back, front, "White")
    m.slab(-w, -w + t, 0, h, back, front, "White")
    m.slab(w - t, w, 0, h, back, front, "White")
    m.slab(-w, w, 0, h, back, back + t, "White")
    m.slab(-w + t, w - t, 0, 0.08, back + t, front, "DarkGrey")
    for y in (0.5, 0.95, 1.35):
        m.slab(-w + t, w - t, y, y + 0.015, back + t, front - 0.02, "LightBlue")
    m.slab(w - t, w - t + 0.001, 1.1, 1.11, back, front, "White")
    m.box((0.12, 0.22, 0.08), (-0.15, 0.625, -0.05), "White")  # milk
    m.box((0.12, 0.04, 0.08), (-0.15, 0.75, -0.05), "Blue")
    for x in (0.05, 0.13):
        m.cyl(0.035, 0.25, (x, 1.09, -0.1), "Green", segments=8)
    m.box((0.18, 0.07, 0.12), (-0.1, 1.4, 0.0), "Yellow")  # cheese
    m.cyl(0.1, 0.1, (0.15, 1.42, -0.05), "Pink", segments=10)  # cake


def fridge_door(m):
    # Local to the hinge: the leaf extends along +X like a door.
    m.slab(0, 0.7, 0.02, 1.78, 0, 0.05, "White")
    m.slab(0.02, 0.68, 1.1, 1.11, 0.05, 0.052, "Grey")
    m.box((0.03, 0.5, 0.04), (0.64, 1.3, 0.07), "Metal")
    m.box((0.03, 0.25, 0.04), (0.64, 0.85, 0.07), "Metal")
    for y in (0.4, 0.85, 1.3):  # door shelves inside
        m.slab(0.06, 0.64, y, y + 0.08, -0.06, 0, "LightBlue")


def kitchen_counter(m):
    m.slab(-0.58, 0.58, 0, 0.08, -0.28, 0.24, "DarkGrey")
    m.slab(-0.6, 0.6, 0.08, 0.86, -0.3, 0.26, "White")
    m.slab(-0.62, 0.62, 0.86, 0.91, -0.3, 0.31, "DarkWood")
    for x0 in (-0.58, 0.01):
        m.slab(x0, x0 + 0.57, 0.1, 0.6, 0.26, 0.28, "LightWood")
        m.slab(x0, x0 + 0.57, 0.63, 0.84, 0.26, 0.28, "LightWood")
        m.box((0.12, 0.02, 0.02), (x0 + 0.285, 0.78, 0.295), "Metal")
        m.box((0.02, 0.12, 0.02), (x0 + (0.5 if x0 < 0 else 0.07), 0.5, 0.295), "Metal")
    m.slab(-0.4, -0.05, 0.86, 0.87, -0.2, 0.15, "Metal")  # sink bowl rim
    m.slab(-0.36, -0.09, 0.865, 0.875, -0.16, 0.11, "DarkGrey")
    m.limb((-0.225, 0.91, -0.24), (-0.225, 1.12, -0.24), 0.015, 0.015, "Metal")
    m.limb((-0.225, 1.12, -0.24), (-0.225, 1.1, -0.1), 0.013, 0.013, "Metal")


def stove(m):
    m.slab(-0.3, 0.3, 0, 0.88, -0.3, 0.28, "White")
    m.slab(-0.3, 0.3, 0.88, 0.91, -0.3, 0.3, "Black")
    for x in (-0.14, 0.14):
        for z in (-0.14, 0.1):
            m.cyl(0.08, 0.012, (x, 0.916, z), "DarkGrey", segments=10)
    m.slab(-0.25, 0.25, 0.15, 0.65, 0.28, 0.3, "White")
    m.slab(-0.18, 0.18, 0.3, 0.55, 0.3, 0.305, "Black")
    m.box((0.36, 0.03, 0.04), (0, 0.6, 0.33), "Metal")
    for i in range(4):
        m.cyl(0.02, 0.025, (-0.18 + i * 0.12, 0.78, 0.29), "Black", rot=(90, 0, 0), segments=6)
    m.cyl(0.1, 0.14, (0.14, 0.99, 0.1), "Metal", segments=10)  # a pot on the hob
    m.box((0.14, 0.02, 0.03), (0.29, 1.04, 0.1), "Black")


def table(m):
    m.slab(-0.7, 0.7, 0.71, 0.76, -0.4, 0.4, "Wood")
    legs(m, 0.63, 0.33, 0.71, 0.06)
    m.slab(-0.3, 0.3, 0.76, 0.765, -0.2, 0.2, "White")  # table cloth runner


def chair(m):
    m.slab(-0.22, 0.22, 0.42, 0.46, -0.22, 0.22, "Wood")
    legs(m, 0.19, 0.19, 0.42, 0.04)
    for s in (1, -1):
        m.slab(s * 0.19 - 0.02, s * 0.19 + 0.02, 0.46, 0.95, -0.21, -0.17, "Wood")
    for y in (0.62, 0.8, 0.9):
        m.slab(-0.19, 0.19, y, y + 0.05, -0.21, -0.18, "Wood")


def bed(m):
    w, d = 0.8, 1.05
    m.slab(-w, w, 0.1, 0.35, -d, d, "DarkWood")
    legs(m, w - 0.05, d - 0.05, 0.1, 0.08)
    m.slab(-w, w, 0, 1.0, -d, -d + 0.06, "DarkWood")  # headboard
    m.slab(-w, w, 0, 0.55, d - 0.06, d, "DarkWood")
    m.slab(-w + 0.03, w - 0.03, 0.35, 0.55, -d + 0.06, d - 0.06, "White")
    m.slab(-w + 0.01, w - 0.01, 0.42, 0.58, -0.3, d - 0.07, "Blue")  # blanket
    m.slab(-w + 0.01, w - 0.01, 0.55, 0.585, -0.4, -0.3, "White")
    for s in (1, -1):
        m.box((0.6, 0.12, 0.35), (s * 0.38, 0.61, -d + 0.3), "Cream")


def wardrobe(m):
    m.slab(-0.6, 0.6, 0, 0.08, -0.28, 0.28, "DarkWood")
    m.slab(-0.6, 0.6, 0.08, 2.0, -0.3, 0.28, "Wood")
    m.slab(-0.63, 0.63, 2.0, 2.05, -0.31, 0.3, "DarkWood")
    for x0 in (-0.58, 0.01):
        m.slab(x0, x0 + 0.57, 0.12, 1.96, 0.28, 0.3, "LightWood")
        m.slab(x0 + 0.08, x0 + 0.49, 1.2, 1.85, 0.3, 0.31, "Wood")
        m.slab(x0 + 0.08, x0 + 0.49, 0.25, 1.05, 0.3, 0.31, "Wood")
    for x in (-0.05, 0.05):
        m.box((0.025, 0.15, 0.03), (x, 1.1, 0.325), "Metal")


def desk(m):
    m.slab(-0.6, 0.6, 0.72, 0.76, -0.3, 0.3, "LightWood")
    m.slab(0.15, 0.58, 0, 0.72, -0.28, 0.28, "Wood")  # drawers
    for y in (0.05, 0.28, 0.5):
        m.slab(0.18, 0.55, y + 0.02, y + 0.2, 0.28, 0.295, "LightWood")
        m.box((0.1, 0.02, 0.02), (0.365, y + 0.12, 0.305), "Metal")
    m.slab(-0.58, -0.54, 0, 0.72, -0.28, 0.28, "Wood")
    m.slab(-0.54, 0.15, 0.4, 0.7, -0.28, -0.26, "Wood")
    m.cyl(0.07, 0.02, (-0.42, 0.77, -0.18), "DarkGrey", segments=8)  # desk lamp
    m.limb((-0.42, 0.78, -0.18), (-0.38, 1.05, -0.12), 0.012, 0.012, "DarkGrey")
    m.cyl(0.08, 0.1, (-0.34, 1.03, -0.06), "Yellow", segments=8, radius2=0.03,
          rot=(40, 0, 0))
    m.cyl(0.04, 0.1, (0.45, 0.81, -0.18), "Red", segments=8)  # pencil cup
    for x, z in ((0.44, -0.19), (0.46, -0.17)):
        m.limb((x, 0.84, z), (x + 0.01, 0.92, z), 0.005, 0.005, "Yellow")


def school_desk(m):
    m.slab(-0.35, 0.35, 0.66, 0.7, -0.25, 0.25, "LightWood")
    m.slab(-0.33, 0.33, 0.5, 0.52, -0.23, 0.15, "Grey")  # book shelf
    for s in (1, -1):
        m.limb((s * 0.3, 0, -0.2), (s * 0.3, 0.66, -0.2), 0.015, 0.015, "Grey")
        m.limb((s * 0.3, 0, 0.2), (s * 0.3, 0.66, 0.2), 0.015, 0.015, "Grey")
        m.limb((s * 0.3, 0.05, -0.2), (s * 0.3, 0.05, 0.2), 0.012, 0.012, "Grey")
    m.slab(-0.15, 0.15, 0.7, 0.705, -0.12, 0.1, "Paper")


def blackboard(m):
    m.slab(-0.9, 0.9, 0.8, 1.9, -0.03, 0.01, "Wood")
    m.slab(-0.85, 0.85, 0.85, 1.85, 0.01, 0.02, "Board")
    m.slab(-0.85, 0.85, 0.82, 0.85, 0.01, 0.08, "Wood")  # chalk tray
    m.box((0.06, 0.012, 0.012), (0.3, 0.86, 0.05), "White")
    for i, (x, y, w) in enumerate(((-0.6, 1.65, 0.5), (-0.6, 1.5, 0.7), (-0.6, 1.35, 0.4),
                                   (0.2, 1.6, 0.45), (0.2, 1.45, 0.3), (-0.1, 1.1, 0.8))):
        m.slab(x, x + w, y, y + 0.015, 0.02, 0.022, "White")
    for s in (1, -1):
        m.slab(s * 0.93 - 0.03, s * 0.93 + 0.03, 0, 1.95, -0.03, 0.01, "DarkWood")
        m.slab(s * 0.93 - 0.04, s * 0.93 + 0.04, 0, 0.04, -0.3, 0.3, "DarkWood")


def workbench(m):
    m.slab(-0.8, 0.8, 0.84, 0.9, -0.35, 0.35, "LightWood")
    legs(m, 0.74, 0.29, 0.84, 0.08, "Wood")
    m.slab(-0.74, 0.74, 0.15, 0.18, -0.29, 0.29, "Wood")
    m.slab(-0.8, 0.8, 0.9, 1.5, -0.35, -0.33, "Wood")  # pegboard
    for x in (-0.6, -0.4, 0.3):
        m.box((0.02, 0.2, 0.02), (x, 1.25, -0.31), "Metal")
    m.box((0.14, 0.1, 0.12), (0.68, 0.95, 0.2), "Blue")  # vice
    m.box((0.04, 0.04, 0.2), (0.68, 0.96, 0.3), "Metal")
    m.box((0.03, 0.03, 0.28), (-0.2, 0.915, 0.1), "Wood", rot=(0, 25, 0))  # hammer
    m.box((0.12, 0.04, 0.04), (-0.26, 0.92, 0.22), "Metal", rot=(0, 25, 0))
    m.cyl(0.12, 0.18, (-0.55, 0.3, 0.05), "Red", segments=8)  # paint tin under the top
    m.cyl(0.122, 0.02, (-0.55, 0.39, 0.05), "Metal", segments=8)


def car(m):
    w, l = 0.86, 2.0
    m.slab(-w, w, 0.3, 0.8, -l, l, "Red")
    m.slab(-w, w, 0.6, 0.82, l - 0.05, l, "DarkGrey")
    m.slab(-w + 0.02, w - 0.02, 0.15, 0.35, -l - 0.05, l + 0.05, "DarkGrey")  # bumpers
    m.prism(((0.8, 0.9), (1.4, 0.55), (1.4, -1.0), (0.8, -1.5)), -w + 0.08, w - 0.08,
            "Glass")
    m.prism(((0.8, 0.95), (1.44, 0.58), (1.44, -1.03), (0.8, -1.55)), -w + 0.1, w - 0.1,
            "Glass")
    m.slab(-w + 0.08, w - 0.08, 1.4, 1.46, -1.0, 0.55, "Red")  # roof
    for z in (0.55, -0.25, -1.0):
        m.slab(-w + 0.06, w - 0.06, 0.8, 1.41, z - 0.04, z + 0.04, "Red")
    for s in (1, -1):
        m.box((0.3, 0.12, 0.05), (s * 0.55, 0.65, l + 0.01), "Yellow")  # headlights
        m.box((0.3, 0.1, 0.05), (s * 0.55, 0.68, -l - 0.01), "DarkRed")
        m.box((0.05, 0.04, 0.15), (s * (w + 0.02), 0.75, 0.1), "DarkGrey")  # door handle
        m.slab(s * w - 0.005, s * w + 0.005, 0.32, 0.79, 0.48, 0.5, "DarkRed")  # door seam
        for z in (1.3, -1.3):
            m.cyl(0.33, 0.24, (s * (w - 0.08), 0.33, z), "Black", segments=10, rot=(0, 0, 90))
            m.cyl(0.17, 0.26, (s * (w - 0.08), 0.33, z), "Metal", segments=8, rot=(0, 0, 90))
    m.box((0.5, 0.12, 0.02), (0, 0.3, l + 0.06), "White")  # number plate


def barrel(m):
    m.cyl(0.28, 0.9, (0, 0.45, 0), "Wood", segments=12)
    m.cyl(0.3, 0.5, (0, 0.45, 0), "Wood", segments=12)
    for y in (0.08, 0.3, 0.6, 0.82):
        m.cyl(0.295 if y in (0.3, 0.6) else 0.285, 0.04, (0, y, 0), "DarkGrey", segments=12)
    m.cyl(0.25, 0.01, (0, 0.9, 0), "DarkWood", segments=12)


def aquarium_tank(m):
    w, d = 0.75, 0.35
    m.slab(-w, w, 0, 0.7, -d, d, "DarkWood")
    m.slab(-w + 0.05, w - 0.05, 0.05, 0.65, d, d + 0.01, "Wood")
    base, top = 0.7, 1.5
    m.slab(-w, w, base, base + 0.04, -d, d, "Black")
    m.slab(-w + 0.02, w - 0.02, base + 0.04, base + 0.1, -d + 0.02, d - 0.02, "Yellow")
    m.slab(-w + 0.02, w - 0.02, base + 0.1, top - 0.1, -d + 0.02, d - 0.02, "Water")
    for x, h in ((-0.5, 0.35), (-0.4, 0.25), (0.45, 0.45), (0.55, 0.3)):
        m.cyl(0.05, h, (x, base + 0.1 + h / 2, -0.15), "Green", segments=5, radius2=0.01)
    m.ball(0.07, (0.1, base + 0.14, 0.05), "Grey", scale=(1.3, 0.6, 1))
    # Glass walls with black rims at the edges.
    m.slab(-w, w, base + 0.04, top, d - 0.01, d, "Glass")
    m.slab(-w, w, base + 0.04, top, -d, -d + 0.01, "Glass")
    for s in (1, -1):
        m.slab(s * w, s * (w - 0.01), base + 0.04, top, -d, d, "Glass")
        for sz in (1, -1):
            m.box((0.03, top - base, 0.03), (s * w, (base + top) / 2, sz * d), "Black")
    m.slab(-w - 0.01, w + 0.01, top - 0.03, top, -d - 0.01, d + 0.01, "Black")


def boxes(m):
    for size, at, turn in (((0.6, 0.45, 0.5), (-0.21, 0.225, 0.0), 0),
                           ((0.5, 0.4, 0.45), (-0.01, 0.65, 0.02), 8),
                           ((0.35, 0.3, 0.35), (0.31, 0.15, 0.1), -12)):
        w, h, d = size
        m.box(size, at, "Cookie", rot=(0, turn, 0))
        m.box((0.08, 0.005, d + 0.002), (at[0], at[1] + h / 2, at[2]), "Cream",
              rot=(0, turn, 0))


def shed(m):
    w, d, h, t = 1.0, 0.8, 2.3, 0.06
    m.slab(-w, w, 0, 0.05, -d, d, "DarkWood")
    m.slab(-w, w, 0, h, -d, -d + t, "Wood")
    for s in (1, -1):
        m.slab(s * w, s * (w - t), 0, h, -d, d, "Wood")
    # Front with a doorway for a 1 m x 2.1 m leaf hinged at x=-0.5.
    m.slab(-w, -0.5, 0, h, d - t, d, "Wood")
    m.slab(0.5, w, 0, h, d - t, d, "Wood")
    m.slab(-0.5, 0.5, 2.1, h, d - t, d, "Wood")
    for s in (1, -1):
        m.slab(s * 0.53 - 0.03, s * 0.53 + 0.03, 0, 2.14, d, d + 0.02, "White")
    m.slab(-0.56, 0.56, 2.1, 2.16, d, d + 0.02, "White")
    # Gable ends and a pitched roof.
    for z0, z1 in ((-d, -d + t), (d - t, d)):
        m.plate(((-w, h), (w, h), (0, h + 0.5)), z0, z1, "Wood")
    for s in (1, -1):
        m.box((1.2, 0.05, 2 * d + 0.2), (s * 0.52, h + 0.27, 0), "DarkRed", rot=(0, 0, -s * 27))
    m.slab(w, w + 0.01, 1.1, 1.6, -0.3, 0.3, "Glass")  # side window
    for z in (-0.33, 0.3):
        m.slab(w, w + 0.02, 1.08, 1.62, z, z + 0.03, "White")


def bathtub(m):
    w, d = 0.375, 0.85
    m.slab(-w, w, 0.1, 0.58, -d, d, "White")
    m.slab(-w + 0.06, w - 0.06, 0.5, 0.581, -d + 0.06, d - 0.06, "Water")
    legs(m, w - 0.06, d - 0.08, 0.1, 0.07, "Metal")
    m.limb((0, 0.58, -d + 0.03), (0, 0.75, -d + 0.03), 0.015, 0.015, "Metal")
    m.limb((0, 0.75, -d + 0.03), (0, 0.72, -d + 0.15), 0.014, 0.014, "Metal")
    m.ball(0.05, (0.1, 0.6, 0.2), "Yellow", scale=(1, 0.8, 1.2))  # rubber duck
    m.ball(0.03, (0.1, 0.67, 0.25), "Yellow")


def toilet(m):
    m.cyl(0.12, 0.35, (0, 0.175, 0.02), "White", segments=8, radius2=0.15)
    m.cyl(0.19, 0.06, (0, 0.38, 0.05), "White", segments=10, scale=(1, 1, 1.25))
    m.cyl(0.17, 0.01, (0, 0.411, 0.05), "Water", segments=10, scale=(1, 1, 1.2))
    m.slab(-0.19, 0.19, 0.35, 0.8, -0.28, -0.1, "White")  # cistern
    m.slab(-0.2, 0.2, 0.8, 0.83, -0.29, -0.09, "White")
    m.box((0.05, 0.02, 0.03), (0.12, 0.77, -0.085), "Metal")
    m.box((0.36, 0.28, 0.02), (0, 0.55, -0.08), "Tile", rot=(-12, 0, 0))  # raised lid


def sink(m):
    m.cyl(0.09, 0.72, (0, 0.36, -0.05), "White", segments=8, radius2=0.07)
    m.slab(-0.3, 0.3, 0.72, 0.86, -0.22, 0.2, "White")
    m.slab(-0.24, 0.24, 0.85, 0.861, -0.14, 0.15, "Water")
    m.limb((0, 0.86, -0.18), (0, 0.98, -0.18), 0.015, 0.015, "Metal")
    m.limb((0, 0.98, -0.18), (0, 0.96, -0.08), 0.013, 0.013, "Metal")
    for x in (-0.1, 0.1):
        m.cyl(0.022, 0.03, (x, 0.875, -0.18), "Metal", segments=6)


def lamp(m):
    m.cyl(0.16, 0.03, (0, 0.015, 0), "DarkGrey", segments=10)
    m.limb((0, 0.03, 0), (0, 1.35, 0), 0.015, 0.015, "Metal")
    m.cyl(0.22, 0.3, (0, 1.45, 0), "Cream", segments=10, radius2=0.13)


FURNITURE = {"Sofa": sofa, "Armchair": armchair, "TV": tv, "Shelf": shelf,
             "CoffeeTable": coffee_table, "Fridge": fridge, "KitchenCounter": kitchen_counter,
             "Stove": stove, "Table": table, "Chair": chair, "Bed": bed, "Wardrobe": wardrobe,
             "Desk": desk, "SchoolDesk": school_desk, "Blackboard": blackboard,
             "Workbench": workbench, "Car": car, "Barrel": barrel,
             "AquariumTank": aquarium_tank, "Boxes": boxes, "Shed": shed, "Bathtub": bathtub,
             "Toilet": toilet, "Sink": sink, "Lamp": lamp}

kit.reset()
for name, build in FURNITURE.items():
    obj = kit.model(name, build)
    if name == "Fridge":
        kit.model("FridgeDoor", fridge_door, parent=obj, at=(-0.35, 0, 0.27))
kit.export("Furniture.glb")
