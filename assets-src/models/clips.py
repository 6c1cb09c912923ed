"""The eleven clips both characters share, as key poses (see rig.py for the angles).

Each clip: name -> (looping, grounded, [(frame, pose), ...]) at 24 frames a second.
"""
from rig import both, mirror


def merge(*poses):
    out = {}
    for p in poses:
        out.update(p)
    return out


def cycle(first, second):
    """A two-step cycle: a pose, its mirror, and back to the first."""
    return [first, second, mirror(first), mirror(second), first]


def timed(step, poses):
    return [(i * step, p) for i, p in enumerate(poses)]


# Walk: contact with the left foot forward, then the left leg carrying the body
# while the right one passes; arms swing against the legs.
WALK_CONTACT = {
    "UpperLeg.L": (-26, 0, 0), "LowerLeg.L": (6, 0, 0), "Foot.L": (-12, 0, 0),
    "UpperLeg.R": (18, 0, 0), "LowerLeg.R": (22, 0, 0), "Foot.R": (12, 0, 0),
    "UpperArm.L": (24, 0, 3), "LowerArm.L": (-12, 0, 0),
    "UpperArm.R": (-26, 0, -3), "LowerArm.R": (-28, 0, 0),
    "Hips": (0, -6, 0), "Spine": (4, 0, 0), "Chest": (0, 12, 0), "Head": (-3, -4, 0),
    "_hips": (0, 0.0, 0),
}
WALK_PASS = {
    "UpperLeg.L": (2, 0, 0), "LowerLeg.L": (4, 0, 0), "Foot.L": (-4, 0, 0),
    "UpperLeg.R": (-20, 0, 0), "LowerLeg.R": (48, 0, 0), "Foot.R": (8, 0, 0),
    "UpperArm.L": (4, 0, 3), "LowerArm.L": (-16, 0, 0),
    "UpperArm.R": (-4, 0, -3), "LowerArm.R": (-18, 0, 0),
    "Spine": (4, 0, 0), "Head": (-3, 0, 0), "_hips": (0, 0.02, 0),
}

RUN_CONTACT = {
    "UpperLeg.L": (-40, 0, 0), "LowerLeg.L": (14, 0, 0), "Foot.L": (-10, 0, 0),
    "UpperLeg.R": (32, 0, 0), "LowerLeg.R": (75, 0, 0), "Foot.R": (30, 0, 0),
    "UpperArm.L": (45, 0, 6), "LowerArm.L": (-70, 0, 0),
    "UpperArm.R": (-55, 0, -6), "LowerArm.R": (-85, 0, 0),
    "Hips": (0, -10, 0), "Spine": (12, 0, 0), "Chest": (0, 18, 0), "Head": (-10, -6, 0),
    "_hips": (0, 0.06, 0),
}
RUN_PASS = {
    "UpperLeg.L": (4, 0, 0), "LowerLeg.L": (35, 0, 0), "Foot.L": (-20, 0, 0),
    "UpperLeg.R": (-35, 0, 0), "LowerLeg.R": (110, 0, 0), "Foot.R": (20, 0, 0),
    "UpperArm.L": (5, 0, 6), "LowerArm.L": (-80, 0, 0),
    "UpperArm.R": (-5, 0, -6), "LowerArm.R": (-80, 0, 0),
    "Spine": (14, 0, 0), "Head": (-10, 0, 0), "_hips": (0, -0.02, 0),
}

CROUCH = merge({"Spine": (28, 0, 0), "Chest": (10, 0, 0), "Neck": (-12, 0, 0),
                "Head": (-22, 0, 0)},
               both("UpperArm", (-30, 0, 12)), both("LowerArm", (-55, 0, 0)))
CROUCH_CONTACT = merge(CROUCH, {
    "UpperLeg.L": (-70, 0, 0), "LowerLeg.L": (95, 0, 0), "Foot.L": (-25, 0, 0),
    "UpperLeg.R": (-30, 0, 0), "LowerLeg.R": (100, 0, 0), "Foot.R": (-60, 0, 0),
    "UpperArm.L": (-20, 0, 12), "UpperArm.R": (-40, 0, -12), "Chest": (10, 8, 0),
})
CROUCH_PASS = merge(CROUCH, {
    "UpperLeg.L": (-45, 0, 0), "LowerLeg.L": (100, 0, 0), "Foot.L": (-55, 0, 0),
    "UpperLeg.R": (-72, 0, 0), "LowerLeg.R": (125, 0, 0), "Foot.R": (-40, 0, 0),
})

