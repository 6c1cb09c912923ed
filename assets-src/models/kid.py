"""Kid.glb: the player, a kid of about 1.2 m in a cap and a hoodie."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import character  # noqa: E402
import kit  # noqa: E402

P = {"ankle": 0.07, "knee": 0.30, "hip": 0.54, "hip_x": 0.075, "spine": 0.60,
     "chest": 0.71, "neck": 0.84, "head": 0.88, "top": 1.20,
     "shoulder": (0.14, 0.81), "elbow": (0.17, 0.65), "wrist": (0.19, 0.49),
     "hand": 0.08, "toe": 0.14, "lie": 0.09}

LOOK = {"sleeve": "Orange", "forearm": "Orange", "elbow": "Orange", "trousers": "Denim",
        "upper_arm": (0.042, 0.036), "lower_arm": (0.036, 0.032),
        "upper_leg": (0.058, 0.048), "lower_leg": (0.048, 0.040),
        "hand": 0.038, "shoe": (0.095, 0.075, 0.19), "shoe_mat": "Red", "sole_mat": "White"}


def body(m):
    character.limbs(m, P, LOOK)
    # Trousers top, hoodie in two parts, with a pocket and the hood at the back.
    m.box((0.24, 0.14, 0.16), (0, 0.57, 0), "Denim", bone="Hips")
    m.box((0.26, 0.14, 0.17), (0, 0.67, 0), "Orange", bone="Spine")
    m.box((0.17, 0.06, 0.02), (0, 0.66, 0.09), "DarkRed", bone="Spine")
    m.box((0.30, 0.15, 0.18), (0, 0.77, 0), "Orange", bone="Chest")
    m.box((0.20, 0.07, 0.06), (0, 0.82, -0.09), "DarkRed", rot=(-20, 0, 0), bone="Chest")
    m.cyl(0.04, 0.08, (0, 0.86, 0), "Skin", bone="Neck")
    # Big cartoon head with a cap; the face looks along +Z.
    m.ball(0.155, (0, 1.03, 0.005), "Skin", scale=(1.0, 1.05, 0.97), bone="Head")
    for s in (1, -1):
        m.ball(0.032, (s * 0.055, 1.05, 0.135), "White", scale=(1, 1.25, 0.6), bone="Head")
        m.ball(0.016, (s * 0.055, 1.045, 0.155), "Black", bone="Head")
        m.ball(0.03, (s * 0.158, 1.03, 0), "Skin", scale=(0.5, 1, 0.8), bone="Head")
        m.box((0.05, 0.012, 0.01), (s * 0.056, 1.10, 0.14), "Hair", rot=(0, 0, s * 8),
              bone="Head")
    m.ball(0.022, (0, 1.0, 0.155), "SkinDark", bone="Head")
    m.box((0.05, 0.012, 0.01), (0, 0.952, 0.147), "DarkRed", bone="Head")  # grin
    for s in (1, -1):
        m.box((0.025, 0.011, 0.01), (s * 0.032, 0.958, 0.143), "DarkRed", rot=(0, s * -20, s * 30),
              bone="Head")
    m.ball(0.15, (0, 1.11, -0.02), "Hair", scale=(1.05, 0.7, 1.05), bone="Head")
    m.cyl(0.158, 0.07, (0, 1.15, 0), "Blue", segments=10, radius2=0.14, bone="Head")
    m.ball(0.14, (0, 1.17, 0), "Blue", scale=(1, 0.35, 1), bone="Head")
    m.box((0.20, 0.015, 0.11), (0, 1.125, 0.19), "Blue", rot=(-8, 0, 0), bone="Head")


kit.reset()
mesh = kit.Mesh()
body(mesh)
character.build("Kid", P, mesh)
