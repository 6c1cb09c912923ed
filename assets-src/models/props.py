"""Props.glb: the small things the levels' errands and mini-games use, one
top-level node each, real sizes, origin at the centre of the footprint on
y=0 (flat patches such as rust, algae and footprints lie centred on it)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kit  # noqa: E402


def school_bag(m):
    m.slab(-0.15, 0.15, 0, 0.4, -0.08, 0.08, "Blue")
    m.slab(-0.15, 0.15, 0.36, 0.42, -0.08, 0.08, "Blue")
    m.slab(-0.11, 0.11, 0.04, 0.22, 0.08, 0.13, "Yellow")  # front pocket
    m.box((0.16, 0.012, 0.01), (0, 0.2, 0.132), "Navy")
    m.limb((-0.05, 0.42, 0), (0.05, 0.42, 0), 0.012, 0.012, "Black")
    for s in (1, -1):  # shoulder straps on the back
        m.slab(s * 0.08 - 0.02, s * 0.08 + 0.02, 0.05, 0.38, -0.1, -0.08, "Black")


def homework(m):
    m.slab(-0.105, 0.105, 0, 0.002, -0.1485, 0.1485, "Paper")
    for i in range(9):
        w = 0.15 if i % 4 != 3 else 0.09
        z = -0.11 + i * 0.025
        m.slab(-0.08, -0.08 + w, 0.002, 0.0025, z, z + 0.004, "Blue")
    m.slab(0.03, 0.08, 0.002, 0.0025, -0.135, -0.125, "Red")  # a mark in the corner


def scooter(m):
    m.slab(-0.07, 0.07, 0.06, 0.09, -0.3, 0.25, "Red")
    m.slab(-0.065, 0.065, 0.09, 0.095, -0.27, 0.22, "Black")  # grip tape
    for z in (-0.33, 0.33):
        m.cyl(0.06, 0.03, (0, 0.06, z), "Black", segments=10, rot=(0, 0, 90))
        m.cyl(0.03, 0.032, (0, 0.06, z), "Metal", segments=8, rot=(0, 0, 90))
    m.limb((0, 0.08, 0.26), (0, 0.09, 0.33), 0.015, 0.015, "Metal")
    m.limb((0, 0.06, 0.33), (0, 0.85, 0.27), 0.018, 0.018, "Metal")  # stem
    m.limb((-0.22, 0.85, 0.27), (0.22, 0.85, 0.27), 0.014, 0.014, "Metal")
    for s in (1, -1):
        m.limb((s * 0.14, 0.85, 0.27), (s * 0.24, 0.85, 0.27), 0.02, 0.02, "Black")
    m.box((0.1, 0.02, 0.08), (0, 0.1, -0.3), "DarkGrey")  # rear brake


def ramp_part(m):
    # One section of a kick ramp: 1 m wide, rising to 0.4 m over 1 m.
    m.prism(((0, -0.5), (0, 0.5), (0.4, -0.5)), -0.5, 0.5, "LightWood")
    for x0 in (-0.5, 0.48):  # side boards
        m.prism(((0, -0.52), (0, 0.5), (0.41, -0.52)), x0, x0 + 0.02, "Wood")
    m.limb((-0.5, 0.41, -0.5), (0.5, 0.41, -0.5), 0.015, 0.015, "Metal")  # coping


def petrol_can(m):
    m.slab(-0.09, 0.09, 0, 0.42, -0.17, 0.17, "Red")
    m.slab(-0.095, 0.095, 0.14, 0.28, -0.175, 0.175, "DarkRed")  # pressed cross band
    for z in (-0.1, -0.02, 0.06):
        m.slab(-0.02, 0.02, 0.42, 0.48, z - 0.015, z + 0.015, "Red")
    m.slab(-0.02, 0.02, 0.46, 0.49, -0.11, 0.07, "Red")
    m.limb((0, 0.42, 0.12), (0, 0.52, 0.2), 0.02, 0.014, "Yellow")  # spout
    m.cyl(0.018, 0.015, (0, 0.525, 0.205), "Black", segments=6)


def matches(m):
    # A matchbox with a few matches lying on it.
    m.slab(-0.03, 0.03, 0, 0.018, -0.02, 0.02, "Yellow")
    m.slab(-0.0305, 0.0305, 0.002, 0.016, -0.012, 0.012, "Rust")  # striker
    for i, x in enumerate((-0.012, 0.0, 0.012)):
        m.limb((x, 0.02, -0.015), (x, 0.021, 0.015 + 0.004 * i), 0.0015, 0.0015, "LightWood")
        m.ball(0.003, (x, 0.021, 0.015 + 0.004 * i), "Red", subdiv=0)


def bonfire(m):
    for i in range(8):  # ring of stones
        a = i / 8 * 2 * math.pi
        m.ball(0.09, (0.45 * math.cos(a), 0.05, 0.45 * math.sin(a)), "Grey",
               scale=(1.2, 0.7, 1), rot=(0, i * 37, 0))
    for i in range(5):  # logs leaning together
        a = i / 5 * 2 * math.pi
        m.limb((0.3 * math.cos(a), 0.02, 0.3 * math.sin(a)), (0.04 * math.cos(a), 0.5,
               0.04 * math.sin(a)), 0.04, 0.03, "DarkWood")
    m.slab(-0.2, 0.2, 0, 0.02, -0.2, 0.2, "Black")


def bonfire_flames(m):
    m.cyl(0.22, 0.5, (0, 0.3, 0), "Fire", segments=6, radius2=0.02)
    m.cyl(0.12, 0.6, (0.05, 0.35, 0.04), "Yellow", segments=5, radius2=0.01, rot=(0, 30, 0))
    m.cyl(0.1, 0.4, (-0.08, 0.25, -0.05), "Yellow", segments=5, radius2=0.01)


def potted_plant(m):
    m.cyl(0.16, 0.3, (0, 0.15, 0), "Brick", segments=10, radius2=0.2)
    m.cyl(0.205, 0.04, (0, 0.3, 0), "Brick", segments=10)
    m.cyl(0.18, 0.01, (0, 0.315, 0), "Soil", segments=10)
    m.limb((0, 0.3, 0), (0, 0.55, 0), 0.015, 0.012, "DarkGreen")
    for i, (x, y, z, r) in enumerate(((0, 0.65, 0, 0.14), (0.1, 0.55, 0.05, 0.1),
                                      (-0.1, 0.52, -0.03, 0.1), (0.02, 0.5, -0.12, 0.09),
                                      (-0.03, 0.55, 0.11, 0.09))):
        m.ball(r, (x, y, z), "Green" if i % 2 == 0 else "DarkGreen", rot=(0, i * 40, 0))


def skull(m):
    m.ball(0.09, (0, 0.12, 0), "White", scale=(0.9, 1.0, 1.05), subdiv=2)
    m.slab(-0.055, 0.055, 0.01, 0.07, 0.0, 0.09, "White")  # jaw
    for s in (1, -1):
        m.ball(0.025, (s * 0.035, 0.13, 0.078), "Black", scale=(1, 1, 0.5))
    m.prism(((0.085, 0.09), (0.1, 0.09), (0.1, 0.075)), -0.008, 0.008, "Black")  # nose
    for i in range(5):
        x = -0.032 + i * 0.016
        m.slab(x - 0.006, x + 0.006, 0.05, 0.072, 0.088, 0.093, "Cream")


def cookie(m):
    m.cyl(0.04, 0.012, (0, 0.006, 0), "Cookie", segments=10)
    for x, z in ((0.015, 0.01), (-0.018, 0.005), (0.002, -0.02), (-0.005, 0.022),
                 (0.022, -0.012)):
        m.ball(0.006, (x, 0.012, z), "DarkWood", subdiv=0)


def cookie_tray(m):
    m.slab(-0.2, 0.2, 0, 0.008, -0.15, 0.15, "Metal")
    for s in (1, -1):
        m.slab(-0.2, 0.2, 0, 0.02, s * 0.15 - 0.006, s * 0.15 + 0.006, "Metal")
        m.slab(s * 0.2 - 0.006, s * 0.2 + 0.006, 0, 0.02, -0.15, 0.15, "Metal")


def toy_shark(m):
    m.ball(0.07, (0, 0.07, 0.035), "Grey", scale=(0.8, 0.8, 3.3), subdiv=1)
    m.ball(0.06, (0, 0.05, 0.055), "White", scale=(0.7, 0.5, 3.0))  # belly
    m.prism(((0.12, -0.025), (0.12, 0.075), (0.22, -0.045)), -0.008, 0.008, "Grey")  # fin
    m.prism(((0.07, -0.165), (0.07, -0.225), (0.18, -0.265)), -0.008, 0.008, "Grey")  # tail
    m.prism(((0.07, -0.165), (0.07, -0.225), (0.0, -0.255)), -0.008, 0.008, "Grey")
    for s in (1, -1):
        m.box((0.1, 0.01, 0.06), (s * 0.07, 0.045, 0.065), "Grey", rot=(0, s * 20, s * -20))
        m.ball(0.012, (s * 0.04, 0.09, 0.205), "Black", subdiv=0)
    m.box((0.05, 0.008, 0.01), (0, 0.05, 0.25), "DarkRed")  # grin


def worm(m):
    for i in range(7):
        t = i / 6
        m.ball(0.012 - 0.002 * abs(t - 0.5), (0.025 * math.sin(t * 6), 0.01, -0.075 + 0.15 * t),
               "Pink", scale=(1, 0.9, 1.3), subdiv=1)


def leaf(m):
    m.ball(0.05, (0, 0.003, 0), "Orange", scale=(0.7, 0.06, 1.2), subdiv=1)
    m.limb((0, 0.004, -0.07), (0, 0.004, 0.05), 0.003, 0.002, "Rust")


def rust(m):
    m.cyl(0.04, 0.004, (0, 0.002, 0), "Rust", segments=6, scale=(1.2, 1, 0.8))
    m.cyl(0.02, 0.005, (0.02, 0.003, 0.01), "DarkWood", segments=5)


def algae(m):
    # A slimy patch on the tank's glass, facing +Z.
    for x, y, r in ((0, 0, 0.05), (0.04, 0.02, 0.03), (-0.035, -0.02, 0.035),
                    (0.01, -0.04, 0.025)):
        m.cyl(r, 0.004, (x, y, 0), "DarkGreen", segments=6, rot=(90, 0, 0))
    m.cyl(0.025, 0.005, (0.01, 0.01, 0.001), "Green", segments=6, rot=(90, 0, 0))


def brush(m):
    m.slab(-0.03, 0.03, 0.015, 0.035, -0.05, 0.05, "Wood")
    m.limb((0, 0.025, 0.05), (0, 0.03, 0.2), 0.013, 0.011, "Wood")
    for i in range(4):
        for k in range(5):
            m.box((0.004, 0.015, 0.004), (-0.021 + i * 0.014, 0.0075, -0.04 + k * 0.02), "Black")


def toothbrush(m):
    m.limb((0, 0.008, -0.08), (0, 0.01, 0.11), 0.007, 0.006, "Blue")
    m.slab(-0.006, 0.006, 0.012, 0.025, 0.07, 0.11, "White")


def polisher(m):
    m.cyl(0.09, 0.03, (0, 0.015, 0), "Yellow", segments=10)  # pad
    m.cyl(0.07, 0.1, (0, 0.08, 0), "DarkGrey", segments=8)
    m.box((0.06, 0.06, 0.2), (0, 0.15, -0.06), "Blue")
    m.limb((0, 0.19, -0.16), (0, 0.19, 0.1), 0.015, 0.015, "Black")  # handle
    for s in (1, -1):
        m.limb((s * 0.04, 0.13, 0.0), (s * 0.13, 0.13, 0.0), 0.014, 0.014, "Black")


def knife(m):
    m.prism(((0.005, 0.0), (0.03, 0.0), (0.005, 0.15)), -0.001, 0.001, "Metal")
    m.slab(-0.008, 0.008, 0, 0.022, -0.1, 0.0, "Black")


def scissors(m):
    for s in (1, -1):
        m.box((0.008, 0.004, 0.09), (s * 0.005, 0.004 + (0.004 if s > 0 else 0), 0.04), "Metal",
              rot=(0, s * 6, 0))
        cx = s * 0.022
        for i in range(8):  # ring handle
            a, b = i / 8 * 2 * math.pi, (i + 1) / 8 * 2 * math.pi
            m.limb((cx + 0.016 * math.cos(a), 0.005, -0.03 + 0.016 * math.sin(a)),
                   (cx + 0.016 * math.cos(b), 0.005, -0.03 + 0.016 * math.sin(b)), 0.004, 0.004,
                   "Red")
    m.cyl(0.005, 0.012, (0, 0.006, 0), "DarkGrey", segments=6)


def bandage(m):
    m.cyl(0.03, 0.05, (0, 0.03, 0), "White", segments=10, rot=(0, 0, 90))
    m.cyl(0.01, 0.052, (0, 0.03, 0), "Cream", segments=6, rot=(0, 0, 90))
    m.slab(-0.025, 0.025, 0, 0.002, 0.0, 0.07, "White")  # loose end


def syringe(m):
    m.limb((0, 0.012, -0.06), (0, 0.012, 0.04), 0.01, 0.01, "Glass")
    m.limb((0, 0.012, -0.05), (0, 0.012, 0.03), 0.008, 0.008, "Red")  # medicine
    m.limb((0, 0.012, -0.09), (0, 0.012, -0.06), 0.003, 0.003, "White")
    m.slab(-0.012, 0.012, 0, 0.024, -0.092, -0.088, "White")
    m.slab(-0.018, 0.018, 0.008, 0.016, -0.062, -0.058, "White")
    m.limb((0, 0.012, 0.04), (0, 0.012, 0.07), 0.001, 0.001, "Metal")


def cotton(m):
    for x, y, z, r in ((0, 0.015, 0, 0.018), (0.012, 0.012, 0.008, 0.013),
                       (-0.01, 0.011, -0.006, 0.012)):
        m.ball(r, (x, y, z), "White", subdiv=1)


def dog(m):
    brown = "Wood"
    m.ball(0.16, (0, 0.36, -0.02), brown, scale=(0.8, 0.75, 1.6))
    m.ball(0.1, (0, 0.33, 0.02), "Cream", scale=(0.9, 0.7, 1.2))  # chest
    m.ball(0.11, (0, 0.54, 0.26), brown, scale=(0.95, 0.9, 1.0))  # head
    m.box((0.1, 0.08, 0.12), (0, 0.5, 0.36), "Cream")  # snout
    m.ball(0.025, (0, 0.53, 0.42), "Black", subdiv=0)
    for s in (1, -1):
        m.ball(0.018, (s * 0.05, 0.58, 0.34), "Black", subdiv=0)
        m.box((0.04, 0.12, 0.07), (s * 0.1, 0.52, 0.22), "DarkWood", rot=(0, 0, s * 15))  # ear
        for z in (0.14, -0.17):
            m.limb((s * 0.07, 0.32, z), (s * 0.07, 0.03, z), 0.035, 0.03, brown)
            m.box((0.06, 0.03, 0.08), (s * 0.07, 0.015, z + 0.02), "Cream")
    m.limb((0, 0.42, -0.24), (0, 0.58, -0.34), 0.02, 0.012, brown)  # tail up
    m.cyl(0.075, 0.03, (0, 0.46, 0.17), "Red", segments=8, rot=(-50, 0, 0))  # collar
    m.ball(0.015, (0, 0.4, 0.22), "Yellow", subdiv=0)


def alarm_clock(m):
    m.cyl(0.06, 0.045, (0, 0.075, 0), "Red", segments=12, rot=(90, 0, 0))
    m.cyl(0.05, 0.004, (0, 0.075, 0.023), "White", segments=12, rot=(90, 0, 0))
    m.box((0.004, 0.035, 0.002), (0, 0.09, 0.026), "Black")
    m.box((0.025, 0.004, 0.002), (0.01, 0.075, 0.026), "Black", rot=(0, 0, 20))
    for s in (1, -1):
        m.ball(0.025, (s * 0.04, 0.135, 0), "Metal", scale=(1, 0.7, 1), rot=(0, 0, s * -30))
        m.limb((s * 0.035, 0.02, 0), (s * 0.05, 0.0, 0), 0.006, 0.006, "Black")
    m.limb((-0.02, 0.14, 0), (0.02, 0.14, 0), 0.004, 0.004, "Metal")
    m.box((0.01, 0.012, 0.01), (0, 0.14, 0), "Black")


def footprint(m):
    m.cyl(0.045, 0.002, (0, 0.001, 0.05), "DarkGrey", segments=8, scale=(1, 1, 1.5))
    m.cyl(0.035, 0.002, (0, 0.001, -0.075), "DarkGrey", segments=8)


PROPS = {"SchoolBag": school_bag, "Homework": homework, "Scooter": scooter,
         "RampPart": ramp_part, "PetrolCan": petrol_can, "Matches": matches,
         "Bonfire": bonfire, "PottedPlant": potted_plant, "Skull": skull, "Cookie": cookie,
         "CookieTray": cookie_tray, "ToyShark": toy_shark, "Worm": worm, "Leaf": leaf,
         "Rust": rust, "Algae": algae, "Brush": brush, "Toothbrush": toothbrush,
         "Polisher": polisher, "Knife": knife, "Scissors": scissors, "Bandage": bandage,
         "Syringe": syringe, "Cotton": cotton, "Dog": dog, "AlarmClock": alarm_clock,
         "Footprint": footprint}

kit.reset()
for name, build in PROPS.items():
    obj = kit.model(name, build, centred=True)
    if name == "Bonfire":
        # The flames are their own node: shown only once the fire is lit.
        kit.model("BonfireFlames", bonfire_flames, parent=obj)
kit.export("Props.glb")
