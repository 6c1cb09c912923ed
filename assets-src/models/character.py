"""Builds a character: limbs along the shared skeleton, the caller's torso and
head, rigid skinning (every part follows one bone) and the shared clips."""
import bpy

import kit
import rig
from clips import CLIPS


def bone_points(p):
    return {name: (head, tail) for name, _, head, tail in rig.joints(p)}


def limbs(m, p, look):
    """Arms, hands, legs and shoes; `look` names the materials and thicknesses."""
    b = bone_points(p)
    for side in ("L", "R"):
        s = 1 if side == "L" else -1
        for part, mat, r1, r2 in (("UpperArm", look["sleeve"], *look["upper_arm"]),
                                  ("LowerArm", look["forearm"], *look["lower_arm"]),
                                  ("UpperLeg", look["trousers"], *look["upper_leg"]),
                                  ("LowerLeg", look["trousers"], *look["lower_leg"])):
            head, tail = b[f"{part}.{side}"]
            m.limb(head, tail, r1, r2, mat, bone=f"{part}.{side}")
        # Joint balls keep elbows and knees closed when they bend.
        elbow = b[f"LowerArm.{side}"][0]
        m.ball(look["lower_arm"][0] * 1.05, elbow, look["elbow"], bone=f"LowerArm.{side}")
        knee = b[f"LowerLeg.{side}"][0]
        m.ball(look["lower_leg"][0] * 1.05, knee, look["trousers"], bone=f"LowerLeg.{side}")
        shoulder = b[f"UpperArm.{side}"][0]
        m.ball(look["upper_arm"][0] * 1.25, shoulder, look["sleeve"], subdiv=2,
               bone=f"Shoulder.{side}")
        wrist, tip = b[f"Hand.{side}"]
        hand = look["hand"]
        m.ball(hand, ((wrist[0] + tip[0]) / 2, (wrist[1] + tip[1]) / 2, 0), "Skin",
               scale=(0.8, 1.2, 1.0), bone=f"Hand.{side}")
        m.ball(hand * 0.45, (wrist[0] - s * hand * 0.2, wrist[1] - hand * 0.4, hand * 0.7),
               "Skin", bone=f"Hand.{side}")  # thumb
        ankle = b[f"Foot.{side}"][0]
        sole = look["shoe"]
        w, h, d = sole
        m.box((w, h, d), (ankle[0], h / 2, p["toe"] - d / 2 + 0.02), look["shoe_mat"],
              bone=f"Foot.{side}")
        m.box((w * 1.08, h * 0.3, d * 1.04), (ankle[0], h * 0.15, p["toe"] - d / 2 + 0.02),
              look["sole_mat"], bone=f"Foot.{side}")


def build(name, p, m):
    """Skins the collected body to a new skeleton, keys the clips and exports."""
    arm = rig.armature(name, p)
    body = m.object(name + "Body")
    rig.skin(body, arm)
    for clip, (loop, grounded, keys) in CLIPS.items():
        rig.add_clip(arm, p, clip, keys, loop, grounded)
    bpy.context.scene.frame_set(0)
    kit.export(name + ".glb", animations=True)
    return arm
