#!/usr/bin/env python3
"""Writes the enemy arena: the enemy prefab with its animations, and the two arena scenes
"Gameplay1" and "Gameplay2" with their in-game screen.

    python3 scripts/arena/make_arena.py

Edit here, run it, and commit the script with the files it writes."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from arena_kit import (DIM, GOLD, INK, REF_H, REF_W, WHITE, asset, bind, button, comp, fullscreen,  # noqa: E402
                       image, label, obj, rect, ref, text, ui, write_animation, write_prefab, write_scene)
from screens import play_sound_manager  # noqa: E402

MIXER = "audio/GameMixer.json"
SOUNDS = "audio/sounds/"

# ================================================================ the enemy

ENEMY_HEALTH = 60       # two punches of 30
ENEMY_MASS = 30         # given back when a hand lets go
HIPS = 0.95             # the root sits at hip height, the agent's base offset
SIGHT = 7.5             # how far an enemy notices the player
SKIN = "#C98B6B"
SUIT = "#6B1E4A"
LIMB = "#3E1533"
FIST = "#24101C"

# The skeleton: bone, parent, local position, collider.
BONES = [
    ("Hips", None, (0, 0, 0), ("capsule", 0.13, 0.36, "X", (0, 0, 0)), SUIT),
    ("Spine", "Hips", (0, 0.15, 0), ("capsule", 0.13, 0.34, "X", (0, 0.05, 0)), SUIT),
    ("Chest", "Spine", (0, 0.2, 0), ("capsule", 0.16, 0.44, "X", (0, 0.08, 0)), SUIT),
    ("Head", "Chest", (0, 0.3, 0), ("sphere", 0.13, (0, 0.1, 0)), SKIN),
    ("Crest", "Head", (0, 0.22, -0.02), ("box", (0.06, 0.08, 0.22), (0, 0, 0)), FIST),
    ("UpperArmL", "Chest", (-0.29, 0.15, 0), ("capsule", 0.065, 0.32, "Y", (0, -0.14, 0)), LIMB),
    ("LowerArmL", "UpperArmL", (0, -0.29, 0), ("capsule", 0.055, 0.28, "Y", (0, -0.13, 0)), LIMB),
    ("HandL", "LowerArmL", (0, -0.28, 0), ("sphere", 0.07, (0, -0.04, 0)), FIST),
    ("UpperArmR", "Chest", (0.29, 0.15, 0), ("capsule", 0.065, 0.32, "Y", (0, -0.14, 0)), LIMB),
    ("LowerArmR", "UpperArmR", (0, -0.29, 0), ("capsule", 0.055, 0.28, "Y", (0, -0.13, 0)), LIMB),
    ("HandR", "LowerArmR", (0, -0.28, 0), ("sphere", 0.07, (0, -0.04, 0)), FIST),
    ("UpperLegL", "Hips", (-0.11, -0.07, 0), ("capsule", 0.08, 0.42, "Y", (0, -0.2, 0)), LIMB),
    ("LowerLegL", "UpperLegL", (0, -0.4, 0), ("capsule", 0.065, 0.4, "Y", (0, -0.2, 0)), LIMB),
    ("FootL", "LowerLegL", (0, -0.4, 0), ("box", (0.11, 0.08, 0.25), (0, -0.04, 0.05)), FIST),
    ("UpperLegR", "Hips", (0.11, -0.07, 0), ("capsule", 0.08, 0.42, "Y", (0, -0.2, 0)), LIMB),
    ("LowerLegR", "UpperLegR", (0, -0.4, 0), ("capsule", 0.065, 0.4, "Y", (0, -0.2, 0)), LIMB),
    ("FootR", "LowerLegR", (0, -0.4, 0), ("box", (0.11, 0.08, 0.25), (0, -0.04, 0.05)), FIST),
]


def collider(shape, cid=None, enabled=True, trigger=None):
    kind = shape[0]
    if kind == "capsule":
        return comp("CapsuleCollider", cid, enabled, radius=shape[1], height=shape[2], direction=shape[3],
                    center=list(shape[4]), isTrigger=trigger)
    if kind == "sphere":
        return comp("SphereCollider", cid, enabled, radius=shape[1], center=list(shape[2]), isTrigger=trigger)
    return comp("BoxCollider", cid, enabled, size=list(shape[1]), center=list(shape[2]), isTrigger=trigger)


def enemy_prefab():
    nodes = {}
    for name, parent, pos, shape, colour in BONES:
        extra = []
        if name in ("HandL", "HandR"):
            # The fist that strikes: a larger capsule, on only during a swing.
            side = name[-1]
            extra.append(obj("Fist" + side, [collider(("capsule", 0.09, 0.24, "Y", (0, -0.05, 0)), "fist" + side,
                                                      enabled=False), comp("Surface", color=FIST)],
                             oid="fistObj" + side))
        nodes[name] = obj(name, [collider(shape), comp("Surface", color=colour)], extra, oid=name,
                          position=pos)
    for name, parent, _, _, _ in BONES:
        if parent:
            nodes[parent].setdefault("children", []).append(nodes[name])

    health_bar = obj("HealthBar", [comp("Canvas", worldSpace=True, referenceResolution=[120, 16]),
                                   comp("RectTransform", sizeDelta=[120, 16])],
                     [obj("Back", [rect(stretch=True), image("#1A0B14D0", raycast=False)]),
                      obj("Bar", [rect(stretch=True, inset=2),
                                  comp("Slider", "health", minValue=0, maxValue=ENEMY_HEALTH, value=ENEMY_HEALTH,
                                       interactable=False)])],
                     position=(0, 1.12, 0), scale=(0.0075, 0.0075, 0.0075), layer="UI")
    # The volume a thrown prop has to reach: the body's outline.
    sense = obj("Sense", [collider(("capsule", 0.34, 1.9, "Y", (0, 0.0, 0)), trigger=True)])

    root = obj("Enemy", [
        comp("RigidBody", mass=ENEMY_MASS, constraints="FreezeRotation", angularDrag=0.05),
        comp("NavMeshAgent", speed=2.4, angularSpeed=540, acceleration=12, stoppingDistance=0.5, radius=0.3,
             height=1.8, baseOffset=HIPS),
        comp("Animator", "animator", controller=asset("animation/Brawler.controller.json")),
        comp("AIController", "brain", False, enemyanimator=ref("animator"), nextAttackWait=2,
             rigidBodyMass=ENEMY_MASS, handL=ref("fistL"), handR=ref("fistR"), healthBar=ref("health")),
        comp("AIHandler", "sight", sphercastRadius=SIGHT, seeDistance=SIGHT),
        comp("Wanderingenemy", wanderRadius=5, wanderTimer=4),
        comp("healthmanager"),
    ], [nodes["Hips"], sense, health_bar], oid="root", tag="CanBeGrabbed", position=(0, HIPS, 0))
    write_prefab("Enemy", root)


# ---------------------------------------------------------------- its animations

ARM_L, ARM_R = "UpperArmL", "UpperArmR"


def keys(*pairs):
    return [{"time": t, "euler": list(e)} for t, e in pairs]


def track(bone, *pairs):
    return {"bone": bone, "rotations": keys(*pairs)}


def guard(t, lift=0):
    """The boxer's guard at time t, fists a little higher by `lift` degrees."""
    return [
        track("UpperArmL", (t, (-45 - lift, 0, -14))), track("LowerArmL", (t, (-105, 0, 0))),
        track("UpperArmR", (t, (-45 - lift, 0, 14))), track("LowerArmR", (t, (-105, 0, 0))),
    ]


