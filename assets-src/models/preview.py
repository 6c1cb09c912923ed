"""Renders preview images of the exported models (re-imported from the .glb files)
with the Workbench renderer, which needs no GPU.

Usage: blender -b --factory-startup --python preview.py -- <models-dir> <out-dir> [section...]
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Debian's Blender 3.4 importer still uses numpy.bool, which numpy 1.24 removed.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

argv = sys.argv[sys.argv.index("--") + 1:]
MODELS, OUT = argv[0], argv[1]

# (clip, time in seconds) for each character copy
POSES = [("Idle", 0.0), ("Walk", 0.25), ("Run", 0.0), ("CrouchWalk", 0.0),
         ("PickUp", 0.45), ("Carry", 0.0), ("Attack", 0.45), ("HitFall", 1.5),
         ("Hurrah", 0.6), ("LookAround", 0.7), ("Sit", 0.0)]


def clear():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def imported(path):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    return [o for o in bpy.data.objects if o not in before]


def top(objs, name):
    return next(o for o in objs if o.name.split(".")[0] == name and o.parent is None)


def move_tree(root, offset, turn=0.0):
    root.location = Vector(root.location) + Vector(offset)
    root.rotation_mode = "XYZ"
    root.rotation_euler.z += math.radians(turn)


def posed(name, clip, seconds):
    """Imports a character and holds it in one clip's pose at `seconds`."""
    before = set(bpy.data.actions)
    arm = top(imported(os.path.join(MODELS, name + ".glb")), name)
    action = next(a for a in bpy.data.actions if a not in before and a.name.startswith(clip))
    arm.animation_data_create()
    for t in arm.animation_data.nla_tracks:
        t.mute = True
    arm.animation_data.action = action
    bpy.context.scene.frame_set(int(round(seconds * 24 + action.frame_range[0])))
    # Blender evaluates every object at one frame: keep this pose without the action.
    held = {pb.name: pb.matrix_basis.copy() for pb in arm.pose.bones}
    arm.animation_data.action = None
    for pb in arm.pose.bones:
        pb.matrix_basis = held[pb.name]
    arm["clip_seconds"] = (action.frame_range[1] - action.frame_range[0]) / 24
    return arm


def camera(location, target, lens=35):
    cam = bpy.data.cameras.new("Preview")
    cam.lens = lens
    obj = bpy.data.objects.new("Preview", cam)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = location
    direction = Vector(target) - Vector(location)
    obj.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    bpy.context.scene.camera = obj


def render(name, width=1600, height=900):
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "MATERIAL"
    scene.display.shading.show_shadows = True
    scene.display.shading.show_cavity = True
    scene.display.shading.show_backface_culling = True  # shows any face turned inside out
    scene.render.resolution_x, scene.render.resolution_y = width, height
    scene.render.filepath = os.path.join(OUT, name + ".png")
    bpy.ops.render.render(write_still=True)
    print("preview:", scene.render.filepath)


def floor(size=30):
    bpy.ops.mesh.primitive_plane_add(size=size)


def characters():
    clear()
    floor()
    for row, name in enumerate(("Kid", "Owner")):
        for i, (clip, t) in enumerate(POSES):
            move_tree(posed(name, clip, t), ((i - 5) * 1.6, row * 2.5, 0))
    camera((0, -14, 4.5), (0, 1.5, 0.9), lens=32)
    render("characters")
    # A close look at both, side by side, the owner in its grab.
    clear()
    floor()
    for name, clip, t, x in (("Kid", "Idle", 0, -0.8), ("Owner", "Attack", 0.45, 0.8)):
        move_tree(posed(name, clip, t), (x, 0, 0), turn=-25 if name == "Kid" else 20)
    camera((0.8, -4.2, 1.6), (0, 0, 1.0), lens=40)
    render("pair", 1200, 900)
    # Faces, straight on.
    clear()
    for name, x in (("Kid", -0.5), ("Owner", 0.5)):
        move_tree(posed(name, "Idle", 0), (x, 0, 0 if name == "Owner" else 0.75))
    camera((0, -2.2, 1.85), (0, 0, 1.8), lens=50)
    render("faces", 1200, 700)


def sheet(name):
    """Every clip of a character, one row each, sampled at six times, seen from its left."""
    clear()
    floor(80)
    clips = [c for c, _ in POSES]
    size = 1.0 if name == "Kid" else 1.6
    for row, clip in enumerate(clips):
        length = 0.0  # known once the first copy brought the clip in
        for col in range(6):
            held = posed(name, clip, length * col / 5)
            length = held["clip_seconds"]
            move_tree(held, (0, (col - 2.5) * size * 1.2, -row * size * 1.3))
    cam = bpy.data.cameras.new("Sheet")
    cam.type = "ORTHO"
    cam.ortho_scale = size * 15.5
    obj = bpy.data.objects.new("Sheet", cam)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = (20, 0, -size * 6.2)
    obj.rotation_euler = (math.radians(90), 0, math.radians(90))
    bpy.context.scene.camera = obj
    render("sheet_" + name, 900, 1600)


