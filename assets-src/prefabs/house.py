"""Writes the house prefabs (assets/prefabs/House*.json) from the plan below.

The house is laid out on the grid the levels are placed by (metres, +Y up,
the street at -Z, the ground floor at y=0, upstairs at y=3, the basement at
y=-3, the attic at y=6). Walls are HouseParts pieces with one box collider per
solid stretch; floors are tiles with one collider per slab. Run it after
changing the plan: python3 assets-src/prefabs/house.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "assets", "prefabs")

WALL_H, WALL_T = 3.0, 0.2
DOOR_W, DOOR_H = 1.0, 2.1


def r(v):
    """Rounds for tidy files."""
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    v = round(v, 4)
    return int(v) if v == int(v) else v


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, **keys):
    o = {"name": name}
    o.update(keys)
    if pos is not None and any(pos):
        o["position"] = r(pos)
    if rot is not None and any(rot):
        o["rotation"] = r(rot)
    if scale is not None and any(s != 1 for s in scale):
        o["scale"] = r(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mr(model, node, **fields):
    return dict({"type": "MeshRenderer", "model": model, "node": node}, **fields)


def box(center=None, size=None, trigger=False):
    c = {"type": "BoxCollider"}
    if trigger:
        c["isTrigger"] = True
    if center is not None:
        c["center"] = r(center)
    if size is not None:
        c["size"] = r(size)
    return c


def part(name, node, pos, rot=None, scale=None, model="HouseParts"):
    return obj(name, pos, rot, scale, [mr(model, node)])


# ---------------------------------------------------------------- walls

def wall(name, axis, fixed, a, b, y=0.0, doors=(), windows=(), gaps=(), height=WALL_H):
    """A straight wall from a to b along `axis` ("x": at z=fixed, "z": at
    x=fixed), standing on y. doors: centres of 1 m x 2.1 m openings; gaps:
    (centre, width, height) openings such as the garage's; windows: centres
    of WallWindow pieces (solid for colliders). Returns one object."""
    openings = sorted([(c, DOOR_W, DOOR_H) for c in doors] + list(gaps))
    hs = height / WALL_H
    kids = []
    # Colliders: one box per solid stretch, one per lintel.
    solid, at = [], a
    for c, w, h in openings:
        solid.append((at, c - w / 2))
        at = c + w / 2
    solid.append((at, b))
    for i, (u0, u1) in enumerate(solid):
        if u1 - u0 > 1e-3:
            kids.append(obj(f"Solid{i}", [(u0 + u1) / 2 - a, 0, 0],
                            comps=[box([0, height / 2, 0], [u1 - u0, height, WALL_T])]))
    for i, (c, w, h) in enumerate(openings):
        kids.append(obj(f"Lintel{i}", [c - a, h, 0], comps=[box([0, (height - h) / 2, 0], [w, height - h, WALL_T])]))
    # Pieces: a WallDoor where a whole one fits round a door, else a lintel
    # piece; WallWindow pieces; plain walls, stretched, in between.
    spans = []  # (u0, u1, node) pieces covering [a, b] in order
    free = [(a, b)]

    def take(u0, u1):
        for i, (f0, f1) in enumerate(free):
            if f0 - 1e-6 <= u0 and u1 <= f1 + 1e-6:
                free[i:i + 1] = [s for s in ((f0, u0), (u1, f1)) if s[1] - s[0] > 1e-3]
                return True
        return False

    for c, w, h in openings:
        if w == DOOR_W and h == DOOR_H and take(c - 2, c + 2):
            spans.append((c - 2, c + 2, "WallDoor"))
        else:
            take(c - w / 2, c + w / 2)
            spans.append((c - w / 2, c + w / 2, "lintel", h))
    for c in windows:
        if take(c - 2, c + 2):
            spans.append((c - 2, c + 2, "WallWindow"))
    for f0, f1 in free:
        n = max(1, math.ceil((f1 - f0) / 4 - 1e-6))
        step = (f1 - f0) / n
        for k in range(n):
            spans.append((f0 + k * step, f0 + (k + 1) * step, "Wall"))
    spans.sort()
    for i, s in enumerate(spans):
        u0, u1, node = s[0], s[1], s[2]
        mid = (u0 + u1) / 2 - a
        if node == "lintel":
            h = s[3]
            kids.append(part(f"Piece{i}", "Wall", [mid, h, 0], scale=[(u1 - u0) / 4, (height - h) / WALL_H, 1]))
        else:
            kids.append(part(f"Piece{i}", node, [mid, 0, 0], scale=[(u1 - u0) / 4, hs, 1]))
    if axis == "x":
        return obj(name, [a, y, fixed], children=kids)
    return obj(name, [fixed, y, a], [0, -90, 0], children=kids)


# ---------------------------------------------------------------- floors

def slab(name, x0, x1, z0, z1, y, node="Floor", collider=True, tile=4):
    """A floor slab (top at y) of tiles stretched to fill the rectangle."""
    nx, nz = max(1, math.ceil((x1 - x0) / tile - 1e-6)), max(1, math.ceil((z1 - z0) / tile - 1e-6))
    sx, sz = (x1 - x0) / nx, (z1 - z0) / nz
    kids = [part(f"Tile{i * nz + k}", node, [x0 + (i + 0.5) * sx, y, z0 + (k + 0.5) * sz], scale=[sx / 4, 1, sz / 4])
            for i in range(nx) for k in range(nz)]
    comps = [box([(x0 + x1) / 2, y - 0.05, (z0 + z1) / 2], [x1 - x0, 0.1, z1 - z0])] if collider else None
    return obj(name, comps=comps, children=kids)


def collider_only(name, center, size, rot=None):
    return obj(name, center, rot, comps=[box(None, size)])


# ---------------------------------------------------------------- furniture

def item(name, node, pos, yaw=0, collider="mesh", model="Furniture", scale=None):
    """A piece of furniture; solid by its own triangles (cover and navmesh
    obstacle) unless collider is None."""
    comps = [mr(model, node)]
    if collider == "mesh":
        comps.append({"type": "MeshCollider"})
    return obj(name, pos, [0, yaw, 0], scale, comps)



# ---------------------------------------------------------------- doors

def leaf(id_, collider_center, collider_size, panel):
    """A door leaf: the Door animator turns this object about its hinge."""
    return obj("Leaf", id=id_, comps=[
        {"type": "Animator", "controller": "Door"},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        box(collider_center, collider_size)], children=[panel])


def door_leaf(id_, width=1.0, height=DOOR_H, scale=(1, 1, 1)):
    panel = part("Panel", "DoorLeaf", None, scale=[scale[0] * width, scale[1] * height / DOOR_H, scale[2]])
    return leaf(id_, [width / 2, height / 2, 0], [width, height, 0.1], panel)


def zone(name, pos, size, comps, id_=None):
    keys = {"id": id_} if id_ else {}
    return obj(name, pos, comps=[box(None, size, trigger=True)] + comps, **keys)


def door_sound():
    return [{"type": "AudioSource", "playOnAwake": False}]


def doors():
    kids = [
        # The front door swings into the hall; the button at it opens it.
        obj("FrontDoor", [0.5, 0, -2], [0, 180, 0], children=[door_leaf("frontDoorLeaf")]),
        zone("FrontDoorZone", [0, 1, -2], [2.4, 2, 5],
             [{"type": "HouseDoorController", "DoorAnimator": "frontDoorLeaf"},
              {"type": "ActionLabel", "text": "Open door"}]),
        # The back door from the kitchen to the yard, toggled from either side.
        obj("BackDoor", [-8.5, 0, 14], children=[door_leaf("backDoorLeaf")]),
        zone("BackDoorZone", [-8, 1, 14], [2, 2, 3.6],
             [{"type": "DoorOpenClose", "door": "backDoorLeaf", "dooropen": "door_open",
               "doorclose": "door_close", "mode": "generic"}] + door_sound() +
             [{"type": "ActionLabel", "text": "Open door", "whileOpen": "Close door"}]),
        # The fridge against the kitchen's back wall; its door is mirrored so
        # that it opens out of the fridge with the same turn as a house door.
        obj("Fridge", [-11, 0, 13], [0, 180, 0], comps=[mr("Furniture", "Fridge", subtree=False),
                                                       box([0, 0.9, -0.03], [0.7, 1.8, 0.6])]),
        obj("FridgeDoor", [-11.35, 0, 12.73], children=[
            leaf("fridgeDoorLeaf", [0.35, 0.9, -0.025], [0.7, 1.76, 0.05],
                 part("Panel", "FridgeDoor", None, scale=[1, 1, -1], model="Furniture"))]),
        zone("FridgeZone", [-11, 1, 11.9], [1.4, 2, 1.4],
             [{"type": "DoorOpenClose", "door": "fridgeDoorLeaf", "dooropen": "door_open",
               "doorclose": "door_close", "mode": "generic"}] + door_sound() +
             [{"type": "ActionLabel", "text": "Open fridge", "whileOpen": "Close fridge"}]),
        # The shed in the backyard, its doorway towards the house; the door
        # swings towards the side it is opened from.
        obj("Shed", [13, 0, 27], [0, 180, 0], [2.6, 1.25, 3.2],
            [mr("Furniture", "Shed"), {"type": "MeshCollider"}]),
        obj("ShedDoor", [11.7, 0, 24.5], children=[door_leaf("shedDoorLeaf", 2.6, 2.6)]),
        zone("ShedInside", [13, 1, 25.7], [2.4, 2, 1.2],
             [{"type": "NewDoorController", "DoorAnimator": "shedDoorLeaf", "door": "DoorInside",
               "playerPosition": "Inside", "newDoorController": "shedOutside"},
              {"type": "ActionLabel", "text": "Open shed", "whileOpen": "Close shed"}], "shedInside"),
        zone("ShedOutside", [13, 1, 23.3], [2.4, 2, 1.2],
             [{"type": "NewDoorController", "DoorAnimator": "shedDoorLeaf", "door": "DoorOutside",
               "playerPosition": "OutSide", "newDoorController": "shedInside"},
              {"type": "ActionLabel", "text": "Open shed", "whileOpen": "Close shed"}], "shedOutside"),
        # The garage door is hinged at its top: its parent turns the leaf's
        # vertical axis to lie along the wall, so that the Door animator's
        # turn swings it up under the garage ceiling.
        obj("GarageDoor", [9, 2.4, -2], [0, 0, 90], children=[
            leaf("garageDoorLeaf", [-1.2, 0, 0], [2.4, 4, 0.1],
                 part("Panel", "GarageDoor", [-2.4, 0, 0], [0, 0, -90], [4 / 3, 1, 1]))]),
        zone("GarageDoorZone", [9, 1, -2], [4, 2, 5], [{"type": "doorHandler", "anim": "garageDoorLeaf"}]),
    ]
    return obj("HouseDoors", children=kids)


def furniture():
    """Cover by room: tall pieces (shelves, wardrobes, the fridge) stop the
    owner's sight rays at his eye height; low ones only the navmesh."""
    rooms = {
        "LivingRoom": [
            ("Sofa", "Sofa", [-7.5, 0, 3.2], 180), ("TV", "TV", [-7.5, 0, -1.6], 0),
            ("CoffeeTable", "CoffeeTable", [-7.5, 0, 1.2], 0), ("Armchair", "Armchair", [-10.6, 0, 1.2], 90),
            ("ShelfWest", "Shelf", [-11.72, 0, -0.6], 90), ("ShelfWest2", "Shelf", [-11.72, 0, 4.6], 90),
            ("ShelfByTheHall", "Shelf", [-2.28, 0, 4.8], -90), ("Lamp", "Lamp", [-11.4, 0, 5.4], 0)],
        "Kitchen": [
            ("Counter", "KitchenCounter", [-11.6, 0, 8.2], 90), ("Counter2", "KitchenCounter", [-11.6, 0, 9.44], 90),
            ("Stove", "Stove", [-11.6, 0, 10.5], 90), ("Counter3", "KitchenCounter", [-11.6, 0, 11.56], 90),
            ("Table", "Table", [-6.5, 0, 11.2], 0), ("Chair", "Chair", [-7.5, 0, 11.2], 90),
            ("Chair2", "Chair", [-5.5, 0, 11.2], -90), ("Shelf", "Shelf", [-4.28, 0, 7.6], -90)],
        "Study": [
            ("Desk", "Desk", [-1, 0, 13.5], 180), ("Chair", "Chair", [-1, 0, 12.8], 0),
            ("Shelf", "Shelf", [1.72, 0, 8], -90), ("Shelf2", "Shelf", [1.72, 0, 11], -90),
            ("Lamp", "Lamp", [-3.5, 0, 13.5], 0)],
        "Bathroom": [
            ("Bathtub", "Bathtub", [5.5, 0, 12.95], 0), ("Toilet", "Toilet", [2.4, 0, 12.6], 90),
            ("Sink", "Sink", [2.3, 0, 10.5], 90)],
        "Hall": [("Shelf", "Shelf", [-1.72, 0, 5], 90), ("Lamp", "Lamp", [-1.5, 0, -1.5], 0)],
        "Garage": [
            ("Workbench", "Workbench", [11.5, 0, 3], -90), ("Shelf", "Shelf", [11.72, 0, 0.6], -90),
            ("Boxes", "Boxes", [6.8, 0, 5.3], 0), ("Barrel", "Barrel", [7.9, 0, 5.4], 0)],
        "Utility": [
            ("Wardrobe", "Wardrobe", [11.6, 0, 10], -90), ("Boxes", "Boxes", [7, 0, 13.4], 0),
            ("Barrel", "Barrel", [8.2, 0, 13.4], 0), ("Shelf", "Shelf", [6.28, 0, 10], 90)],
        "Bedroom": [
            ("Bed", "Bed", [-10.85, 3, 8], 90), ("Wardrobe", "Wardrobe", [-6, 3, 13.6], 180),
            ("Wardrobe2", "Wardrobe", [-8, 3, 13.6], 180), ("Desk", "Desk", [-11.6, 3, 1], 90),
            ("Chair", "Chair", [-10.9, 3, 1], -90), ("Shelf", "Shelf", [-2.28, 3, 8], -90),
            ("Armchair", "Armchair", [-4, 3, -1.2], 0), ("Lamp", "Lamp", [-11.4, 3, 10], 0)],
        "SpareRoom": [("Boxes", "Boxes", [-1.3, 3, 13.3], 0), ("Shelf", "Shelf", [1.72, 3, 12], -90),
                      ("Boxes2", "Boxes", [-1.4, 3, 7], 90)],
        "UpstairsBathroom": [
            ("Bathtub", "Bathtub", [11.5, 3, 12.95], 0), ("Toilet", "Toilet", [3, 3, 13.6], 180),
            ("Sink", "Sink", [5, 3, 13.7], 180)],
        "Landing": [("Shelf", "Shelf", [11.72, 3, 4], -90), ("Lamp", "Lamp", [-1.5, 3, -1.5], 0)],
        "Attic": [("Boxes", "Boxes", [-5, 6, 9.3], 0), ("Boxes2", "Boxes", [-4.5, 6, 0.8], 30),
                  ("Barrel", "Barrel", [2, 6, 9.3], 0), ("Wardrobe", "Wardrobe", [4, 6, 9.6], 180)],
        "Basement": [
            ("AquariumTank", "AquariumTank", [-5, -3, 10.5], 0, [3.5, 1, 5]),
            ("Barrel", "Barrel", [8, -3, 12], 0), ("Barrel2", "Barrel", [9, -3, 12.6], 0),
            ("Barrel3", "Barrel", [10.5, -3, 11], 0), ("Barrel4", "Barrel", [-10, -3, 1], 0),
            ("Barrel5", "Barrel", [-10.7, -3, 1.8], 0), ("Boxes", "Boxes", [10, -3, 0], 0),
            ("Boxes2", "Boxes", [-11, -3, 13.2], 0), ("Boxes3", "Boxes", [2, -3, 13.2], 0),
            ("Shelf", "Shelf", [11.72, -3, 4], -90), ("Shelf2", "Shelf", [-11.72, -3, 4], 90)],
        "Yard": [("PottedPlant", "PottedPlant", [-1.4, 0, -2.6], 0, None, "Props"),
                 ("PottedPlant2", "PottedPlant", [1.4, 0, -2.6], 0, None, "Props")],
    }
    groups = []
    for room, pieces in rooms.items():
        kids = []
        for p in pieces:
            name, node, pos, yaw = p[:4]
            scale = p[4] if len(p) > 4 else None
            model = p[5] if len(p) > 5 else "Furniture"
            kids.append(item(name, node, pos, yaw, model=model, scale=scale))
        groups.append(obj(room, children=kids))
    return obj("HouseFurniture", children=groups)