def idle():
    bones = [
        track("Spine", (0, (4, 0, 0)), (0.8, (7, 0, 0))),
        track("Chest", (0, (0, 0, 0)), (0.8, (2, 0, 0))),
        track("Head", (0, (-6, 0, 0)), (0.8, (-8, 0, 0))),
        track("UpperArmL", (0, (-45, 0, -14)), (0.8, (-50, 0, -12))), track("LowerArmL", (0, (-105, 0, 0)), (0.8, (-110, 0, 0))),
        track("UpperArmR", (0, (-45, 0, 14)), (0.8, (-50, 0, 12))), track("LowerArmR", (0, (-105, 0, 0)), (0.8, (-110, 0, 0))),
        track("UpperLegL", (0, (-12, 0, -4))), track("LowerLegL", (0, (20, 0, 0))), track("FootL", (0, (-8, 0, 0))),
        track("UpperLegR", (0, (-12, 0, 4))), track("LowerLegR", (0, (20, 0, 0))), track("FootR", (0, (-8, 0, 0))),
    ]
    return {"length": 1.6, "loop": True, "bones": bones, "events": [{"time": 1.6, "operation": "IdleExit"}]}


def run():
    bones = [
        track("Spine", (0, (14, -6, 0)), (0.2, (16, 0, 0)), (0.4, (14, 6, 0)), (0.6, (16, 0, 0))),
        track("Head", (0, (-12, 0, 0))),
        track("UpperArmL", (0, (30, 0, -10)), (0.4, (-60, 0, -10))), track("LowerArmL", (0, (-70, 0, 0)), (0.4, (-100, 0, 0))),
        track("UpperArmR", (0, (-60, 0, 10)), (0.4, (30, 0, 10))), track("LowerArmR", (0, (-100, 0, 0)), (0.4, (-70, 0, 0))),
        track("UpperLegL", (0, (-40, 0, -2)), (0.2, (0, 0, -2)), (0.4, (35, 0, -2)), (0.6, (-5, 0, -2))),
        track("LowerLegL", (0, (10, 0, 0)), (0.2, (20, 0, 0)), (0.4, (30, 0, 0)), (0.6, (90, 0, 0))),
        track("FootL", (0, (10, 0, 0)), (0.4, (-20, 0, 0))),
        track("UpperLegR", (0, (35, 0, 2)), (0.2, (-5, 0, 2)), (0.4, (-40, 0, 2)), (0.6, (0, 0, 2))),
        track("LowerLegR", (0, (30, 0, 0)), (0.2, (90, 0, 0)), (0.4, (10, 0, 0)), (0.6, (20, 0, 0))),
        track("FootR", (0, (-20, 0, 0)), (0.4, (10, 0, 0))),
    ]
    return {"length": 0.8, "loop": True, "bones": bones}