CARRY = merge({"Spine": (-4, 0, 0), "Head": (4, 0, 0)},
              both("UpperArm", (-52, 0, -14)), both("LowerArm", (-45, 0, 0)),
              both("Hand", (10, 0, 0)))
CARRY_BOB = merge(CARRY, {"Chest": (2, 0, 0)}, both("UpperArm", (-49, 0, -14)))

REACH = merge({"Spine": (45, 0, 0), "Chest": (25, 0, 0), "Head": (12, 0, 0)},
              both("UpperArm", (-88, 0, 2)), both("LowerArm", (-10, 0, 0)))
GRASP = merge(REACH, both("UpperArm", (-85, 0, -8)), both("Hand", (20, 0, 0)))
LIFT = merge({"Spine": (15, 0, 0), "Chest": (5, 0, 0)},
             both("UpperArm", (-45, 0, -12)), both("LowerArm", (-50, 0, 0)))

WINDUP = merge({"Spine": (-12, 0, 0), "Chest": (-5, 0, 0), "Head": (-5, 0, 0),
                "UpperLeg.L": (-10, 0, 0), "LowerLeg.L": (15, 0, 0)},
               both("UpperArm", (15, 0, 55)), both("LowerArm", (-45, 0, 0)))
LUNGE = merge({"Spine": (25, 0, 0), "Chest": (10, 0, 0), "Head": (-28, 0, 0),
               "UpperLeg.L": (-45, 0, 0), "LowerLeg.L": (50, 0, 0), "Foot.L": (-5, 0, 0),
               "UpperLeg.R": (25, 0, 0), "LowerLeg.R": (10, 0, 0), "Foot.R": (20, 0, 0),
               "_hips": (0, 0, 0.12)},
              both("UpperArm", (-115, 0, 18)), both("LowerArm", (-10, 0, 0)),
              both("Hand", (-10, 0, 0)))
GRAB = merge(LUNGE, both("UpperArm", (-110, 0, 4)), both("LowerArm", (-30, 0, 0)),
             both("Hand", (25, 0, 0)))

RECOIL = merge({"Hips": (-10, 0, 0), "Spine": (-20, 0, 0), "Chest": (-10, 0, 0),
                "Head": (-30, 0, 0), "UpperLeg.L": (-20, 0, 0), "LowerLeg.L": (10, 0, 0),
                "_hips": (0, 0, -0.05)},
               both("UpperArm", (-60, 0, 40)), both("LowerArm", (-30, 0, 0)))
FALLING = merge({"Hips": (-45, 0, 0), "Spine": (-10, 0, 0), "Head": (20, 0, 0),
                 "UpperLeg.L": (-30, 0, 0), "LowerLeg.L": (50, 0, 0),
                 "UpperLeg.R": (-10, 0, 0), "LowerLeg.R": (30, 0, 0),
                 "_hips": (0, 0, -0.2)},
                both("UpperArm", (-120, 0, 50)), both("LowerArm", (-20, 0, 0)))
FLOORED = merge({"Hips": (-90, 0, 0), "Head": (-5, 0, 0),
                 "UpperLeg.L": (-25, 0, 0), "LowerLeg.L": (40, 0, 0),
                 "UpperLeg.R": (-10, 0, 0), "LowerLeg.R": (15, 0, 0),
                 "_lie": True, "_hips": (0, 0, -0.35)},
                both("UpperArm", (0, 0, 80)), both("LowerArm", (-10, 0, 0)),
                both("Foot", (20, 0, 0)))
BOUNCE = merge(FLOORED, {"Hips": (-86, 0, 0), "Head": (18, 0, 0),
                         "UpperLeg.L": (-10, 0, 0), "LowerLeg.L": (10, 0, 0),
                         "UpperLeg.R": (-5, 0, 0), "LowerLeg.R": (5, 0, 0)})
