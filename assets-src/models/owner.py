"""Owner.glb: the house owner, a big grumpy man of about 1.95 m with a belly,
heavy brows and huge hands."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import character  # noqa: E402
import kit  # noqa: E402

P = {"ankle": 0.10, "knee": 0.50, "hip": 0.92, "hip_x": 0.14, "spine": 1.02,
     "chest": 1.25, "neck": 1.56, "head": 1.62, "top": 1.95,
     "shoulder": (0.31, 1.50), "elbow": (0.40, 1.18), "wrist": (0.44, 0.90),
     "hand": 0.16, "toe": 0.22, "lie": 0.2}

LOOK = {"sleeve": "DarkRed", "forearm": "Skin", "elbow": "DarkRed", "trousers": "Navy",
        "upper_arm": (0.085, 0.07), "lower_arm": (0.075, 0.06),
        "upper_leg": (0.11, 0.085), "lower_leg": (0.085, 0.07),
        "hand": 0.075, "shoe": (0.15, 0.12, 0.32), "shoe_mat": "Black",
        "sole_mat": "DarkWood"}


def body(m):
    character.limbs(m, P, LOOK)
    m.box((0.44, 0.20, 0.30), (0, 0.97, 0), "Navy", bone="Hips")
    m.box((0.46, 0.06, 0.32), (0, 1.06, 0), "DarkWood", bone="Hips")  # belt
    m.box((0.08, 0.06, 0.02), (0, 1.06, 0.165), "Yellow", bone="Hips")  # buckle
    # A belly hanging over the belt and a broad chest under the shirt.
    m.ball(0.28, (0, 1.17, 0.07), "DarkRed", scale=(1.0, 0.85, 0.95), subdiv=2, bone="Spine")
    m.box((0.62, 0.36, 0.40), (0, 1.40, -0.01), "DarkRed", bone="Chest")
    m.box((0.50, 0.08, 0.36), (0, 1.55, -0.01), "DarkRed", bone="Chest")
    m.box((0.04, 0.30, 0.02), (0, 1.40, 0.195), "Black", bone="Chest")  # buttons strip
    for s in (1, -1):  # braces over the shoulders
        m.box((0.05, 0.34, 0.02), (s * 0.13, 1.41, 0.195), "Black", bone="Chest")
        m.box((0.05, 0.34, 0.02), (s * 0.13, 1.41, -0.215), "Black", bone="Chest")
    m.cyl(0.09, 0.10, (0, 1.59, 0), "Skin", bone="Neck")
    # A square, stubbly head: bald on top, grey at the sides, angry brows.
    head = 1.77
    m.box((0.30, 0.32, 0.30), (0, head, 0.0), "Skin", bone="Head")
    m.box((0.26, 0.10, 0.12), (0, head - 0.13, 0.10), "SkinDark", bone="Head")  # jaw
    m.box((0.26, 0.05, 0.26), (0, head + 0.18, -0.005), "Skin", bone="Head")
    for s in (1, -1):
        m.box((0.03, 0.14, 0.20), (s * 0.155, head + 0.02, -0.04), "HairGrey", bone="Head")
        m.ball(0.04, (s * 0.16, head, 0.0), "Skin", scale=(0.5, 1, 0.8), bone="Head")
        m.box((0.07, 0.035, 0.03), (s * 0.065, head, 0.15), "White", bone="Head")
        m.box((0.025, 0.03, 0.02), (s * 0.055, head - 0.003, 0.162), "Black", bone="Head")
        m.box((0.11, 0.04, 0.04), (s * 0.07, head + 0.05, 0.15), "Black",
              rot=(0, 0, s * 18), bone="Head")  # brows frowning down to the middle
        m.box((0.09, 0.04, 0.04), (s * 0.05, head - 0.085, 0.17), "HairGrey",
              rot=(0, 0, s * -20), bone="Head")  # drooping moustache
    m.box((0.06, 0.09, 0.08), (0, head - 0.025, 0.18), "SkinDark", rot=(12, 0, 0), bone="Head")
    m.box((0.08, 0.015, 0.01), (0, head - 0.125, 0.165), "DarkRed", bone="Head")  # scowl


kit.reset()
mesh = kit.Mesh()
body(mesh)
character.build("Owner", P, mesh)