# ---------------------------------------------------------------- storeys

STEPS, STEP_RISE, STEP_RUN = 15, 0.2, 4.0 / 15


def stairs(name, x, y_bottom, z_bottom, z_top):
    """A 2 m wide flight of 15 steps climbing 3 m over 4 m from z_bottom to
    z_top, walked as a ramp (a thin box under the step noses). The steps are
    drawn solid down to the floor, and so is the space under the ramp: a
    block under each step, its top a ramp's thickness under the ramp, so that
    nobody walks or sees in under the flight."""
    up = 1 if z_top > z_bottom else -1
    zc = (z_bottom + z_top) / 2
    yc = y_bottom + 1.5
    # The ramp's normal leans back against the climb; its box sits under it.
    n = (0.8, -0.6 * up)  # (y, z)
    centre = [x, yc - 0.1 * n[0], zc - 0.1 * n[1]]
    pitch = -36.8699 * up
    under = 0.25  # the ramp's underside below its top, straight down
    blocks = []
    for i in range(STEPS):
        h = i * STEP_RISE - under  # the underside over the step's lower edge
        if h <= 0:
            continue
        z0 = z_bottom + up * i * STEP_RUN
        z1 = z0 + up * STEP_RUN
        blocks.append(collider_only(f"Under{i}", [x, y_bottom + h / 2, (z0 + z1) / 2], [2, h, STEP_RUN]))
    return obj(name, children=[
        part("Steps", "Stairs", [x, y_bottom, z_bottom], [0, 0 if up > 0 else 180, 0], [2, 1, 1]),
        collider_only("Ramp", centre, [2, 0.2, 5.0], [pitch, 0, 0]),
        obj("UnderTheFlight", children=blocks),
    ])


