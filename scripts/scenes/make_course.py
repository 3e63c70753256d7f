#!/usr/bin/env python3
"""Writes the level course: the mode-2 player prefab, the course's props, the six level
objects under assets/levels (loaded as "levels/0" to "levels/5") and the scene "Game".

    python3 scripts/scenes/make_course.py

Edit here or in course_parts.py, run it, and commit the scripts with the JSON they write.
Each level runs along +z from its start point at the origin; the Game scene holds one start
point per level."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_kit import (DIM, WHITE, Buttons, asset, bind, check_ids, comp, fullscreen, image, label, obj,  # noqa: E402
                       rect, ref, text, ui, write_asset, write_prefab, write_scene)
from screens import canvas, home_loading_screen, play_sound_manager  # noqa: E402
import course_parts as cp  # noqa: E402
from course_parts import HIP_HEIGHT, box, pad  # noqa: E402

LEVELS = 6


def level(number, pieces, finish_z, length, manager_extra=None, top=0.0):
    """A level object: its pieces, the finish at `finish_z`, the drop under it all."""
    prefix = "L%d" % number
    end, manager = cp.finish(prefix, finish_z, top=top)
    manager.update(manager_extra or {})
    manager.setdefault("Enemies", [])
    children = pieces + end + cp.bottom_area(prefix + "Bottom", length / 2 - 5, length + 30)
    return obj("Level%d" % number, [comp("LevelManagerMode2", **manager)], children)


# ---------------------------------------------------------------- the six levels
# Colours per level: (path, accent).
PALETTE = [("#7DBE7A", "#3FD2FF"), ("#A9B9A5", "#FF6B6B"), ("#8D99D6", "#FFD23F"),
           ("#6FB7B4", "#FF9F1C"), ("#7FA7C9", "#7CFF6B"), ("#A98BC2", "#3FD2FF")]


def ridge(z, top, color="#9FB3C8"):
    """A wide ridge of peaks to slalom through: each one fails the level at a touch."""
    return [
        pad("Ridge", 0, z, 9, 12, color, top=top),
        cp.mountain("PeakL1", -2.3, z - 3.5, 4.5, 1.2, top=top),
        cp.mountain("PeakR1", 2.3, z + 0.5, 5.5, 1.2, top=top),
        cp.mountain("PeakL2", -2.3, z + 4.5, 4, 1.1, top=top),
    ]


def level0():
    """First steps: walk, hop up and over two gaps, ride the ferry over the wide one."""
    path, accent = PALETTE[0]
    pieces = [
        pad("Start", 0, 4, 6, 12, path),
        pad("Step", 0, 15, 5, 6, path, top=0.6),
        pad("Island", 0, 25, 6, 8, path, top=0.6),
        cp.checkpoint("Check1", 0, 24, top=0.6),
        cp.mover("Ferry", [(0, 0.35, 31.05), (0, 0.35, 50.95)], (4, 0.5, 4), accent, speed=2.5, wait=2),
        pad("Landing", 0, 57, 6, 8, path, top=0.6),
    ]
    return level(0, pieces, 62, 76, top=0.6)


def level1():
    """Moving floors: a ferry over the gorge, a crate to break on the way, and a lift up to
    the high plateau."""
    path, accent = PALETTE[1]
    pieces = [
        pad("Start", 0, 4, 6, 12, path),
        cp.pedestal("CrateStand", 1.6, 8),
        cp.crate("Crate", (1.6, 1.35, 8), item="prefabs/Gem.json"),
        cp.mover("Ferry", [(0, -0.25, 12.05), (0, -0.25, 33.95)], (4, 0.5, 4), accent, speed=3, wait=2),
        pad("Shore", 0, 40, 6, 8, path),
        cp.checkpoint("Check1", 0, 39),
        # The plateau's face: the lift is the way up.
        box("Cliff", (0, 2, 48), (8, 4, 2), "#D9A679"),
        cp.mover("Lift", [(0, -0.25, 45.5), (0, 3.75, 45.5)], (3, 0.5, 3), accent, speed=1.5, wait=2.5),
        pad("Plateau", 0, 56, 6, 16, path, top=4),
        cp.checkpoint("Check2", 0, 52, top=4),
    ]
    return level(1, pieces, 64, 80, top=4)


def level2():
    """Three blocks: each plate takes only the block of its colour; with all three in place
    the gate slides up, and it closes again if one is taken off."""
    path, accent = PALETTE[2]
    colors = ("#E63946", "#2A9D8F", "#F4A261")
    pieces = [
        pad("Start", 0, 4, 6, 12, path),
        pad("Yard", 0, 18, 10, 16, path),
        # Curbs keep the blocks in the yard.
        box("CurbL", (-4.85, 0.15, 18), (0.3, 0.3, 16), "#5B5F97"),
        box("CurbR", (4.85, 0.15, 18), (0.3, 0.3, 16), "#5B5F97"),
        cp.checkpoint("Check1", 0, 12),
        pad("Beyond", 0, 32, 6, 12, path),
    ] + cp.three_block_door("", 27, 6, colors, plate_z=23, block_z=16)
    return level(2, pieces, 40, 56)


def level3():
    """The crane: ride its container up the cliff (press the red button with a hand while
    holding a mouse button), then keep clear of the peaks on the narrow ridge."""
    path, accent = PALETTE[3]
    pieces = [
        pad("Start", 0, 4, 6, 12, path),
        pad("Quay", 0, 14, 8, 8, path),
        cp.checkpoint("Check1", 0, 12),
        box("Cliff", (0, 2, 20), (10, 4, 2), "#7FB7BE"),
    ] + cp.crane("", 0, 17.5, button_at=(0, 1.25, 18.85), reverse_at=(-2.6, 1.4, 13)) + [
        pad("Ledge", 0, 26, 6, 10, path, top=4),
        cp.checkpoint("Check2", 0, 24, top=4),
        cp.warning_zone("Warning", 28, 6, top=4),
    ] + ridge(38, top=4)
    return level(3, pieces, 46, 60, manager_extra={"warningTriger": ref("Warning")}, top=4)


def level4():
    """Ball and hoop, then a brawler: break the crate with the right hand, carry the ball it
    drops to the hoop and the red gate slides aside; lead the enemy into the ram's way (it
    waits outside its lane), and keep clear of the peaks on the run to the finish."""
    path, accent = PALETTE[4]
    # A wanderer would stray into the ram's lane and be beaten, often within seconds of the
    # start, long before the gate opens: this one stands where it is until the player comes.
    yard, enemies = cp.brawl_yard("", 31, [(0, 3)], wander=(0.3, 600))
    pieces = [
        cp.navigation("Navigation"),
        pad("Start", 0, 4, 6, 12, path),
        pad("Court", 0, 17.5, 9, 15, path),
        cp.checkpoint("Check1", 0, 11),
        cp.tray("CrateStand", -2.5, 15),
        cp.crate("Crate", (-2.5, 1.35, 15), item="prefabs/Ball.json"),
        box("WallL", (-5.4, 2, 24), (5, 4, 0.6), "#B56576"),
        box("WallR", (5.4, 2, 24), (5, 4, 0.6), "#B56576"),
        # Curbs keep the ball on the court.
        box("CurbL", (-4.35, 0.15, 17), (0.3, 0.3, 14), "#B56576"),
        box("CurbR", (4.35, 0.15, 17), (0.3, 0.3, 14), "#B56576"),
        cp.checkpoint("Check2", 0, 27),
        pad("Run", 0, 48, 5, 22, path),
        cp.checkpoint("Check3", 0, 39),
        cp.mountain("Peak1", -2.2, 45, 3, 0.9),
        cp.mountain("Peak2", 2.2, 49, 3, 0.9),
        cp.mountain("Peak3", -1.8, 54, 2.6, 0.8),
    ] + cp.dunk_gate("", 24.6, 5.8, hoop_at=(2.8, 1.1, 20)) + yard
    return level(4, pieces, 60, 76, manager_extra={"Enemies": enemies})


def level5():
    """Everything at once: the ferry, the three blocks, two brawlers to lead into the ram's
    way (both wait outside its lane), the crane and the ridge of peaks."""
    path, accent = PALETTE[5]
    colors = ("#E63946", "#2A9D8F", "#F4A261")
    # Two wanderers would sooner or later stray into the ram's lane and be beaten with the
    # player still on the ferry: these stand where they are until the player comes.
    yard, enemies = cp.brawl_yard("", 58, [(-2.5, 3), (2.5, 4)], wander=(0.3, 600))
    pieces = [
        cp.navigation("Navigation"),
        pad("Start", 0, 4, 6, 12, path),
        cp.mover("Ferry", [(0, -0.25, 12.05), (0, -0.25, 31.95)], (4, 0.5, 4), accent, speed=3, wait=2),
        pad("Square", 0, 43, 10, 18, path),
        box("CurbL", (-4.85, 0.15, 43), (0.3, 0.3, 16), "#5B5F97"),
        box("CurbR", (4.85, 0.15, 43), (0.3, 0.3, 16), "#5B5F97"),
        cp.checkpoint("Check1", 0, 37),
        cp.checkpoint("Check2", 0, 54),
        pad("Quay", 0, 69, 8, 10, path),
        cp.checkpoint("Check3", 0, 66),
        box("Cliff", (0, 2, 75), (10, 4, 2), "#9D8DF1"),
    ] + yard + cp.three_block_door("", 51, 6, colors, plate_z=47, block_z=40) + cp.crane(
        "", 0, 72.5, button_at=(0, 1.25, 73.85), reverse_at=(-2.6, 1.4, 68)) + [
        pad("Ledge", 0, 81, 6, 10, path, top=4),
        cp.checkpoint("Check4", 0, 79, top=4),
        cp.warning_zone("Warning", 83, 6, top=4),
    ] + ridge(93, top=4)
    return level(5, pieces, 100, 114, manager_extra={"warningTriger": ref("Warning"), "Enemies": enemies}, top=4)


LEVEL_BUILDERS = [level0, level1, level2, level3, level4, level5]


# ---------------------------------------------------------------- the scene

# Start point of each level (the body's root), facing along +z.
STARTS = [(0, HIP_HEIGHT, 1)] * LEVELS
MIXER = "audio/GameMixer.json"
SOUNDS = "audio/sounds/"
COURSE = "gameController"
UIH = "gameplayUI"
TITLE = "#FFE66D"
B = Buttons(sounds_source="uiSource", hover_clip=SOUNDS + "button_hover.json", pop_clip=SOUNDS + "click.json")


def sound_manager():
    """Every sound the course plays, each on its own source on the mixer's Sound group."""
    return play_sound_manager(oid="SoundManagerObject")