def strike(kind):
    """Three swings, each hurting at its StartAttack and done at its EndAttack."""
    legs = [track("UpperLegL", (0, (-20, 0, -4))), track("LowerLegL", (0, (25, 0, 0))),
            track("UpperLegR", (0, (5, 0, 4))), track("LowerLegR", (0, (15, 0, 0)))]
    if kind == 0:  # a left jab
        arms = [track("UpperArmL", (0, (-45, 0, -14)), (0.35, (-60, 0, -20)), (0.55, (-92, 0, -2)), (0.9, (-45, 0, -14))),
                track("LowerArmL", (0, (-105, 0, 0)), (0.35, (-120, 0, 0)), (0.55, (-8, 0, 0)), (0.9, (-105, 0, 0))),
                track("Chest", (0, (0, 0, 0)), (0.55, (2, 24, 0)), (0.9, (0, 0, 0)))] + guard(0)[2:]
        hit, done = 0.55, 0.8
    elif kind == 1:  # a right hook
        arms = [track("UpperArmR", (0, (-45, 0, 14)), (0.4, (-70, -10, 70)), (0.6, (-85, 0, 20)), (1.0, (-45, 0, 14))),
                track("LowerArmR", (0, (-105, 0, 0)), (0.4, (-60, 0, 0)), (0.6, (-30, 0, 0)), (1.0, (-105, 0, 0))),
                track("Chest", (0, (0, 0, 0)), (0.4, (0, 20, 0)), (0.6, (2, -30, 0)), (1.0, (0, 0, 0)))] + guard(0)[:2]
        hit, done = 0.6, 0.9
    else:  # both fists brought down from overhead
        arms = [track("UpperArmL", (0, (-45, 0, -14)), (0.45, (-170, 0, -10)), (0.7, (-80, 0, -6)), (1.2, (-45, 0, -14))),
                track("LowerArmL", (0, (-105, 0, 0)), (0.45, (-40, 0, 0)), (0.7, (-10, 0, 0)), (1.2, (-105, 0, 0))),
                track("UpperArmR", (0, (-45, 0, 14)), (0.45, (-170, 0, 10)), (0.7, (-80, 0, 6)), (1.2, (-45, 0, 14))),
                track("LowerArmR", (0, (-105, 0, 0)), (0.45, (-40, 0, 0)), (0.7, (-10, 0, 0)), (1.2, (-105, 0, 0))),
                track("Spine", (0, (4, 0, 0)), (0.45, (-12, 0, 0)), (0.7, (24, 0, 0)), (1.2, (4, 0, 0)))]
        hit, done = 0.7, 1.0
    length = {0: 1.1, 1: 1.2, 2: 1.5}[kind]
    return {"length": length, "loop": False, "bones": arms + legs,
            "events": [{"time": hit, "operation": "StartAttack"}, {"time": done, "operation": "EndAttack"}]}


def dying():
    # Falls on its back: the hips tip and drop to the floor, the limbs go slack.
    bones = [
        {"bone": "Hips", "rotations": keys((0, (0, 0, 0)), (0.5, (-40, 0, 0)), (1.0, (-88, 0, 6))),
         "positions": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.5, "position": [0, -0.35, -0.2]},
                       {"time": 1.0, "position": [0, -0.8, -0.45]}]},
        track("Spine", (0, (4, 0, 0)), (1.0, (-6, 0, 0))),
        track("Head", (0, (-6, 0, 0)), (1.0, (-20, 10, 0))),
        track("UpperArmL", (0, (-45, 0, -14)), (1.0, (-10, 0, -70))), track("LowerArmL", (0, (-105, 0, 0)), (1.0, (-15, 0, 0))),
        track("UpperArmR", (0, (-45, 0, 14)), (1.0, (-20, 0, 65))), track("LowerArmR", (0, (-105, 0, 0)), (1.0, (-20, 0, 0))),
        track("UpperLegL", (0, (-12, 0, -4)), (0.6, (-70, 0, -6)), (1.0, (-10, 0, -10))),
        track("LowerLegL", (0, (20, 0, 0)), (0.6, (60, 0, 0)), (1.0, (10, 0, 0))),
        track("UpperLegR", (0, (-12, 0, 4)), (0.6, (-40, 0, 6)), (1.0, (-5, 0, 12))),
        track("LowerLegR", (0, (20, 0, 0)), (0.6, (30, 0, 0)), (1.0, (5, 0, 0))),
    ]
    return {"length": 1.6, "loop": False, "bones": bones,
            "events": [{"time": 0.4, "operation": "AiColliderFalse"}, {"time": 1.6, "operation": "Die"}]}