def ground():
    y = 0
    walls = [
        wall("FrontWall", "x", -2, -12.1, 12.1, y, doors=[0], gaps=[(9, 4, 2.4)], windows=[-9, -5, 4]),
        wall("BackWall", "x", 14, -12.1, 12.1, y, doors=[-8], windows=[-1, 4, 9]),
        wall("WestWall", "z", -12, -2, 14, y, windows=[2, 10]),
        wall("EastWall", "z", 12, -2, 14, y, windows=[2, 10]),
        wall("LivingHallWall", "z", -2, -2, 6, y, doors=[2]),
        wall("MiddleWall", "x", 6, -12, 12, y, doors=[-8, 0, 4, 9]),
        wall("KitchenStudyWall", "z", -4, 6, 14, y, doors=[10]),
        wall("StudyBathWall", "z", 2, 6, 14, y),
        wall("BathUtilityWall", "z", 6, 6, 14, y),
        wall("GarageWall", "z", 6, -2, 6, y, doors=[-1]),
        wall("StairWall", "z", 4, 0, 4, y),
        wall("StairwellEnd", "x", 4, 4, 6, y, height=1.0),
    ]
    floors = [
        slab("LivingFloor", -12, -2, -2, 6, y),
        slab("HallFloor", -2, 4, -2, 6, y),
        slab("StairFrontFloor", 4, 6, -2, 0, y),
        slab("StairBackFloor", 4, 6, 4, 6, y),
        slab("KitchenFloor", -12, -4, 6, 14, y),
        slab("StudyFloor", -4, 2, 6, 14, y),
        slab("BathFloor", 2, 6, 6, 14, y),
        slab("GarageFloor", 6, 12, -2, 6, y, node="Pavement"),
        slab("UtilityFloor", 6, 12, 6, 14, y),
    ]
    return obj("HouseGround", children=[obj("Walls", children=walls), obj("Floors", children=floors),
                                        stairs("StairsUp", 3, 0, 0, 4)])


