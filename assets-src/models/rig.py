"""The characters' shared skeleton, rigid skinning and keyframed clips.

Poses give each bone (x, y, z) degrees about the character's own axes, as if
its parents were at rest: +x leans the spine forward and swings a hanging limb
back, +y turns to the character's left, +z swings a hanging limb towards the
character's left (raises the left arm sideways). Bones left out stay at rest.
`_hips` moves the Hips, in leg lengths; `_lie` puts the hip joint at the
character's lying height instead of keeping a foot on the floor.
"""
import math

import bpy
from mathutils import Vector

from kit import bl, rotation

BONES = ["Root", "Hips", "Spine", "Chest", "Neck", "Head",
         "Shoulder.L", "UpperArm.L", "LowerArm.L", "Hand.L",
         "Shoulder.R", "UpperArm.R", "LowerArm.R", "Hand.R",
         "UpperLeg.L", "LowerLeg.L", "Foot.L",
         "UpperLeg.R", "LowerLeg.R", "Foot.R"]


def joints(p):
    """Bone (name, parent, head, tail) in glTF space from a character's proportions."""
    out = [("Root", None, (0, 0, 0), (0, p["hip"] * 0.3, 0)),
           ("Hips", "Root", (0, p["hip"], 0), (0, p["spine"], 0)),
           ("Spine", "Hips", (0, p["spine"], 0), (0, p["chest"], 0)),
           ("Chest", "Spine", (0, p["chest"], 0), (0, p["neck"], 0)),
           ("Neck", "Chest", (0, p["neck"], 0), (0, p["head"], 0)),
           ("Head", "Neck", (0, p["head"], 0), (0, p["top"], 0))]
    for side, s in (("L", 1), ("R", -1)):
        sx, sy = p["shoulder"]
        ex, ey = p["elbow"]
        wx, wy = p["wrist"]
        out += [(f"Shoulder.{side}", "Chest", (s * 0.03, sy, 0), (s * sx, sy, 0)),
                (f"UpperArm.{side}", f"Shoulder.{side}", (s * sx, sy, 0), (s * ex, ey, 0)),
                (f"LowerArm.{side}", f"UpperArm.{side}", (s * ex, ey, 0), (s * wx, wy, 0)),
                (f"Hand.{side}", f"LowerArm.{side}", (s * wx, wy, 0),
                 (s * wx, wy - p["hand"], 0))]
        hx = p["hip_x"]
        out += [(f"UpperLeg.{side}", "Hips", (s * hx, p["hip"], 0), (s * hx, p["knee"], 0)),
                (f"LowerLeg.{side}", f"UpperLeg.{side}", (s * hx, p["knee"], 0),
                 (s * hx, p["ankle"], 0)),
                (f"Foot.{side}", f"LowerLeg.{side}", (s * hx, p["ankle"], 0),
                 (s * hx, p["ankle"] * 0.3, p["toe"]))]
    return out


def armature(name, p):
    data = bpy.data.armatures.new(name)
    obj = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    for bone, parent, head, tail in joints(p):
        eb = data.edit_bones.new(bone)
        eb.head, eb.tail, eb.roll = bl(head), bl(tail), 0.0
        if parent:
            eb.parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    return obj


def skin(body, arm):
    body.parent = arm
    mod = body.modifiers.new("Skeleton", "ARMATURE")
    mod.object = arm


def mirror(pose):
    """The same pose with left and right swapped."""
    out = {}
    for bone, value in pose.items():
        if bone.endswith(".L"):
            bone = bone[:-1] + "R"
        elif bone.endswith(".R"):
            bone = bone[:-1] + "L"
        if bone == "_hips":
            out[bone] = (-value[0], value[1], value[2])
        else:
            out[bone] = (value[0], -value[1], -value[2])
    return out


def both(bone, value):
    """One value for a left/right pair, mirrored onto the right side."""
    x, y, z = value
    return {bone + ".L": (x, y, z), bone + ".R": (x, -y, -z)}


def leg_height(p, pose, side):
    """Height of the ankle below the hip joint for a leg's pitch angles."""
    thigh = p["hip"] - p["knee"]
    shin = p["knee"] - p["ankle"]
    a = pose.get("Hips", (0, 0, 0))[0] + pose.get(f"UpperLeg.{side}", (0, 0, 0))[0]
    b = a + pose.get(f"LowerLeg.{side}", (0, 0, 0))[0]
    return thigh * math.cos(math.radians(a)) + shin * math.cos(math.radians(b))


def hips_offset(p, pose, grounded):
    """The Hips translation (glTF space): `_hips` in leg lengths, plus, for a
    grounded pose, the drop that keeps the lower foot on the floor."""
    leg = p["hip"] - p["ankle"]
    x, y, z = pose.get("_hips", (0, 0, 0))
    drop = 0.0
    if "_lie" in pose:
        drop = p["lie"] - p["hip"]
    elif grounded:
        drop = max(leg_height(p, pose, "L"), leg_height(p, pose, "R")) - leg
    return Vector((x * leg, y * leg + drop, z * leg))


def add_clip(arm, p, name, keys, loop, grounded=True):
    """Keys one clip as its own action on a muted NLA track of the same name."""
    action = bpy.data.actions.new(name)
    ad = arm.animation_data or arm.animation_data_create()
    ad.action = action
    previous = {}
    for frame, pose in keys:
        for pb in arm.pose.bones:
            pb.rotation_mode = "QUATERNION"
            rest = pb.bone.matrix_local.to_3x3()
            r = rotation(pose.get(pb.name, (0, 0, 0))).to_3x3()
            q = (rest.inverted() @ r @ rest).to_quaternion()
            if pb.name in previous and q.dot(previous[pb.name]) < 0:
                q.negate()  # stay on one hemisphere so keys interpolate the short way
            previous[pb.name] = q
            pb.rotation_quaternion = q
            pb.keyframe_insert("rotation_quaternion", frame=frame, group=pb.name)
            if pb.name in ("Root", "Hips"):
                offset = hips_offset(p, pose, grounded) if pb.name == "Hips" else Vector()
                pb.location = rest.inverted() @ bl(offset)
                pb.keyframe_insert("location", frame=frame, group=pb.name)
    if loop:
        # Cyclic curves get cycle-aware handles: no hitch where the loop wraps.
        for fc in action.fcurves:
            fc.modifiers.new("CYCLES")
            fc.update()
    track = ad.nla_tracks.new()
    track.name = name
    track.strips.new(name, int(keys[0][0]), action)
    track.mute = True
    ad.action = None
    for pb in arm.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)
    return action