def brawler_controller():
    def is_(p, v):
        return {"parameter": p, "is": v}

    strikes = ["Strike%d" % i for i in range(3)]
    # A swing starts only at the end of a pass of the guard, so an enemy in reach strikes
    # about once in three seconds, whatever the strike routines it starts every frame.
    to_strike = [{"to": s, "duration": 0.1, "exitTime": 1,
                  "conditions": [is_("attack", True), {"parameter": "AttackIndex", "equals": i}]}
                 for i, s in enumerate(strikes)]
    states = [
        {"name": "Run", "clip": "animation/BrawlerRun.json",
         "transitions": [{"to": "Idle", "duration": 0.15, "conditions": [is_("playerdetected", True)]},
                         {"to": "Idle", "duration": 0.15, "conditions": [is_("attack", True)]}]},
        {"name": "Idle", "clip": "animation/BrawlerIdle.json",
         "transitions": to_strike + [{"to": "Run", "duration": 0.15, "conditions": [is_("playerdetected", False),
                                                                                      is_("attack", False)]}]},
    ] + [{"name": s, "clip": "animation/Brawler%s.json" % s,
          "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.1}]} for s in strikes] + [
        {"name": "dying", "clip": "animation/BrawlerDying.json"}]
    return {"parameters": [{"name": "playerdetected", "type": "bool", "default": False},
                           {"name": "attack", "type": "bool", "default": False},
                           {"name": "AttackIndex", "type": "int", "default": 0}],
            "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Run", "states": states}]}


def enemy_animations():
    write_animation("BrawlerIdle", idle())
    write_animation("BrawlerRun", run())
    for i in range(3):
        write_animation("BrawlerStrike%d" % i, strike(i))
    write_animation("BrawlerDying", dying())
    write_animation("Brawler.controller", brawler_controller())


# ================================================================ the arenas

PLAYER = "player"
UIH = "gameplayUI"


def block(name, pos, size, colour, rotation=None, layer="World", tag=None, children=()):
    return obj(name, [comp("BoxCollider", size=list(size)), comp("Surface", color=colour)], children,
               position=pos, rotation=rotation, layer=layer, tag=tag)


def pillar(name, pos, radius, height, colour):
    return obj(name, [comp("CapsuleCollider", radius=radius, height=height), comp("Surface", color=colour)],
               position=(pos[0], height / 2, pos[1]), layer="World")


def crate(name, pos, size=0.6, colour="#B07A45", destructable=False):
    """A prop the hands can pick up; a "DestructableObj" one kills the enemy it is thrown at."""
    shell = obj("Shell", [comp("BoxCollider", size=[size, size, size]), comp("Surface", color=colour)],
                tag="DestructableObj" if destructable else None)
    return obj(name, [comp("RigidBody", mass=4), comp("ImpactSFX", audioSource=ref("impactSource"),
                                                        clips=[asset(SOUNDS + "impact_%d.json" % i) for i in (1, 2, 3)])],
               [shell], position=pos, tag="CanBeGrabbed")


def pedestal(name, pos, colour, prop_colour):
    """A post that holds a destructable prop up out of the enemies' way, for the player to take."""
    return [block(name, (pos[0], 0.45, pos[1]), (0.9, 0.9, 0.9), colour),
            crate(name + "Barrel", (pos[0], 1.25, pos[1]), 0.55, prop_colour, destructable=True)]


def enemy(i, pos, facing):
    return obj("Enemy%d" % (i + 1), prefab="prefabs/Enemy.json", oid="enemy%d" % i, active=False,
               position=(pos[0], 0.95, pos[1]), rotation=(0, facing, 0),
               overrides={"root/AIController": {"target": ref(PLAYER + "/Hips")},
                          "root/AIHandler": {"player": ref(PLAYER)}})


def sound_manager():
    return play_sound_manager(impacts=True)