def upstairs():
    y = 3
    walls = [
        wall("FrontWall", "x", -2, -12.1, 12.1, y, windows=[-9, -5, 0, 5, 9]),
        wall("BackWall", "x", 14, -12.1, 12.1, y, windows=[-9, -5, 0, 5, 9]),
        wall("WestWall", "z", -12, -2, 14, y, windows=[2, 10]),
        wall("EastWall", "z", 12, -2, 14, y, windows=[2, 10]),
        wall("BedroomWall", "z", -2, -2, 14, y, doors=[2]),
        wall("LandingBackWall", "x", 6, -2, 12, y, doors=[0, 7]),
        wall("SpareBathWall", "z", 2, 6, 14, y),
        wall("StairWall", "z", 4, 0, 4, y, height=1.0),
        wall("StairRailSide", "z", 2, 0, 4, y, height=1.0),
        wall("StairRailFront", "x", 0, 2, 4, y, height=1.0),
    ]
    floors = [
        slab("BedroomFloor", -12, -2, -2, 14, y),
        slab("LandingWestFloor", -2, 2, -2, 6, y),
        slab("LandingStairFrontFloor", 2, 4, -2, 0, y),
        slab("LandingStairBackFloor", 2, 4, 4, 6, y),
        slab("LandingEastFloor", 4, 12, -2, 6, y),
        slab("SpareRoomFloor", -2, 2, 6, 14, y),
        slab("BathFloor", 2, 12, 6, 14, y),
    ]
    return obj("HouseUpstairs", children=[obj("Walls", children=walls), obj("Floors", children=floors)])