def course(operation, arg=None):
    return bind(COURSE, operation, arg)


def card(name, title, title_colour, children, size=(900, 620), extra=(), active=False, oid=None, dim=True):
    """A page over the course: the screen dims, the card holds the page's buttons, and the
    keys move between them."""
    return fullscreen(name, image(color=DIM if dim else "#00000000", raycast=dim),
                      comp("UiNavigator"), *extra, oid=oid or name, active=active, children=[
        ui(name + "Card", rect((0, 0), size), image("panel"), children=[
            label(name + "Title", title, 84, title_colour, pos=(0, -95), box=(size[0] - 60, 120), anchor=(0.5, 1)),
        ] + children),
    ])


def control(name, family, caption, on_click, pos, hint, icon=None, oid=None):
    return B.make(name, "round_" + family, on_click, pos=pos, size=(170, 170), anchor=(1, 0), icon=icon,
                  icon_size=80, caption=None if icon else caption, caption_size=30, hint=hint, oid=oid)


def in_game_screen():
    controls = [
        control("Jump", "green", "JUMP", course("ButtonClicked", "Jumper"), (-140, 170), "Space"),
        control("RightHand", "teal", "RIGHT", course("ButtonClicked", "RightBtnPressed"), (-340, 300), "hold RMB"),
        control("LeftHand", "teal", "LEFT", course("ButtonClicked", "LeftBtnPressed"), (-540, 300), "hold LMB"),
    ]
    hud = [
        ui("Health", rect((40, -40), (520, 100), anchor=(0, 1), pivot=(0, 1)), image(color="#1D1233B0"), children=[
            ui("HealthCaption", rect((24, -10), (200, 40), anchor=(0, 1), pivot=(0, 1)),
               text("HEALTH", 28, "#FFB3B3", "MiddleLeft")),
            ui("HealthBar", rect((0, -18), (470, 34)),
               comp("Slider", "healthSlider", minValue=0, maxValue=100, value=100, interactable=False)),
        ]),
        ui("Kills", rect((0, -40), (380, 100), anchor=(0.5, 1), pivot=(0.5, 1)), image(color="#1D1233B0"), children=[
            ui("KillsCaption", rect((0, 26), (360, 36)), text("ENEMIES BEATEN", 26, "#FFE3A3")),
            ui("Killed", rect((-60, -16), (110, 56)), text("0", 50, TITLE, "MiddleRight", cid="killedText")),
            ui("Slash", rect((0, -16), (30, 56)), text("/", 50, WHITE)),
            ui("Total", rect((60, -16), (110, 56)), text("0", 50, WHITE, "MiddleLeft", cid="totalText")),
        ]),
        B.make("Pause", "round_grey", bind(UIH, "PauseBtn"), pos=(-90, -90), size=(120, 120), anchor=(1, 1),
               caption="II", caption_size=48, hint="P"),
        ui("KeysHint", rect((0, -160), (1400, 40), anchor=(0.5, 1), pivot=(0.5, 1)),
           text("W A S D: walk    Space: jump    mouse: look and reach    hold a mouse button: grab with that hand",
                26, "#FFFFFFC0")),
    ]
    pause = card("PausePanel", "PAUSED", WHITE, [
        B.make("Resume", "button_green", bind(UIH, "ResumeBtn"), pos=(0, 20), size=(520, 130), caption="RESUME",
               caption_size=52, icon="icon_play", icon_size=70),
        B.make("PauseRestart", "button_orange", course("Restart"), pos=(-140, -170), size=(260, 110),
               caption="RESTART", caption_size=36),
        B.make("PauseHome", "button_teal", course("Home"), pos=(140, -170), size=(260, 110), caption="HOME",
               caption_size=36),
    ])
    win_content = card("WinContent", "LEVEL COMPLETE!", TITLE, [
        ui("WinStar", rect((0, 90), (150, 150)), image("icon_star", raycast=False)),
        B.make("Next", "button_green", course("Next"), pos=(0, -60), size=(520, 130), caption="NEXT LEVEL",
               caption_size=52, icon="icon_play", icon_size=70, hint="Enter"),
        B.make("WinHome", "button_teal", course("Home"), pos=(0, -245), size=(300, 100), caption="HOME",
               caption_size=36),
    ], size=(900, 680))
    win = fullscreen("WinPanel", oid="WinPanel", active=False, children=[
        win_content,
        label("WinBanner", "FINISH!", 150, TITLE, pos=(0, -120), box=(1400, 200), anchor=(0.5, 1)),
    ])
    fail = card("FailPanel", "LEVEL FAILED", "#FF8A8A", [
        ui("FailLine", rect((0, 85), (780, 70)), text("Dust yourself off and try again.", 40, "#FFFFFFD0")),
        B.make("Restart", "button_orange", course("Restart"), pos=(0, -60), size=(520, 130), caption="RESTART",
               caption_size=52, hint="Enter"),
        B.make("FailHome", "button_teal", course("Home"), pos=(0, -215), size=(300, 90), caption="HOME",
               caption_size=36),
    ], extra=[comp("SoundPlayFail"), comp("OnEnableGameOver")])
    warning = card("WarningPanel", "WATCH OUT!", "#FFB347", [
        ui("WarningLine", rect((0, 30), (800, 160)),
           text("Touch a peak and the run is over.\nFind the way between them.", 42, WHITE)),
        B.make("WarningOk", "button_green", course("WarningOKbtn"), pos=(0, -180), size=(360, 120), caption="OK",
               caption_size=56, hint="Enter"),
    ])
    hint = ui("HintPanel", rect((0, 200), (900, 130), anchor=(0.5, 0)), image("toast"),
              comp("FadeOut", duration=3, startAlpha=1), oid="HintPanel", active=False, children=[
        ui("HintText", rect(stretch=True), text("Beat every enemy before the finish counts!", 40, WHITE)),
    ])
    fade = fullscreen("FadePanel", image(color="#000000"), comp("FadeOut", duration=0.5, startAlpha=1),
                      oid="FadePanel", active=False)
    loading = home_loading_screen("HomeLoadingWithAD", tip="Tip: hold a mouse button and touch a block to carry it.",
                                  extra=dict(gamePause=ref("PausePanel"), gameFail=ref("FailPanel"),
                                             gameWin=ref("WinPanel")))
    handler = comp("GameplayUIHandler", UIH, gameOverPanel=ref("FailPanel"), gameWinPanel=ref("WinPanel"),
                   healthSlider=ref("healthSlider"), loadingPanel=ref("HomeLoadingWithADScreen"),
                   PausePanel=ref("PausePanel"), totalEnemyText=ref("totalText"), killedEnemyText=ref("killedText"),
                   images=["", ""])
    screen = canvas("Canvas", controls + hud + [hint, warning, pause, fail, win, fade, loading])
    screen["components"] += [handler, comp("KeyShortcut", key="P", onKeyDown=[bind(UIH, "PauseBtn")])]
    return screen