# ---------------------------------------------------------------- the in-game screen

RED = "#E5484D"
GREEN = "#30A46C"
BLUE = "#3E63DD"
PURPLE = "#8E4EC6"
ORANGE = "#F76B15"
GREY = "#2B2838E0"


def clicked(name):
    return bind(UIH, "ButtonClicked", name)


def card(name, title, title_colour, children, oid, extra=()):
    """A panel over the arena: the screen dims and the card holds its buttons."""
    return fullscreen(name, image(DIM), *extra, oid=oid, active=False, children=[
        ui(name + "Card", rect((0, 0), (900, 620)), image("#241A3AF2"), children=[
            label(name + "Title", title, 96, title_colour, pos=(0, -110), box=(860, 130), anchor=(0.5, 1)),
        ] + children),
    ])


def in_game_screen(arena_name, hint):
    # Right thumb: the arms, the punch and the jump; left of them the reach and the release.
    w, h, dx, dy = 165, 92, 180, 108
    col = [-40 - i * dx for i in range(4)]
    row = [40 + dy, 40]
    controls = [
        button("LeftHand", "LEFT HAND", clicked("LeftBtnPressed"), (col[1], row[0]), (w, h), (1, 0), BLUE, 26,
               "Q", oid="leftHandButton"),
        button("RightHand", "RIGHT HAND", clicked("RightBtnPressed"), (col[0], row[0]), (w, h), (1, 0), BLUE, 26,
               "E", oid="rightHandButton"),
        button("Punch", "PUNCH", clicked("AttackPressed"), (col[0], row[1]), (w, h), (1, 0), RED, 32, "F"),
        button("Jump", "JUMP", clicked("Jumper"), (col[1], row[1]), (w, h), (1, 0), GREEN, 32, "Space"),
        button("LookUp", "REACH UP", clicked("LookUp"), (col[2], row[0]), (w, h), (1, 0), PURPLE, 26, "R"),
        button("Bend", "BEND", None, (col[2], row[1]), (w, h), (1, 0), PURPLE, 30, "hold C",
               down=clicked("BendPressed"), up=clicked("BendUnpressed")),
        # Letting go is the player's own button: "ThrowBtn" of the screen goes to the start scene.
        button("Release", "LET GO", bind(PLAYER + "/controller", "ReleaseButtonPressed"), (col[3], row[1]), (w, h),
               (1, 0), ORANGE, 30, "X"),
    ]
    hud = [
        ui("Health", rect((40, -40), (560, 110), (0, 1)), image(GREY), children=[
            ui("HealthCaption", rect((20, -8), (200, 40), (0, 1)), text("HEALTH", 30, "#FFB3B3", "MiddleLeft")),
            ui("HealthBar", rect((0, -25), (520, 44), (0.5, 0.5)),
               comp("Slider", "healthSlider", minValue=0, maxValue=100, value=100, interactable=False)),
        ]),
        ui("Kills", rect((0, -40), (420, 110), (0.5, 1)), image(GREY), children=[
            ui("KillsCaption", rect((0, 28), (400, 40)), text("ENEMIES DOWN", 28, "#FFE3A3")),
            ui("Killed", rect((-70, -18), (120, 60)), text("0", 54, GOLD, "MiddleRight", cid="killedText")),
            ui("Slash", rect((0, -18), (40, 60)), text("/", 54, WHITE)),
            ui("Total", rect((70, -18), (120, 60)), text("1", 54, WHITE, "MiddleLeft", cid="totalText")),
        ]),
        label("Arena", arena_name, 40, "#FFFFFFD0", pos=(40, -170), box=(560, 50), anchor=(0, 1), align="MiddleLeft"),
        button("Pause", "II", bind(UIH, "PauseBtn"), (-40, -40), (110, 110), (1, 1), GREY, 44, "P"),
    ]
    pause = card("PausePanel", "PAUSED", WHITE, [
        button("Resume", "RESUME", bind(UIH, "ResumeBtn"), (0, 40), (520, 110), (0.5, 0.5), GREEN, 44),
        button("PauseRestart", "RESTART", clicked("Restart"), (-135, -120), (250, 100), (0.5, 0.5), ORANGE, 36),
        button("PauseHome", "HOME", clicked("HomeBtn"), (135, -120), (250, 100), (0.5, 0.5), BLUE, 36),
    ], "pausePanel")
    win = card("WinPanel", "LEVEL CLEARED!", GOLD, [
        label("WinLine", "The arena is yours.", 44, WHITE, pos=(0, 60), box=(800, 70), shadow=False),
        button("Next", "NEXT", clicked("Next"), (0, -60), (520, 120), (0.5, 0.5), GREEN, 52),
        button("WinHome", "HOME", clicked("HomeBtn"), (0, -210), (300, 90), (0.5, 0.5), BLUE, 34),
    ], "winPanel", extra=[comp("LevelWinAnalytics"), comp("SoundsPlayWin")])
    lose = card("GameOverPanel", "KNOCKED OUT", RED, [
        label("LoseLine", "Get up and go again.", 44, WHITE, pos=(0, 60), box=(800, 70), shadow=False),
        button("Restart", "RESTART", clicked("Restart"), (0, -60), (520, 120), (0.5, 0.5), ORANGE, 52),
        button("LoseHome", "HOME", clicked("HomeBtn"), (0, -210), (300, 90), (0.5, 0.5), BLUE, 34),
    ], "gameOverPanel", extra=[comp("LevelFailAnalytics"), comp("SoundPlayFail")])
    notice = card("NoticePanel", "HOW TO WIN", GOLD, [
        label("NoticeLine", hint, 40, WHITE, pos=(0, 40), box=(820, 200), shadow=False),
        button("NoticeOk", "OK", bind(UIH, "NotifyOkBtn"), (0, -180), (300, 100), (0.5, 0.5), GREEN, 44),
    ], "notifyPanel")
    countdown = fullscreen("Countdown", image("#00000080"), oid="countdownPanel", active=False, children=[
        ui("CountdownText", rect((0, 0), (400, 300)), text("3", 220, GOLD, cid="countdownText")),
    ])
    loading = fullscreen("LoadingPanel", image("#120C22"),
                         comp("HomeLoadingWithAD", loadingBarImage=ref("loadingBar"), gamePause=ref("pausePanel"),
                              gameFail=ref("gameOverPanel"), gameWin=ref("winPanel")),
                         comp("AudioSource", "loadingSpeaker", output=MIXER, outputGroup="Sound"),
                         comp("LoadingBarTicks", barImage=ref("loadingBar"), audioSource=ref("loadingSpeaker"),
                              tickSound=SOUNDS + "loading_tick.json", fullSound=SOUNDS + "loading_done.json"),
                         oid="loadingPanel", active=False, children=[
        label("LoadingTitle", "LOADING", 110, GOLD, pos=(0, 120), box=(900, 150)),
        ui("LoadingBack", rect((0, -60), (900, 50)), image("#FFFFFF30", raycast=False), children=[
            ui("LoadingFill", rect(stretch=True, inset=5), image(GOLD, "Horizontal", False, "loadingBar", 0)),
        ]),
    ])
    handler = comp("GameplayUIHandler", UIH, gameOverPanel=ref("gameOverPanel"), gameWinPanel=ref("winPanel"),
                   healthSlider=ref("healthSlider"), loadingPanel=ref("loadingPanel"),
                   GrabLeft=ref("leftHandButton"), GrabRight=ref("rightHandButton"), images=["", ""],
                   PausePanel=ref("pausePanel"), totalEnemyText=ref("totalText"), killedEnemyText=ref("killedText"),
                   notifyPanel=ref("notifyPanel"), timer=ref("countdownText"), panel=ref("countdownPanel"),
                   loadingScreenNext=ref("loadingPanel"), loadingRestart=ref("loadingPanel"),
                   totalEnemies=ref("totalText"))
    keys_ = [("Q", "LeftBtnPressed"), ("E", "RightBtnPressed"), ("R", "LookUp"), ("F", "AttackPressed")]
    shortcuts = [comp("KeyShortcut", key=k, onKeyDown=[clicked(n)]) for k, n in keys_]
    shortcuts.append(comp("KeyShortcut", key="X", onKeyDown=[bind(PLAYER + "/controller", "ReleaseButtonPressed")]))
    shortcuts.append(comp("KeyShortcut", key="C", onKeyDown=[clicked("BendPressed")],
                          onKeyUp=[clicked("BendUnpressed")]))
    shortcuts.append(comp("KeyShortcut", key="P", onKeyDown=[bind(UIH, "PauseBtn")]))
    return obj("Canvas", [comp("Canvas", referenceResolution=[REF_W, REF_H], matchWidthOrHeight=0.5),
                          comp("RectTransform"), handler] + shortcuts,
               controls + hud + [notice, pause, win, lose, countdown, loading], layer="UI")


