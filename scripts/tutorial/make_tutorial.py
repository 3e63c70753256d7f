#!/usr/bin/env python3
"""Writes the tutorial: the scene "Tutorial" (a training yard with the mode-1 player, the
arena's in-game screen, eight steps, a practice dummy and the way back to the menu), the
dummy's animator, and the tutorial's pictures.

    python3 scripts/tutorial/make_tutorial.py

Edit here, run it, and commit the scripts with the files they write. The in-game screen,
the enemy and the sound manager come from scripts/arena/make_arena.py, the loading screen
and the canvas from scripts/scenes."""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "scenes"))
sys.path.insert(0, os.path.join(HERE, "..", "arena"))
import make_arena as arena  # noqa: E402
import tutorial_pictures  # noqa: E402
from scene_kit import (ASSETS, DIM, GOLD, WHITE, Buttons, asset, bind, comp, fullscreen, image, label, obj, ref,  # noqa: E402
                       rect, text, ui, write_scene)
from screens import canvas, home_loading_screen  # noqa: E402

HANDLER = "tutorialHandler"
PLAYER = "player"
CLICK = "audio/sounds/click.json"
HOVER = "audio/sounds/button_hover.json"

# The yard is laid out along the diagonal the camera faces from step 2 on (yaw 45): the
# course object is turned that way, so its own +Z is "ahead".
AHEAD = 45
START_YAW = 225  # the view at the start faces away, so step 1 has something to turn to
HIPS = 0.95      # the humanoid's hip height

# The steps, in the order the player's reports arrive: what each teaches, the instruction
# with the desktop keys beside the on-screen control, and the control its pointer marks
# (a button of the in-game screen, or "stick" / "drag" for the two that have none).
STEPS = [
    ("Move", "Move with WASD or the stick", "stick"),
    ("Camera", "Turn the camera: drag the screen with the mouse or a finger\nuntil you face the flag", "drag"),
    ("Jump", "Jump with Space or the JUMP button", "Jump"),
    ("Bend", "Bend down: hold C or the BEND button", "Bend"),
    ("Left hand", "A training dummy! Switch your left arm on:\nQ or LEFT HAND", "LeftHand"),
    ("Right hand", "Now your right arm: E or RIGHT HAND", "RightHand"),
    ("Look up", "Reach up high: R or REACH UP", "LookUp"),
    ("Punch", "Knock the dummy down: press F or PUNCH,\nthen hit it with a hand that is switched on", "Punch"),
]
# The handler's fixed step numbers: step 1 lets the camera be dragged, steps 4 and 7 bring
# the dummy in (and the last step's report is its knock-down).
assert len(STEPS) == 8 and STEPS[1][2] == "drag" and STEPS[4][0] == "Left hand" and STEPS[7][0] == "Punch"

B = Buttons(sounds_source="uiSource", hover_clip=HOVER, pop_clip=CLICK)


# ---------------------------------------------------------------- the dummy

def dummy_controller():
    """The arena brawler's animator, starting in its guard: sight never sets the practice
    dummy on the player, so it would otherwise run on the spot until a hand lets go of it."""
    doc = arena.brawler_controller()
    layer = doc["layers"][0]
    layer["defaultState"] = "Idle"
    for state in layer["states"]:
        if state["name"] == "Idle":
            state["transitions"] = [t for t in state["transitions"] if t["to"] != "Run"]
    return doc


def dummy():
    return obj("Dummy", prefab="prefabs/Enemy.json", oid="dummy", active=False, position=(0, -20, 0),
               overrides={
                   "root/Animator": {"controller": asset("animation/PracticeDummy.controller.json")},
                   "root/AIController": {"target": ref(PLAYER + "/Hips"), "isTutorial": True},
                   "root/AIHandler": {"player": ref(PLAYER)},
                   "root/healthmanager": {"isTutorial": True},
                   "root/Wanderingenemy": {"wanderRadius": 0},
               })


# ---------------------------------------------------------------- the yard

def block(name, pos, size, colour, layer="World", tag=None):
    return obj(name, [comp("BoxCollider", size=list(size)), comp("Surface", color=colour)], position=pos,
               layer=layer, tag=tag)


