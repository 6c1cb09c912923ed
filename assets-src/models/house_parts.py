"""HouseParts.glb: the pieces the house and the street are assembled from.

Walls are 4 m wide, 3 m high and 0.2 m thick, centred on x with the floor at
y=0; door leaves and the hatch have their origin on the hinge axis and extend
along +X; the other parts stand on y=0 around their origin.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kit  # noqa: E402

HALF_W, HEIGHT, HALF_T = 2.0, 3.0, 0.1


def wall_piece(m, x0, x1, y0, y1, skirting=True):
    m.slab(x0, x1, y0, y1, -HALF_T, HALF_T, "Plaster")
    if skirting and y0 == 0:
        for z in (HALF_T, -HALF_T - 0.015):
            m.slab(x0, x1, 0, 0.1, z, z + 0.015, "DarkWood")


def frame(m, x0, x1, y0, y1, width=0.06, mat="White"):
    """Trim around an opening, standing a little proud of both faces."""
    z0, z1 = -HALF_T - 0.02, HALF_T + 0.02
    m.slab(x0 - width, x0, y0, y1 + width, z0, z1, mat)
    m.slab(x1, x1 + width, y0, y1 + width, z0, z1, mat)
    m.slab(x0, x1, y1, y1 + width, z0, z1, mat)


def wall(m):
    wall_piece(m, -HALF_W, HALF_W, 0, HEIGHT)


def wall_door(m):
    wall_piece(m, -HALF_W, -0.5, 0, HEIGHT)
    wall_piece(m, 0.5, HALF_W, 0, HEIGHT)
    wall_piece(m, -0.5, 0.5, 2.1, HEIGHT)
    frame(m, -0.5, 0.5, 0, 2.1)


def wall_window(m):
    x0, x1, y0, y1 = -0.6, 0.6, 0.9, 2.1
    wall_piece(m, -HALF_W, x0, 0, HEIGHT)
    wall_piece(m, x1, HALF_W, 0, HEIGHT)
    wall_piece(m, x0, x1, 0, y0)
    wall_piece(m, x0, x1, y1, HEIGHT)
    frame(m, x0, x1, y0, y1)
    m.slab(x0 - 0.08, x1 + 0.08, y0 - 0.05, y0, -HALF_T - 0.06, HALF_T + 0.06, "White")  # sill
    m.slab(-0.02, 0.02, y0, y1, -0.02, 0.02, "White")  # mullion and transom
    m.slab(x0, x1, 1.48, 1.52, -0.02, 0.02, "White")
    m.slab(x0, x1, y0, y1, -0.005, 0.005, "Glass")


def floor(m):
    for i in range(16):  # planks in two tones
        x0 = -HALF_W + i * 0.25
        m.slab(x0, x0 + 0.25, -0.1, 0, -2, 2, "LightWood" if i % 2 == 0 else "Oak")


def stairs(m):
    steps, rise, run = 15, 0.2, 4.0 / 15
    for i in range(steps):
        m.slab(-0.5, 0.5, 0, (i + 1) * rise, i * run, (i + 1) * run, "Wood")
        m.slab(-0.5, 0.5, (i + 1) * rise, (i + 1) * rise + 0.02, i * run - 0.02, (i + 1) * run,
               "DarkWood")
    for z, y in ((0.1, 0), (3.9, 2.8)):
        m.slab(0.4, 0.46, y, y + 1.0, z - 0.03, z + 0.03, "DarkWood")  # newel posts
    m.limb((0.43, 1.0, 0.1), (0.43, 3.8, 3.9), 0.03, 0.03, "DarkWood")


def door_leaf(m):
    m.slab(0, 1, 0, 2.1, -0.025, 0.025, "Wood")
    for y0, y1 in ((0.25, 0.95), (1.15, 1.9)):
        for z in (0.025, -0.035):
            m.slab(0.15, 0.85, y0, y1, z, z + 0.01, "LightWood")
    for s in (1, -1):
        m.cyl(0.02, 0.05, (0.88, 1.0, s * 0.05), "Metal", rot=(90, 0, 0))
        m.box((0.12, 0.025, 0.025), (0.84, 1.0, s * 0.08), "Metal")


def garage_door(m):
    for i in range(4):
        y0 = i * 0.6
        m.slab(-1.5, 1.5, y0 + 0.01, y0 + 0.6, -0.03, 0.03, "White")
        m.slab(-1.5, 1.5, y0, y0 + 0.01, -0.02, 0.02, "Grey")
        for k in range(6):
            x0 = -1.4 + k * 0.48
            m.slab(x0, x0 + 0.4, y0 + 0.1, y0 + 0.5, 0.03, 0.04, "Tile")
    m.box((0.3, 0.04, 0.05), (0, 0.45, 0.06), "DarkGrey")


def hatch(m):
    # A ceiling hatch, lying flat with its underside at y=0 and a pull ring below.
    m.slab(0, 0.8, 0, 0.04, -0.4, 0.4, "Wood")
    m.slab(0.05, 0.75, -0.01, 0, -0.35, 0.35, "LightWood")
    m.cyl(0.04, 0.01, (0.7, -0.03, 0), "Metal", segments=8)
    m.cyl(0.01, 0.03, (0.7, -0.015, 0), "Metal", segments=6)


def ladder(m):
    for s in (1, -1):
        m.limb((s * 0.22, 0, 0.35), (s * 0.22, 3.0, -0.35), 0.025, 0.025, "LightWood")
    for i in range(1, 11):
        t = i / 11
        m.limb((-0.22, 3.0 * t, 0.35 - 0.7 * t), (0.22, 3.0 * t, 0.35 - 0.7 * t), 0.018, 0.018,
               "Wood")


def fence(m):
    # A 2 m section of picket fence.
    for x in (-0.97, 0.97):
        m.slab(x - 0.04, x + 0.04, 0, 1.05, -0.04, 0.04, "White")
    for y in (0.3, 0.75):
        m.slab(-1, 1, y, y + 0.08, -0.02, 0.02, "White")
    for i in range(10):
        x = -0.855 + i * 0.19
        m.slab(x - 0.045, x + 0.045, 0.05, 0.9, 0.02, 0.04, "White")
        m.prism(((0.9, 0.02), (0.9, 0.04), (0.98, 0.03)), x - 0.045, x + 0.045, "White")


def pavement(m):
    m.slab(-2, 2, -0.1, -0.005, -2, 2, "DarkGrey")  # shows in the joints
    for i in range(4):
        for k in range(4):
            x0, z0 = -2 + i, -2 + k
            m.slab(x0 + 0.01, x0 + 0.99, -0.1, 0, z0 + 0.01, z0 + 0.99,
                   "Grey" if (i + k) % 2 == 0 else "Tile")


def lawn(m):
    m.slab(-2, 2, -0.1, 0, -2, 2, "Grass")
    for x, z in ((-1.3, 0.7), (0.4, -1.2), (1.2, 1.1), (-0.6, -0.4), (1.6, -0.2)):
        for k, (dx, dz) in enumerate(((0, 0), (0.05, 0.03), (-0.04, 0.04))):
            m.cyl(0.03, 0.1 + 0.02 * k, (x + dx, 0.05, z + dz), "DarkGreen", segments=4,
                  radius2=0.003)


PARTS = {"Wall": wall, "WallDoor": wall_door, "WallWindow": wall_window, "Floor": floor,
         "Stairs": stairs, "DoorLeaf": door_leaf, "GarageDoor": garage_door, "Hatch": hatch,
         "Ladder": ladder, "Fence": fence, "Pavement": pavement, "Lawn": lawn}

kit.reset()
for name, build in PARTS.items():
    kit.model(name, build)
kit.export("HouseParts.glb")