# ---------------------------------------------------------------- what both arenas share

LEVELS = [1, 2, 3, 4, 5]  # enemies to beat in level records 0 to 4
# A thrown enemy is light in the hands and can fly some hundreds of metres: the ground that
# catches what leaves an arena, and the fall zone over it, reach this far every way.
CATCH = 3000


def detectors(count, bounds):
    """One volume over the whole arena per enemy: the player standing anywhere in it (from
    the start on) wakes that enemy, so no arena sits idle whatever the start wave is. On the
    PlayerSensor layer, which meets only the player's layers: on Default each volume held
    every enemy's every limb, every step, for nothing."""
    (x0, z0), (x1, z1) = bounds
    return obj("Detectors", children=[
        obj("Detector%d" % (i + 1), [comp("BoxCollider", size=[x1 - x0, 12, z1 - z0], isTrigger=True),
                                     comp("playerdetector", enemy=ref("enemy%d" % i))],
            position=((x0 + x1) / 2, 5, (z0 + z1) / 2), layer="PlayerSensor") for i in range(count)])


def arena_scene(name, title, hint, start, geometry, enemy_spots, fall_zones, bounds):
    pool = [enemy(i, p, f) for i, (p, f) in enumerate(enemy_spots)]
    assert len(pool) >= max(LEVELS)
    level_records = [{"LevelName": "Level %d" % (i + 1), "playerStartingPos": ref("start"), "maxEnemies": n}
                     for i, n in enumerate(LEVELS)]
    objects = [
        obj("GameController", [comp("GameController", Player=ref(PLAYER), Enemies=ref("enemies"))]),
        # Before the screen: the screen's first frame reads the level the handler registered.
        obj("LevelHandler", [comp("LevelHandler", player=ref(PLAYER), levels=level_records,
                                  Enemies=[ref("enemy%d" % i) for i in range(len(pool))]),
                             comp("LevelManager", Level=[{"levelName": ref("arenaFloor"),
                                                          "levelBoundries": ref("fallZones")}])]),
        in_game_screen(title, hint),
        sound_manager(),
        obj("Music", [comp("GameMusic", track="audio/music/arena.json", audioMixer=MIXER)]),
        obj("Main Camera", [comp("Camera"), comp("CameraController", player=ref(PLAYER + "/Hips"),
                                                 positionOffset=[0, 1, 0], distance=5.5)],
            oid="camera", tag="MainCamera", position=(start[0], 2.5, start[1] - 5)),
        obj("PlayerStart", oid="start", position=(start[0], 0, start[1]), rotation=(0, start[2], 0)),
        obj("Player", prefab="prefabs/Humanoid.json", oid=PLAYER, position=(start[0], 0, start[1]),
            overrides={"root/PlayerController": {"mainCamera": ref("camera")}}),
        obj("Navigation", [comp("NavMeshSurface", agentRadius=0.3, agentHeight=1.8, agentClimb=0.3, agentSlope=40,
                                cellSize=0.1, cellHeight=0.02, ignoreLayers=["TransparentFX", "Scenery"])]),
        obj("Arena", children=geometry, oid="arenaFloor"),
        obj("Enemies", children=pool, oid="enemies"),
        obj("FallZones", children=fall_zones, oid="fallZones"),
        detectors(len(pool), bounds),
        obj("ObjectReturn", oid="objectReturn", position=(start[0], 1.5, start[1] + 3)),
        obj("Lost", [comp("BoxCollider", size=[400, 4, 400], isTrigger=True),
                     comp("ObjectOutOfBound", objResetPoint=ref("objectReturn"), rightHandController=ref(PLAYER + "/handR"),
                          leftHandController=ref(PLAYER + "/handL"))], position=(0, -14, 0)),
    ]
    write_scene(name, objects)