def basement():
    y = -3
    walls = [
        wall("FrontWall", "x", -2, -12.1, 12.1, y),
        wall("BackWall", "x", 14, -12.1, 12.1, y),
        wall("WestWall", "z", -12, -2, 14, y),
        wall("EastWall", "z", 12, -2, 14, y),
        wall("MiddleWall", "x", 6, -12, 12, y, doors=[-6, 8]),
    ]
    floors = [slab("Floor", -12, 12, -2, 14, y, node="Pavement")]
    return obj("HouseBasement", children=[obj("Walls", children=walls), obj("Floors", children=floors),
                                          stairs("StairsDown", 5, -3, 4, 0)])


def attic():
    y = 6
    h = 2.0
    walls = [
        wall("FrontWall", "x", 0, -6.1, 10.1, y, height=h),
        wall("BackWall", "x", 10, -6.1, 10.1, y, height=h),
        wall("WestWall", "z", -6, 0, 10, y, height=h),
        wall("EastWall", "z", 10, 0, 10, y, height=h),
    ]
    floors = [
        slab("FloorWest", -6, 7.5, 0, 10, y),
        slab("FloorEast", 8.5, 10, 0, 10, y),
        slab("FloorFront", 7.5, 8.5, 0, 1.5, y),
        slab("FloorBack", 7.5, 8.5, 2.5, 10, y),
    ]
    hatch = obj("Hatch", [7.6, y - 0.1, 2], [0, 0, -100], comps=[mr("HouseParts", "Hatch")])
    ladder = part("Ladder", "Ladder", [8, 3, 2], [0, 90, 0])
    return obj("HouseAttic", children=[obj("Walls", children=walls), obj("Floors", children=floors), hatch, ladder])