KNOCKED_OUT = merge(FLOORED, {"Head": (0, 25, 0), "UpperLeg.L": (-5, 0, 8),
                              "LowerLeg.L": (0, 0, 0), "UpperLeg.R": (-5, 0, -8),
                              "LowerLeg.R": (0, 0, 0)},
                    both("UpperArm", (0, 0, 85)), both("Foot", (25, 0, 0)))

SQUAT = merge({"Spine": (15, 0, 0)}, both("UpperLeg", (-35, 0, 0)),
              both("LowerLeg", (60, 0, 0)), both("Foot", (-25, 0, 0)),
              both("UpperArm", (25, 0, 10)))
ARMS_UP = merge(both("UpperArm", (0, 0, 160)), both("LowerArm", (-20, 0, 0)),
                {"Head": (-15, 0, 0), "Spine": (-8, 0, 0)})
JUMP = merge(ARMS_UP, both("UpperLeg", (-5, 0, 0)), both("LowerLeg", (10, 0, 0)),
             both("Foot", (30, 0, 0)), {"_hips": (0, 0.22, 0)})
PEAK = merge(ARMS_UP, both("UpperLeg", (-20, 0, 0)), both("LowerLeg", (40, 0, 0)),
             both("Foot", (20, 0, 0)), both("UpperArm", (0, 0, 170)), {"_hips": (0, 0.3, 0)})
LAND = merge(SQUAT, both("UpperArm", (0, 0, 150)), both("LowerArm", (-25, 0, 0)))
CHEER = merge(ARMS_UP, both("UpperArm", (-5, 0, 155)), both("LowerArm", (-10, 0, 0)))

LOOK_LEFT = {"Spine": (4, 0, 0), "Chest": (0, 15, 0), "Neck": (0, 15, 0),
             "Head": (4, 50, 0), "UpperArm.L": (5, 0, 3), "UpperArm.R": (-5, 0, -3)}
PEER_LEFT = merge(LOOK_LEFT, {"Head": (8, 58, -5)})

IDLE = merge(both("UpperArm", (0, 0, 3)), both("LowerArm", (-8, 0, 0)))
IDLE_BREATH = merge({"Chest": (-2, 0, 0), "Spine": (-1, 0, 0), "Head": (3, 0, 0),
                     "_hips": (0, -0.005, 0)},
                    both("UpperArm", (2, 0, 5)), both("LowerArm", (-12, 0, 0)))

SIT = merge({"Spine": (-4, 0, 0), "Head": (4, 0, 0)},
            both("UpperLeg", (-90, 0, 4)), both("LowerLeg", (88, 0, 0)),
            both("UpperArm", (-28, 0, 6)), both("LowerArm", (-50, 0, 0)))
SIT_BREATH = merge(SIT, {"Chest": (-2, 0, 0), "Head": (6, 8, 0)})

REST = {}

CLIPS = {
    "Idle": (True, True, timed(24, [IDLE, IDLE_BREATH, IDLE])),
    "Walk": (True, True, timed(6, cycle(WALK_CONTACT, WALK_PASS))),
    "Run": (True, True, timed(4, cycle(RUN_CONTACT, RUN_PASS))),
    "CrouchWalk": (True, True, timed(8, cycle(CROUCH_CONTACT, CROUCH_PASS))),
    "PickUp": (False, False, [(0, REST), (10, REACH), (16, GRASP), (24, LIFT), (30, CARRY)]),
    "Carry": (True, False, timed(12, [CARRY, CARRY_BOB, CARRY])),
    "Attack": (False, True, [(0, REST), (5, WINDUP), (10, LUNGE), (14, GRAB), (20, REST)]),
    "HitFall": (False, True, [(0, REST), (4, RECOIL), (12, FALLING), (20, FLOORED),
                              (26, BOUNCE), (36, KNOCKED_OUT)]),
    "Hurrah": (False, True, [(0, REST), (5, SQUAT), (10, JUMP), (15, PEAK), (20, LAND),
                             (30, CHEER)]),
    "LookAround": (True, True, [(0, REST), (16, LOOK_LEFT), (28, PEER_LEFT),
                                (44, mirror(LOOK_LEFT)), (56, mirror(PEER_LEFT)), (72, REST)]),
    "Sit": (True, True, timed(24, [SIT, SIT_BREATH, SIT])),
}