def yard():
    """Positions are in the course's own space: +Z ahead, the start at the origin."""
    grass, edge, wood, post = "#8CC56B", "#5F8F4A", "#B07A45", "#E7E1D4"
    fence = []
    for side in (-1, 1):
        fence.append(block("Fence%s" % ("L" if side < 0 else "R"), (side * 7.7, 0.9, 5), (0.4, 1.8, 26), edge))
    fence.append(block("FenceBack", (0, 0.9, -7.8), (15.8, 1.8, 0.4), edge))
    fence.append(block("FenceFront", (0, 0.9, 17.8), (15.8, 1.8, 0.4), edge))
    flag = obj("Flag", [comp("CapsuleCollider", radius=0.08, height=4), comp("Surface", color=post)],
               [obj("Cloth", [comp("BoxCollider", size=[1.4, 0.8, 0.05]), comp("Surface", color="#E5484D")],
                    position=(0.72, 1.55, 0))], position=(0, 2, 15), layer="World")
    crate = obj("Crate", [comp("RigidBody", mass=1),
                          comp("ImpactSFX", audioSource=ref("impactSource"),
                               clips=[asset("audio/sounds/impact_%d.json" % i) for i in (1, 2, 3)])],
                [obj("Shell", [comp("BoxCollider", size=[0.5, 0.5, 0.5]), comp("Surface", color=wood)])],
                oid="crate", position=(-1.5, 0.25, 7), tag="CanBeGrabbed")
    mark = obj("DummyMark", oid="dummyMark", position=(1.4, HIPS, 10), rotation=(0, 180, 0))
    return obj("Yard", children=[
        block("Floor", (0, -0.5, 5), (16, 1, 26), grass),
        *fence,
        flag,
        crate,
        mark,
        obj("ResetPoint", oid="reset", position=(0, 1.5, 0)),
        obj("ObjectReset", oid="objectReset", position=(0, 1, 3)),
    ], rotation=(0, AHEAD, 0), oid="yard")


def backdrop():
    hills = []
    for i in range(10):
        a = i * math.tau / 10
        r = 55 + (i % 3) * 10
        h = 7 + (i * 5) % 9
        hills.append(block("Hill%d" % i, (math.cos(a) * r, h / 2 - 12, math.sin(a) * r), (22, h + 12, 22),
                           "#6F9F63" if i % 2 else "#5A8A55", layer="TransparentFX"))
    return obj("Backdrop", children=hills)


def camera_rig():
    """A pivot at the player's hips that follows them and holds the view's pitch and yaw;
    the camera sits behind it, looking a little down. The drag is off until step 1."""
    return obj("CameraRig", [
        comp("CameraFollow", target=ref(PLAYER + "/Hips"), speed=0.5),
        comp("PitchYaw", "pitchYaw", yaw=START_YAW, yawSensitivity=2.5, pitchSensitivity=1.5, pitchMin=-20,
             pitchMax=35, damping=8),
        comp("DragUpdate", "cameraDrag", enabled=False, target=ref("pitchYaw")),
    ], [
        obj("Main Camera", [comp("Camera")], oid="camera", tag="MainCamera", position=(0, 1.2, -4.8),
            rotation=(7, 0, 0)),
    ], position=(0, HIPS, 0))


def out_of_bounds():
    return obj("OutOfBounds", [
        comp("BoxCollider", size=[300, 4, 300], isTrigger=True),
        comp("PlayerOutOfBounds", playerController=ref(PLAYER + "/controller"), ragdollPlayer=ref(PLAYER + "/body"),
             ragdollRoot=ref(PLAYER + "/Hips"), rightHandController=ref(PLAYER + "/handR"),
             leftHandController=ref(PLAYER + "/handL"), resetPoint=ref("reset")),
        comp("ObjectOutOfBound", objResetPoint=ref("objectReset"), rightHandController=ref(PLAYER + "/handR"),
             leftHandController=ref(PLAYER + "/handL")),
    ], position=(0, -12, 0))


# ---------------------------------------------------------------- the screens

def find(node, name):
    """The object called `name` under `node`; the in-game screen must have every control."""
    found = _find(node, name)
    if found is None:
        raise SystemExit("the in-game screen has no object %s" % name)
    return found


def _find(node, name):
    if node.get("name") == name:
        return node
    for child in node.get("children", []):
        found = _find(child, name)
        if found:
            return found
    return None