def yard():
    # The backyard z [14, 34] and the strips beside the house, behind a fence.
    kids = [slab("Lawn", -20, 20, 14, 34, 0, node="Lawn", tile=8),
            slab("LawnWest", -20, -12, -10, 14, 0, node="Lawn", tile=8),
            slab("LawnEast", 12, 20, -2, 14, 0, node="Lawn", tile=8),
            slab("FrontLawnFarEast", 14, 20, -10, -2, 0, node="Lawn", tile=8),
            slab("FrontLawnWest", -12, -1, -10, -2, 0, node="Lawn", tile=8),
            slab("FrontLawnEast", 1, 7, -10, -2, 0, node="Lawn", tile=8),
            slab("Path", -1, 1, -10, -2, 0, node="Pavement"),
            slab("Drive", 7, 14, -10, -2, 0, node="Pavement")]
    fences = []
    for name, axis, fixed, a, b in (("FenceBack", "x", 34, -20, 20), ("FenceWest", "z", -20, -10, 34),
                                    ("FenceEast", "z", 20, -10, 34)):
        n = int((b - a) / 4)
        pieces = [part(f"Piece{i}", "Fence", [a + 2 + 4 * i, 0, 0], scale=[2, 1, 1]) for i in range(n)]
        pieces.append(obj("Solid", [(b - a) / 2, 0, 0], comps=[box([0, 0.6, 0], [b - a, 1.2, 0.1])]))
        fences.append(obj(name, [a, 0, fixed] if axis == "x" else [fixed, 0, a],
                          [0, 0 if axis == "x" else -90, 0], children=pieces))
    kids.append(obj("Fences", children=fences))
    kids.append(garden_walls())
    return obj("HouseYard", children=kids)