def fall_zone(name, pos, size):
    return obj(name, [comp("BoxCollider", size=list(size), isTrigger=True), comp("FallZoneTrigger")], position=pos)


def backdrop(colour_a, colour_b):
    """Far hills round the arena: scenery only. Their layer touches nothing, so a thrown enemy
    flies through them into the fall zone instead of coming to rest on a hilltop out of reach."""
    hills = []
    for i in range(12):
        import math
        a = i * math.tau / 12
        r = 70 + (i % 3) * 12
        h = 8 + (i * 7) % 11
        hills.append(block("Hill%d" % i, (math.cos(a) * r, h / 2 - 20, math.sin(a) * r), (26, h + 20, 26),
                           colour_a if i % 2 else colour_b, rotation=(0, i * 31, 0), layer="Scenery"))
    return hills


# ---------------------------------------------------------------- Gameplay1: the yard

def gameplay1():
    sand, stone, wood = "#E2C792", "#9C8F80", "#8A5A35"
    geometry = [
        block("Floor", (0, -1, 0), (24, 2, 24), sand),
        # A low wall between the start and the first enemy, and a longer one across the middle.
        block("FrontWall", (0, 0.65, -4.5), (6, 1.3, 0.6), stone),
        block("MidWall", (4, 0.65, 3), (9, 1.3, 0.6), stone),
        block("SideWall", (-6.5, 0.65, 5.5), (0.6, 1.3, 7), stone),
        pillar("PillarA", (-7, -7), 0.6, 3, stone), pillar("PillarB", (7, -7), 0.6, 3, stone),
        pillar("PillarC", (-7, 9), 0.6, 3, stone), pillar("PillarD", (8, 9), 0.6, 3, stone),
        block("CrateStack", (6.5, 0.6, -1.5), (1.6, 1.2, 1.6), wood, rotation=(0, 20, 0)),
        block("CrateTop", (6.5, 1.5, -1.5), (1, 0.6, 1), wood, rotation=(0, 45, 0)),
        crate("CrateA", (-2.5, 0.35, -6.5)), crate("CrateB", (3, 0.35, -7)), crate("CrateC", (-3, 0.35, 8)),
    ]
    geometry += pedestal("PostA", (-4.5, -8.5), stone, "#D1492E")
    geometry += pedestal("PostB", (4.5, -9), stone, "#D1492E")
    geometry += pedestal("PostC", (9.5, 4.5), stone, "#D1492E")
    # The valley floor far below: whatever goes over the edge, however far it is thrown, comes
    # to rest on it inside the drop, so a thrown enemy is counted once and stays down.
    geometry.append(block("Valley", (0, -12, 0), (CATCH, 4, CATCH), "#4F6B45", layer="TransparentFX"))
    geometry += backdrop("#7FA36B", "#5E8A55")
    enemies = [((0.5, -1.5), 180), ((-3, 9.5), 180), ((7, 6), 220), ((-9, 1), 90), ((2, 9), 160), ((9, -4), 270)]
    fall = [fall_zone("Drop", (0, -6.6, 0), (CATCH, 8.8, CATCH))]
    arena_scene("Gameplay1", "THE YARD", "Knock the enemies down with punches, or throw them off the edge. "
                "A red barrel thrown at one ends it.", (0, -8, 0), geometry, enemies, fall, ((-12, -12), (12, 12)))