def playing_screen():
    """The arena's in-game screen, each step's control lit by a ring, and the game-over
    panel counted as the tutorial's failure."""
    screen = arena.in_game_screen("TRAINING YARD", "Follow the steps at the top of the screen.")
    for i, (_, _, control) in enumerate(STEPS):
        if control in ("stick", "drag"):
            continue
        button = find(screen, control)
        button.setdefault("children", []).append(
            ui("Step%dRing" % i, rect(stretch=True, inset=-16), image("tutorial_ring", raycast=False),
               oid="ring%d" % i, active=False))
    find(screen, "GameOverPanel")["components"].append(comp("TutorialFailAnalytics"))
    # The practice dummy is no kill the counter keeps: the tutorial leaves the counter out.
    find(screen, "Kills")["active"] = False
    return screen


def step_pieces(i, control, screen):
    """What step i shows on the tutorial's own canvas, the ids it switches on (its card
    first) and the id of its pointer. A button's ring is in the in-game screen already."""
    shown, pointer = ["card%d" % i], "pointer%d" % i
    if control == "stick":
        # The desktop draws the stick in the lower left corner; its ring and arrow go there.
        return [
            ui("Step%dStickRing" % i, rect((190, 190), (330, 330), (0, 0)), image("tutorial_ring_round", raycast=False),
               oid="ring%d" % i, active=False),
            ui("Step%dPointer" % i, rect((190, 450), (110, 138), (0, 0)), image("tutorial_arrow", raycast=False),
               oid=pointer, active=False),
        ], shown + ["ring%d" % i, pointer], pointer
    if control == "drag":
        # Beside the player, on the open left half of the view.
        return [ui("Step%dPointer" % i, rect((-560, -20), (420, 210)), image("tutorial_drag", raycast=False),
                   oid=pointer, active=False)], shown + [pointer], pointer
    # The in-game screen's buttons sit in two rows in the lower right corner. Above the
    # upper row an arrow points down at the button; a button of the lower row has another
    # above it and the screen's edge below, so there its ring is the pointer.
    rt = find(screen, control)["components"][0]["fields"]
    (x, y), (w, h) = rt["anchoredPosition"], rt["sizeDelta"]
    assert rt["anchorMin"] == [1, 0] and rt["pivot"] == [1, 0], control
    if y == min(button_rows(screen)):
        return [], shown + ["ring%d" % i], "ring%d" % i
    return [ui("Step%dPointer" % i, rect((x - w / 2, y + h + 70), (84, 105), (1, 0)),
               image("tutorial_arrow", raycast=False), oid=pointer, active=False)], \
        shown + ["ring%d" % i, pointer], pointer


def button_rows(screen):
    """The heights of the rows of the in-game screen's control buttons."""
    rows = set()
    for _, _, control in STEPS:
        if control not in ("stick", "drag"):
            rows.add(find(screen, control)["components"][0]["fields"]["anchoredPosition"][1])
    return rows


def step_card(i, title, instruction):
    # Under the health bar and the scene's name, over the yard.
    return ui("Step%dCard" % i, rect((0, -236), (1300, 170), (0.5, 1), pivot=(0.5, 1)), image("panel"), oid="card%d" % i,
              active=False, children=[
                  ui("Step%dNumber" % i, rect((0, -34), (900, 50), (0.5, 1)),
                     text("STEP %d OF %d  -  %s" % (i + 1, len(STEPS), title.upper()), 34, GOLD)),
                  ui("Step%dText" % i, rect((0, -20), (1220, 110)), text(instruction, 42, WHITE)),
              ])


def start_panel():
    panel = fullscreen("StartPanel", image(color=DIM), oid="startPanel", children=[
        ui("StartCard", rect((0, 0), (1200, 700)), image("panel"), children=[
            label("StartTitle", "TRAINING YARD", 100, GOLD, pos=(0, -110), box=(1100, 140), anchor=(0.5, 1)),
            ui("StartText", rect((0, 40), (1050, 220)),
               text("Eight short steps teach you to move, turn the camera,\njump, bend, use both arms and punch."
                    "\nDo what each step asks at the top of the screen.", 40, WHITE)),
            B.make("StartButton", "button_green", bind(HANDLER, "TutorialStart"), pos=(0, -220), size=(480, 140),
                   caption="START", caption_size=60, icon="icon_play", icon_size=80, hint="Enter",
                   oid="StartButton"),
        ]),
    ])
    panel["components"].append(comp("KeyShortcut", key="Return", onKeyDown=[bind(HANDLER, "TutorialStart")]))
    return panel