def game_scene():
    starts = [obj("Start%d" % i, [], position=at, oid="Start%d" % i) for i, at in enumerate(STARTS)]
    # The registry comes first: the in-game screen and the enemies register with it.
    registry = obj("GameController", [comp("GameController", Player=ref("player"))])
    controller = obj("CourseController", [
        comp("GameControllerMode2", COURSE,
             playerPositions=[ref("Start%d" % i) for i in range(LEVELS)], Player=ref("player"),
             gameWin=ref("WinPanel"), gameFail=ref("FailPanel"), loadingPanel=ref("HomeLoadingWithADScreen"),
             totalEnemis=ref("totalText"), killedEnemies=ref("killedText"), warningPanel=ref("WarningPanel"),
             fadeInFadeOutPanel=ref("FadePanel"), messageInfo=ref("HintPanel"), refPlayerNew=ref("player/root")),
    ])
    player = obj("Player", [], prefab="prefabs/PlayerMode2.json", oid="player",
                 overrides={"root/PlayerControllerNewMode": {"mainCamera": {"ref": "camera"}}})
    camera = obj("Main Camera", [comp("Camera", fieldOfView=60),
                                 comp("CameraControllerNewMode", player=ref("player/Hips"),
                                      positionOffset=[0, 0.6, 0], distance=6)],
                 tag="MainCamera", oid="camera", position=(0, 3, -5))
    music = obj("Music", [comp("GameMusic", track="audio/music/course.json", audioMixer=MIXER)])
    objects = [registry, in_game_screen(), controller, sound_manager(), camera, player, music] + starts
    return objects


def main():
    write_prefab("PlayerMode2", cp.mode2_player())
    for root in cp.prefabs():
        write_prefab(root["name"], root)
    for number, build in enumerate(LEVEL_BUILDERS):
        root = build()
        check_ids("levels/%d" % number, [root])
        write_asset("levels/%d.json" % number, {"objects": [root]})
    write_scene("Game", game_scene())


if __name__ == "__main__":
    main()