# ---------------------------------------------------------------- Gameplay2: the docks

def gameplay2():
    boards, steel, rust, sea = "#B9A48A", "#5F7482", "#B5562C", "#2F6F8F"
    geometry = [
        # Two piers and two narrow bridges across the water between them.
        block("PierSouth", (0, -0.5, -9), (22, 1, 10), boards),
        block("PierNorth", (0, -0.5, 9), (22, 1, 10), boards),
        block("BridgeWest", (-6, -0.5, 0), (2.4, 1, 8.2), boards),
        block("BridgeEast", (6, -0.5, 0), (2.4, 1, 8.2), boards),
        # The sea reaches as far as a thrown enemy can fly, and is deep enough that a fast fall
        # cannot pass through it: whatever goes in is held inside the fall zone.
        block("Water", (0, -5.1, 0), (CATCH, 4, CATCH), sea, layer="TransparentFX"),
        block("Container", (-2.5, 0.7, -7), (2.6, 1.4, 1.2), rust, rotation=(0, 15, 0)),
        block("ContainerNorth", (2, 0.7, 9), (5, 1.4, 1.6), steel),
        block("Crane", (-8.5, 1.5, 10.5), (1.2, 3, 1.2), rust),
        pillar("BollardA", (3, -5), 0.3, 0.9, steel), pillar("BollardB", (-3, 5), 0.3, 0.9, steel),
        pillar("BollardC", (8.5, -12), 0.3, 0.9, steel), pillar("BollardD", (-9, -12.5), 0.3, 0.9, steel),
        pillar("Barrel1", (6, 11), 0.45, 1.1, rust), pillar("Barrel2", (7, 12), 0.45, 1.1, rust),
        crate("CrateA", (2.5, 0.35, -10)), crate("CrateB", (-6, 0.35, -11)), crate("CrateC", (-4, 0.35, 11)),
    ]
    geometry += pedestal("PostA", (5, -12.5), steel, "#E0B023")
    geometry += pedestal("PostB", (-9.5, -7), steel, "#E0B023")
    geometry += pedestal("PostC", (9.5, 6), steel, "#E0B023")
    geometry += backdrop("#6B7F8F", "#8A9AA6")
    enemies = [((-4.5, -4.8), 160), ((6, 1), 180), ((-6, 7), 180), ((4, 12), 200), ((-1, 12.5), 180),
               ((9, 9), 230)]
    fall = [fall_zone("Water", (0, -4.3, 0), (CATCH, 5.4, CATCH))]
    arena_scene("Gameplay2", "THE DOCKS", "The water between the piers takes anyone who falls in: "
                "throw the enemies there, or punch them down.", (0, -10.5, 0), geometry, enemies, fall,
                ((-11, -14), (11, 14)))


def main():
    enemy_animations()
    enemy_prefab()
    gameplay1()
    gameplay2()


if __name__ == "__main__":
    main()