def end_panel():
    panel = fullscreen("EndPanel", image(color=DIM), oid="endPanel", active=False, children=[
        ui("EndCard", rect((0, 0), (1100, 640)), image("panel"), children=[
            ui("EndBadge", rect((0, 170), (200, 200)), image("round_orange", raycast=False), children=[
                ui("EndIcon", rect((0, 6), (120, 120)), image("icon_trophy", raycast=False))]),
            label("EndTitle", "WELL DONE!", 96, GOLD, pos=(0, 10), box=(1000, 130)),
            ui("EndText", rect((0, -90), (1000, 80)), text("You are ready for the arena and the course.", 40, WHITE)),
            B.make("ContinueButton", "button_green", bind(HANDLER, "TutorialEnd"), pos=(0, -210), size=(480, 140),
                   caption="CONTINUE", caption_size=56, icon="icon_check", icon_size=80, hint="Enter",
                   oid="ContinueButton"),
        ]),
    ])
    panel["components"] += [comp("TutorialWinAnalytics"),
                            comp("KeyShortcut", key="Return", onKeyDown=[bind(HANDLER, "TutorialEnd")])]
    return panel


def tutorial_screen(screen):
    cards, pointers = [], []
    for i, (title, instruction, control) in enumerate(STEPS):
        cards.append(step_card(i, title, instruction))
        pointers += step_pieces(i, control, screen)[0]
    # The desktop's Space jumps through the input axis, which the tutorial does not hear:
    # here it also presses the JUMP button, as the step asks.
    jump_key = comp("KeyShortcut", key="Space", onKeyDown=[bind(arena.UIH, "ButtonClicked", "Jumper")])
    fade = fullscreen("Fade", image(color=WHITE, raycast=False), comp("FadeOut", duration=0.6, startAlpha=0.7),
                      oid="fade", active=False)
    loader = home_loading_screen(tip="Back to the menu: pick a mode and play.")
    overlay = canvas("TutorialCanvas", cards + pointers + [fade, start_panel(), end_panel(), loader], sort=1)
    overlay["components"].append(jump_key)
    return overlay


def tutorial_handler(screen):
    steps = []
    for i, (title, _, control) in enumerate(STEPS):
        _, shown, pointer = step_pieces(i, control, screen)
        steps.append({"tutorialName": title, "tutorialEnableObj": [ref(o) for o in shown],
                      "tutorialPointer": ref(pointer)})
    return obj("Tutorial", [
        comp("TutorialHandler", HANDLER, tutorial=steps, fadeImage=ref("fade"), ref_LeanMultiUpdate=ref("cameraDrag"),
             ref_LeanPitchYaw=ref("pitchYaw"), enemy=ref("dummy"), enemyPos=ref("dummyMark"),
             startPanel=ref("startPanel"), endPanel=ref("endPanel"), loadingPanel=ref("HomeLoadingScreen")),
    ], oid="tutorial", active=False)


def tutorial_scene():
    screen = playing_screen()
    objects = [
        obj("GameController", [comp("GameController", Player=ref(PLAYER), Enemies=ref("enemies"))]),
        tutorial_handler(screen),
        obj("TutorialStart", [comp("TutorialStart", tutorialHandler=ref("tutorial"))]),
        screen,
        tutorial_screen(screen),
        arena.sound_manager(),
        obj("Music", [comp("GameMusic", track=asset("audio/music/tutorial.json"), audioMixer=arena.MIXER)]),
        camera_rig(),
        obj("Player", prefab="prefabs/Humanoid.json", oid=PLAYER, position=(0, 0, 0), rotation=(0, AHEAD, 0),
            overrides={"root/PlayerController": {"mainCamera": ref("camera"), "grabObjForTut": ref("crate")}}),
        obj("Navigation", [comp("NavMeshSurface", agentRadius=0.3, agentHeight=1.8, agentClimb=0.3, agentSlope=40,
                                cellSize=0.1, cellHeight=0.02, ignoreLayers=["TransparentFX"])]),
        yard(),
        backdrop(),
        obj("Enemies", children=[dummy()], oid="enemies"),
        out_of_bounds(),
    ]
    write_scene("Tutorial", objects)


def write_controller(name, doc):
    # RR_SCENES_OUT (the up-to-date test): written there instead, pictures left alone.
    folder = os.environ.get("RR_SCENES_OUT") or os.path.join(ASSETS, "animation")
    path = os.path.join(folder, name + ".json")
    with open(path, "w") as out:
        json.dump(doc, out, indent=1)
        out.write("\n")
    print(path)


def main():
    if not os.environ.get("RR_SCENES_OUT"):
        tutorial_pictures.main()
    write_controller("PracticeDummy.controller", dummy_controller())
    tutorial_scene()


if __name__ == "__main__":
    main()