GARDEN_WALL_H, GARDEN_WALL_T = 1.2, 0.3


def garden_walls():
    """Low brick-red walls in the backyard (the house's wall piece, tinted),
    as high as the fence: above the owner's eye, so a kid crouched behind one
    is out of his sight. They stand clear of the lawn's middle, where his
    rounds and the yard's jobs are."""
    runs = [
        # Screens the west corner by the back fence from the back door.
        ("WestCorner", "z", -12, 26.5, 32),
        # Shelters the fence's east stretch from the middle of the lawn.
        ("EastFence", "x", 30.5, 8, 11),
        # Screens the path from the side strip to the shed from the lawn.
        ("EastLawn", "z", 8.5, 16.5, 23),
    ]
    walls = []
    for name, axis, fixed, a, b in runs:
        length = b - a
        n = max(1, math.ceil(length / 4 - 1e-6))
        pieces = [obj(f"Piece{i}", [(i + 0.5) * length / n, 0, 0],
                      scale=[length / n / 4, GARDEN_WALL_H / WALL_H, GARDEN_WALL_T / WALL_T],
                      comps=[mr("HouseParts", "Wall", material="GardenBrick")])
                  for i in range(n)]
        pieces.append(obj("Solid", [length / 2, 0, 0],
                          comps=[box([0, GARDEN_WALL_H / 2, 0], [length, GARDEN_WALL_H, GARDEN_WALL_T])]))
        walls.append(obj(name, [a, 0, fixed] if axis == "x" else [fixed, 0, a],
                         [0, 0 if axis == "x" else -90, 0], children=pieces))
    return obj("GardenWalls", children=walls)


