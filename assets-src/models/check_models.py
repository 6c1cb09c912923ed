#!/usr/bin/env python3
"""Checks the exported models against the names and conventions the engine relies on.

Reads each .glb's JSON and binary chunks with the standard library, prints its
nodes, skins, joints and clips, and exits non-zero on the first broken rule of
any file. Usage: check_models.py [models-dir] [-v]
"""
import json
import os
import struct
import sys

SKELETON = {  # bone -> parent
    "Root": None, "Hips": "Root", "Spine": "Hips", "Chest": "Spine", "Neck": "Chest",
    "Head": "Neck",
    **{f"{b}.{s}": p for s in "LR" for b, p in (
        ("Shoulder", "Chest"), ("UpperArm", f"Shoulder.{s}"), ("LowerArm", f"UpperArm.{s}"),
        ("Hand", f"LowerArm.{s}"), ("UpperLeg", "Hips"), ("LowerLeg", f"UpperLeg.{s}"),
        ("Foot", f"LowerLeg.{s}"))},
}
CLIPS = ["Idle", "Walk", "Run", "CrouchWalk", "PickUp", "Carry", "Attack", "HitFall",
         "Hurrah", "LookAround", "Sit"]
LOOPING = ["Idle", "Walk", "Run", "CrouchWalk", "Carry", "LookAround", "Sit"]
CHARACTERS = {"Kid": (1.1, 1.3), "Owner": (1.85, 2.05)}  # height range, metres
TOP_LEVEL = {
    "HouseParts": ["Wall", "WallDoor", "WallWindow", "Floor", "Stairs", "DoorLeaf",
                   "GarageDoor", "Hatch", "Fence", "Pavement", "Lawn"],
    "Furniture": ["Sofa", "Armchair", "TV", "Shelf", "CoffeeTable", "Fridge",
                  "KitchenCounter", "Stove", "Table", "Chair", "Bed", "Wardrobe", "Desk",
                  "SchoolDesk", "Blackboard", "Workbench", "Car", "Barrel", "AquariumTank",
                  "Boxes", "Shed", "Bathtub", "Toilet", "Sink", "Lamp"],
    "Props": ["SchoolBag", "Homework", "Scooter", "RampPart", "PetrolCan", "Matches",
              "Bonfire", "PottedPlant", "Skull", "Cookie", "CookieTray", "ToyShark", "Worm",
              "Leaf", "Rust", "Algae", "Brush", "Toothbrush", "Polisher", "Knife", "Scissors",
              "Bandage", "Syringe", "Cotton", "Dog", "AlarmClock", "Footprint"],
}
CHILDREN = {"Furniture": {"Fridge": ["FridgeDoor"]}}
# Parts that stand on the floor with their origin at the centre of their footprint.
FOOTPRINT_EXEMPT = {"Wall", "WallDoor", "WallWindow", "Floor", "Stairs", "DoorLeaf", "Hatch",
                    "Pavement", "Lawn", "GarageDoor", "Rust", "Algae",
                    "Footprint", "Leaf"}
COMPONENTS = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}
SIZES = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


class Broken(Exception):
    pass


def need(condition, message):
    if not condition:
        raise Broken(message)


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    need(len(data) >= 20, "too short for a GLB")
    magic, version, length = struct.unpack_from("<III", data, 0)
    need(magic == 0x46546C67 and version == 2, "not a glTF 2.0 binary")
    need(length == len(data), "length field does not match the file")
    json_len, json_type = struct.unpack_from("<II", data, 12)
    need(json_type == 0x4E4F534A, "first chunk is not JSON")
    doc = json.loads(data[20:20 + json_len])
    binary = b""
    offset = 20 + json_len
    if offset < len(data):
        bin_len, bin_type = struct.unpack_from("<II", data, offset)
        need(bin_type == 0x004E4942, "second chunk is not BIN")
        binary = data[offset + 8:offset + 8 + bin_len]
    return doc, binary


def accessor(doc, binary, index):
    """An accessor's elements as tuples."""
    acc = doc["accessors"][index]
    view = doc["bufferViews"][acc["bufferView"]]
    fmt = COMPONENTS[acc["componentType"]]
    n = SIZES[acc["type"]]
    size = struct.calcsize("<" + fmt)
    stride = view.get("byteStride", size * n)
    start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    return [struct.unpack_from("<" + fmt * n, binary, start + i * stride)
            for i in range(acc["count"])]


def check_names(doc, name):
    nodes = doc.get("nodes", [])
    names = [n.get("name", "") for n in nodes]
    dupes = sorted({n for n in names if names.count(n) > 1})
    need(not dupes, f"node names used twice: {dupes}")
    need(not doc.get("cameras") and not doc.get("extensions", {}).get("KHR_lights_punctual"),
         "cameras or lights in the file")
    return names


def check_scene_nodes(doc, name, names):
    scene = doc["scenes"][doc.get("scene", 0)]
    top = {names[i] for i in scene["nodes"]}
    missing = [n for n in TOP_LEVEL[name] if n not in top]
    need(not missing, f"top-level nodes missing: {missing}")
    for parent, kids in CHILDREN.get(name, {}).items():
        node = doc["nodes"][names.index(parent)]
        have = {names[i] for i in node.get("children", [])}
        need(all(k in have for k in kids), f"{parent} lacks children {kids}")
    return top