def scatter(file, names, spacing, per_row, label):
    clear()
    floor(60)
    objs = imported(os.path.join(MODELS, file + ".glb"))
    unused = [o for o in objs if o.parent is None and o.name.split(".")[0] not in names]
    for obj in {c for o in unused for c in [o, *o.children_recursive]}:
        bpy.data.objects.remove(obj)
    objs = list(bpy.data.objects)
    for i, n in enumerate(names):
        root = top(objs, n)
        root.location = ((i % per_row - (per_row - 1) / 2) * spacing, (i // per_row) * spacing, 0)
    rows = (len(names) + per_row - 1) // per_row
    depth = rows * spacing
    camera((0, -depth * 0.9 - 2, depth * 0.8 + 2), (0, depth * 0.35, 0), lens=30)
    render(label)


def room():
    """A living room and a kitchen corner furnished with the house parts."""
    clear()
    house = imported(os.path.join(MODELS, "HouseParts.glb"))
    furniture = imported(os.path.join(MODELS, "Furniture.glb"))
    place = [("Floor", house, (0, 0, 0), 0), ("Floor", None, (4, 0, 0), 0),
             ("Wall", house, (0, 2, 0), 0), ("WallWindow", house, (4, 2, 0), 0),
             ("WallDoor", house, (-2, 0, 0), 90), ("DoorLeaf", house, (-2, -0.5, 0), 60),
             ("Sofa", furniture, (0, 1.4, 0), 0), ("CoffeeTable", furniture, (0, 0.3, 0), 0),
             ("TV", furniture, (0, -1.3, 0), 180), ("Armchair", furniture, (-1.3, 0.2, 0), -90),
             ("Lamp", furniture, (1.4, 1.5, 0), 0), ("Shelf", furniture, (-1.3, 1.7, 0), 0),
             ("Fridge", furniture, (5.4, 1.55, 0), 0),
             ("KitchenCounter", furniture, (4.4, 1.6, 0), 0),
             ("Stove", furniture, (3.5, 1.6, 0), 0), ("Table", furniture, (4.2, -0.3, 0), 0),
             ("Chair", furniture, (4.2, -1.0, 0), 0)]
    used = set()
    for name, objs, loc, turn in place:
        if objs is None:
            objs = imported(os.path.join(MODELS, "HouseParts.glb"))
            house += objs
        root = top(objs, name)
        used.add(root)
        root.location = loc
        root.rotation_mode = "XYZ"
        root.rotation_euler.z = math.radians(turn)
    unused = [o for o in house + furniture if o.parent is None and o not in used]
    for obj in {c for o in unused for c in [o, *o.children_recursive]}:
        bpy.data.objects.remove(obj)
    door = bpy.data.objects["FridgeDoor"]
    door.rotation_mode = "XYZ"
    door.rotation_euler.z = math.radians(-70)
    camera((2.0, -6.5, 3.4), (2.0, 0.6, 0.5), lens=22)
    render("room")


FURNITURE = [
    "Sofa", "Armchair", "TV", "Shelf", "CoffeeTable", "Fridge", "KitchenCounter", "Stove",
    "Table", "Chair", "Bed", "Wardrobe", "Desk", "SchoolDesk", "Blackboard", "Workbench",
    "Car", "Barrel", "AquariumTank", "Boxes", "Shed", "Bathtub", "Toilet", "Sink", "Lamp"]
PROPS = [
    "SchoolBag", "Homework", "Scooter", "RampPart", "PetrolCan", "Matches", "Bonfire",
    "PottedPlant", "Skull", "Cookie", "CookieTray", "ToyShark", "Worm", "Leaf", "Rust",
    "Algae", "Brush", "Toothbrush", "Polisher", "Knife", "Scissors", "Bandage", "Syringe",
    "Cotton", "Dog", "AlarmClock", "Footprint"]
SMALL_PROPS = [
    "Homework", "Matches", "Cookie", "CookieTray", "Worm", "Leaf", "Rust", "Algae", "Brush",
    "Toothbrush", "Knife", "Scissors", "Bandage", "Syringe", "Cotton", "AlarmClock",
    "Footprint", "Skull"]
HOUSE = [
    "Wall", "WallDoor", "WallWindow", "Floor", "Stairs", "DoorLeaf", "GarageDoor", "Hatch",
    "Fence", "Pavement", "Lawn"]

SECTIONS = {
    "characters": characters,
    "sheet_Kid": lambda: sheet("Kid"),
    "sheet_Owner": lambda: sheet("Owner"),
    "room": room,
    "furniture": lambda: scatter("Furniture", FURNITURE, 3.2, 7, "furniture"),
    "props": lambda: scatter("Props", PROPS, 0.8, 9, "props"),
    "small_props": lambda: scatter("Props", SMALL_PROPS, 0.3, 6, "small_props"),
    "house": lambda: scatter("HouseParts", HOUSE, 5.0, 4, "house"),
}
for section in argv[2:] or SECTIONS:
    SECTIONS[section]()