# Passers-by walk the kerb side of the pavement, clear of the player's start
# at z = -10.8, each in one flat colour, so that nobody takes one for the kid.
LANE_Z = -12.9


def passerby(id_, height, material):
    """A walker template: it heads for the street's far end at walking pace."""
    look = {"Kid/KidBody": {"components": [{"type": "SkinnedMeshRenderer", "material": material}]}}
    return obj("Passerby", id=id_, scale=[height, height, height], comps=[
        # Out of view a passer-by walks on without posing its bones.
        {"type": "Animator", "controller": "Passerby", "cullingMode": "CullUpdateTransforms"},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        box([0, 0.6, 0], [0.4, 1.2, 0.4]),
        {"type": "Waypoint", "accel": 0.12, "speedLimit": 1.6, "minSpeed": 0.5, "stopTime": 0,
         "waypoints": ["streetEastEnd"]}], children=[{"model": "Kid", "name": "Model", "overrides": look}])


def street():
    kids = [slab("Pavement", -20, 20, -13, -10, 0, node="Pavement"),
            slab("Road", -20, 20, -16, -13, -0.05, node="Pavement"),
            # The street's ends and far kerb stop the player; passers-by walk
            # through from beyond one end to beyond the other.
            collider_only("WestEnd", [-20.1, 1, -13], [0.2, 2, 6]),
            collider_only("EastEnd", [20.1, 1, -13], [0.2, 2, 6]),
            collider_only("FarKerb", [0, 1, -16.1], [40.4, 2, 0.2]),
            obj("Passersby", children=[
                # Templates rest under an inactive parent: only their copies walk.
                obj("Templates", active=False, children=[passerby("passerbyKid", 1, "PasserbyTeal"),
                                                         passerby("passerbyTall", 1.45, "PasserbyPlum")]),
                # Facing the house, its spread of a metre either side runs
                # along the street, so every copy starts in the lane; each
                # turns east on its first steps.
                obj("Spawner", [-22, 0, LANE_Z], comps=[
                    {"type": "SPAWNER", "F_anim": "Passerby", "M_anim": "Passerby", "deviation": 0,
                     "characters": ["passerbyKid", "passerbyTall", "passerbyKid"]}]),
                zone("StreetEastEnd", [22, 1, LANE_Z], [1, 2, 4], [{"type": "DESTROYER"}], "streetEastEnd"),
            ])]
    return obj("HouseStreet", children=kids)


def roof():
    """Ceilings over the upstairs rooms beside the attic, and the attic's
    roof; solid, so that the player's camera stays under them."""
    y = 6
    kids = [slab("OverBedroom", -12.1, -6, -2.1, 14.1, y + 0.1),
            slab("OverFront", -6, 12.1, -2.1, 0, y + 0.1),
            slab("OverBack", -6, 12.1, 10, 14.1, y + 0.1),
            slab("OverEast", 10, 12.1, 0, 10, y + 0.1),
            slab("AtticRoof", -6.1, 10.1, -0.1, 10.1, y + 2.1)]
    return obj("HouseRoof", children=kids)


def lights():
    """The sun lights the outside (the scene's Sun); indoors, under floors
    and roofs, a warm fill keeps the rooms readable."""
    return obj("HouseLights", children=[
        obj("IndoorFill", comps=[{"type": "Light", "lightType": "Ambient", "color": [1, 0.92, 0.8, 1],
                                  "intensity": 0.22}])])


def write(name, root):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump({"objects": [root]}, f, indent=1)
        f.write("\n")


def main():
    parts = {"HouseGround": ground(), "HouseUpstairs": upstairs(), "HouseBasement": basement(),
             "HouseAttic": attic(), "HouseYard": yard(), "HouseStreet": street(),
             "HouseDoors": doors(), "HouseFurniture": furniture(),
             "HouseRoof": roof(), "HouseLights": lights()}
    for name, root in parts.items():
        write(name, root)
    write("House", obj("House", children=[{"prefab": name} for name in parts]))


if __name__ == "__main__":
    main()