def mesh_bounds(doc, mesh_index):
    lo, hi = [1e9] * 3, [-1e9] * 3
    for prim in doc["meshes"][mesh_index]["primitives"]:
        acc = doc["accessors"][prim["attributes"]["POSITION"]]
        lo = [min(a, b) for a, b in zip(lo, acc["min"])]
        hi = [max(a, b) for a, b in zip(hi, acc["max"])]
    return lo, hi


def check_footprints(doc, names, top):
    for i, n in enumerate(names):
        node = doc["nodes"][i]
        if n not in top or n in FOOTPRINT_EXEMPT or "mesh" not in node:
            continue
        lo, hi = mesh_bounds(doc, node["mesh"])
        need(abs(lo[1]) < 0.02, f"{n} does not stand on y=0 (bottom {lo[1]:.3f})")
        for axis in (0, 2):
            centre = (lo[axis] + hi[axis]) / 2
            span = hi[axis] - lo[axis]
            need(abs(centre) <= 0.05 * span + 0.01,
                 f"{n} origin is off its footprint centre ({'xyz'[axis]} {centre:.3f})")


def check_character(doc, binary, name, names):
    skins = doc.get("skins", [])
    need(len(skins) == 1, f"expected one skin, found {len(skins)}")
    joints = [names[j] for j in skins[0]["joints"]]
    need(sorted(joints) == sorted(SKELETON), f"joints differ from the skeleton: {joints}")
    parent = {}
    for i, node in enumerate(doc["nodes"]):
        for c in node.get("children", []):
            parent[names[c]] = names[i]
    for bone, p in SKELETON.items():
        if p is not None:
            need(parent.get(bone) == p, f"{bone} is under {parent.get(bone)}, not {p}")
    skinned = [n for n in doc["nodes"] if "skin" in n and "mesh" in n]
    need(len(skinned) == 1, "expected one skinned mesh node")
    for prim in doc["meshes"][skinned[0]["mesh"]]["primitives"]:
        need("JOINTS_1" not in prim["attributes"], "more than 4 weights per vertex")
        need("JOINTS_0" in prim["attributes"], "a primitive without joint weights")
    lo, hi = mesh_bounds(doc, skinned[0]["mesh"])
    low, high = CHARACTERS[name]
    need(abs(lo[1]) < 0.03, f"feet not at y=0 (lowest {lo[1]:.3f})")
    need(low <= hi[1] <= high, f"height {hi[1]:.2f} m outside {low}-{high} m")
    need(hi[2] - lo[2] < hi[1], "character lies along z, not standing")
    anims = {a["name"]: a for a in doc.get("animations", [])}
    missing = [c for c in CLIPS if c not in anims]
    need(not missing, f"clips missing: {missing}")
    root = names.index("Root")
    for clip in CLIPS:
        anim = anims[clip]
        for ch in anim["channels"]:
            target = ch["target"]
            sampler = anim["samplers"][ch["sampler"]]
            values = accessor(doc, binary, sampler["output"])
            if target.get("node") == root and target["path"] == "translation":
                need(all(max(abs(a - b) for a, b in zip(v, values[0])) < 1e-4 for v in values),
                     f"{clip}: the Root bone moves")
            if clip in LOOPING and len(values) > 1:
                first, last = values[0], values[-1]
                if target["path"] == "rotation" and sum(a * b for a, b in zip(first, last)) < 0:
                    last = tuple(-v for v in last)
                need(max(abs(a - b) for a, b in zip(first, last)) < 1e-3,
                     f"{clip} ({names[target['node']]} {target['path']}) does not loop")
    return joints, list(anims)


def check(path, verbose):
    name = os.path.splitext(os.path.basename(path))[0]
    doc, binary = read_glb(path)
    names = check_names(doc, name)
    size = os.path.getsize(path)
    if name in CHARACTERS:
        joints, clips = check_character(doc, binary, name, names)
        print(f"{name}.glb {size} bytes: {len(names)} nodes, skin of {len(joints)} joints, "
              f"clips {', '.join(clips)}")
    elif name in TOP_LEVEL:
        top = check_scene_nodes(doc, name, names)
        check_footprints(doc, names, top)
        print(f"{name}.glb {size} bytes: {len(top)} top-level nodes")
    else:
        raise Broken("not a model the game knows")
    if verbose:
        print("  nodes: " + ", ".join(names))


def main():
    args = [a for a in sys.argv[1:] if a != "-v"]
    verbose = "-v" in sys.argv[1:]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = args[0] if args else os.path.join(root, "assets", "models")
    expected = list(CHARACTERS) + list(TOP_LEVEL)
    failed = False
    for name in expected:
        path = os.path.join(folder, name + ".glb")
        try:
            need(os.path.exists(path), "missing")
            check(path, verbose)
        except (Broken, KeyError, IndexError, ValueError, struct.error) as e:
            print(f"check-models: {name}.glb: {e}", file=sys.stderr)
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
