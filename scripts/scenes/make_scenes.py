#!/usr/bin/env python3
"""Writes the scene files of the start scene and the menu from the layouts below.

    python3 scripts/scenes/make_scenes.py

Edit here, run it, commit the scripts and the JSON it writes together. The pictures come
from scripts/pictures/make_pictures.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_kit import (DIM, GOLD, INK, WHITE, Buttons, asset, bind, comp, fullscreen, image, label, obj,  # noqa: E402
                       ref, rect, sprite, text, ui, write_scene)
from screens import (MENU_TRACK, bar_ticks, canvas, home_loading_screen, loading_bar, loading_overlay,  # noqa: E402
                     music, run_long_services, screen_fader, sound_manager, ui_camera)

SPLASH_SECONDS = 5
LEVELS = 6
AVATARS = 6
TITLE_COLOUR = "#FFE66D"
HOVER = "audio/sounds/button_hover.json"
POP = "audio/sounds/button_pop.json"

# ---------------------------------------------------------------- start scene


def splash():
    screen = canvas("Canvas", [
        fullscreen("Background", image("splash", raycast=False)),
        fullscreen("Shade", image(color="#0B061866", raycast=False)),
        label("Title", "RAGDOLL RUMBLE", 150, TITLE_COLOUR, pos=(0, -250), box=(1700, 200), anchor=(0.5, 1)),
        label("Tagline", "Grab. Punch. Climb. Get back up.", 46, WHITE, pos=(0, -390), box=(1400, 70),
              anchor=(0.5, 1)),
        ui("Progress", rect((0, 200), (900, 60), anchor=(0.5, 0)), image("bar_back", raycast=False), children=[
            ui("ProgressFill", rect(stretch=True, inset=4), image("bar_fill", fill="Horizontal", amount=0,
                                                                  raycast=False, cid="splashBar")),
        ]),
        ui("Percent", rect((0, 120), (400, 70), anchor=(0.5, 0)), text("0%", 44, WHITE, cid="splashPercent"),
           comp("LaodingFilling", loadingBarImage=ref("splashBar"), progressText=ref("splashPercent"),
                loadingTime=float(SPLASH_SECONDS)), *bar_ticks("splashBar", "splash")),
        label("Studio", "Slate Mill Games", 32, "#FFFFFFAA", pos=(0, 40), box=(600, 50), anchor=(0.5, 0),
              shadow=False),
    ])
    screen["components"].append(comp("UiNavigator"))  # no buttons, and no stick either
    write_scene("Splash", run_long_services(SPLASH_SECONDS) + [ui_camera(), music(MENU_TRACK), screen])


# ---------------------------------------------------------------- menu

B = Buttons(sounds_source="SoundManagerObject", hover_clip=HOVER, pop_clip=POP)
MENU = "menuHandler"


def back_button(name, on_click, anchor=(0, 1), pos=(110, -110)):
    return B.make(name, "round_grey", on_click, pos=pos, size=(130, 130), anchor=anchor, icon="icon_back",
                  icon_size=70, hint="Esc", oid=name)


def round_button(name, family, icon, caption, on_click, pos, anchor=(0.5, 0), extra=()):
    return B.make(name, "round_" + family, on_click, pos=pos, size=(150, 150), anchor=anchor, icon=icon,
                  icon_size=80, hint=caption, oid=name, extra=extra)


def modal(name, title, size, children, oid=None, active=False):
    """A page over the menu: the screen dims and takes every click outside the card."""
    return fullscreen(name, image(color=DIM), oid=oid or name, active=active, children=[
        ui(name + "Card", rect((0, 0), size), image("panel"), children=[
            label(name + "Title", title, 70, TITLE_COLOUR, pos=(0, -80), box=(size[0] - 80, 100), anchor=(0.5, 1)),
        ] + children),
    ])


def profile_badge():
    return ui("ProfileBadge", rect((40, -40), (380, 150), anchor=(0, 1), pivot=(0, 1)), image(color="#1D1233B0"),
              children=[
                  B.make("AvatarButton", "avatar_0", bind(MENU, "ProfileAvatarBtnPressed"), pos=(80, 0),
                         size=(120, 120), anchor=(0, 0.5), oid="AvatarButton"),
                  ui("NameButton", rect((160, 16), (210, 76), anchor=(0, 0.5), pivot=(0, 0.5)),
                     text("Alex", 50, WHITE, "MiddleLeft", cid="playerName"),
                     comp("Button", onClick=[bind(MENU, "ProfileNameBtnPressed")])),
                  ui("EditHint", rect((160, -38), (210, 40), anchor=(0, 0.5), pivot=(0, 0.5)),
                     text("Edit profile", 28, "#FFFFFFA0", "MiddleLeft")),
              ])


def main_panel():
    return fullscreen("MainMenuPanel", oid="MainMenuPanel", children=[
        profile_badge(),
        label("Title", "RAGDOLL RUMBLE", 128, TITLE_COLOUR, pos=(0, -200), box=(1400, 180), anchor=(0.5, 1)),
        label("Tagline", "Grab. Punch. Climb. Get back up.", 44, WHITE, pos=(0, -318), box=(1400, 70),
              anchor=(0.5, 1)),
        B.make("PlayButton", "button_orange", bind(MENU, "OnButtonClicked", "Play"), pos=(0, -20), size=(640, 190),
               caption="PLAY", caption_size=88, icon="icon_play", icon_size=110, hint="Enter",
               oid="PlayButton"),
        round_button("SettingsButton", "purple", "icon_gear", "Settings", bind("settingsSwitch", "Show"),
                     (-525, 240), extra=[comp("PanelSwitch", "settingsSwitch", target=ref("SettingsPage"))]),
        round_button("AboutButton", "purple", "icon_info", "How to play", bind("navigation", "showAbout"),
                     (-315, 240)),
        round_button("RateButton", "teal", "icon_star", "Rate", bind(MENU, "OnButtonClicked", "Rate"), (-105, 240)),
        round_button("MoreButton", "teal", "icon_grid", "More games", bind(MENU, "OnButtonClicked", "More"),
                     (105, 240)),
        round_button("PrivacyButton", "teal", "icon_shield", "Privacy", bind(MENU, "OnButtonClicked", "Privacy"),
                     (315, 240)),
        round_button("ExitButton", "red", "icon_power", "Exit", bind(MENU, "ExitBtnPressed"), (525, 240)),
    ])


def mode_card(name, family, icon, title, blurb, on_click, x, key, children=(), oid=None):
    return B.make(name, "card_" + family, on_click, pos=(x, -30), size=(420, 520), oid=oid,
                  children=[
                      ui(name + "Icon", rect((0, 110), (170, 170)), image(icon, raycast=False)),
                      ui(name + "Title", rect((0, -40), (380, 90)), text(title, 66, WHITE)),
                      ui(name + "Blurb", rect((0, -150), (360, 130)), text(blurb, 32, "#FFFFFFE0")),
                  ] + list(children))


def modes_panel():
    lock = fullscreen("ModeLock", image(color="#0B0618D0"), oid="ModeLock", children=[
        ui("LockIcon", rect((0, 120), (150, 150)), image("icon_lock", raycast=False)),
        ui("LockText", rect((0, 10), (380, 70)), text("LOCKED", 56, WHITE)),
        ui("LockHint", rect((0, -55), (380, 70)), text("Reach level 4 of the course\nor watch one ad", 28, "#FFFFFFD0")),
        B.make("WatchAdButton", "button_green", bind(MENU, "UnlockMode", {"object": "ModeLock"}), pos=(0, -175),
               size=(340, 110), caption="UNLOCK", caption_size=46, icon="icon_film", icon_size=60,
               oid="WatchAdButton"),
    ])
    return fullscreen("ModesPanel", comp("ModeSelectionOnEnable", modeLockImage=ref("ModeLock"), menuHandler=ref(MENU)),
                      oid="ModesPanel", active=False, children=[
        label("ModesTitle", "CHOOSE A MODE", 90, TITLE_COLOUR, pos=(0, -120), box=(1400, 130), anchor=(0.5, 1)),
        back_button("ModesBack", bind(MENU, "SelectModeBack")),
        mode_card("CourseCard", "teal", "icon_flag", "COURSE", "Jump, climb and grab your way to the finish",
                  bind(MENU, "ModeSelection", 0), -480, "1"),
        mode_card("ArenaCard", "red", "icon_sword", "ARENA", "Punch, grab and throw waves of enemies",
                  bind(MENU, "ModeSelection", 1), 0, "2", children=[lock]),
        mode_card("SoonCard", "grey", "icon_question", "MORE SOON", "New ways to tumble are on the way",
                  bind(MENU, "Mode3"), 480, "3", oid="SoonCard"),
        ui("ComingSoonToast", rect((0, 120), (720, 120), anchor=(0.5, 0)), image("toast"), oid="ComingSoonToast",
           active=False, children=[ui("ToastText", rect(stretch=True), text("More modes are coming soon!", 44))]),
    ])


def level_tile(i):
    x = (i % 3 - 1) * 300
    y = 130 - (i // 3) * 300
    return B.make("Level%d" % (i + 1), "tile_purple", bind("levelSelection", "LevelSelection", i), pos=(x, y),
                  size=(220, 220), oid="Level%d" % i, children=[
                      ui("Done", rect((80, 80), (90, 90)), image("badge_done", raycast=False), active=False),
                      ui("Highlight", rect(stretch=True, inset=-12), image("level_highlight", raycast=False),
                         active=(i == 0)),
                      ui("Number", rect((0, 22), (200, 130)), text(str(i + 1), 100, WHITE)),
                      ui("Lock", rect((0, -68), (72, 72)), image("badge_lock", raycast=False)),
                  ])


def levels_panel():
    return fullscreen("LevelsPanel", image("background"), comp(
        "LevelsMode2Selection", "levelSelection", Levels=[ref("Level%d" % i) for i in range(LEVELS)],
        nextButton=ref("NextButton"), homeLoading=ref("HomeLoadingScreen")),
        oid="LevelsPanel", active=False, children=[
            fullscreen("LevelsShade", image(color="#0B061899", raycast=False)),
            label("LevelsTitle", "CHOOSE A LEVEL", 90, TITLE_COLOUR, pos=(0, -120), box=(1400, 130), anchor=(0.5, 1)),
            back_button("LevelsBack", bind(MENU, "SelecLevelBack")),
        ] + [level_tile(i) for i in range(LEVELS)] + [
            B.make("NextButton", "button_green", bind("levelSelection", "LevelsScreenNext"), pos=(0, 200),
                   size=(480, 140), anchor=(0.5, 0), caption="PLAY LEVEL", caption_size=54, icon="icon_play",
                   icon_size=70, hint="Enter", oid="NextButton"),
        ])


def exit_panel():
    return modal("ExitPanel", "LEAVE THE GAME?", (900, 560), [
        ui("ExitText", rect((0, 40), (760, 80)), text("Your progress is saved.", 40, "#FFFFFFD0")),
        B.make("ExitYes", "button_red", bind(MENU, "ExitYesBtnPressed"), pos=(-200, -150), size=(340, 120),
               caption="YES", caption_size=56, oid="ExitYes"),
        B.make("ExitNo", "button_teal", bind(MENU, "ExitNoBtnPressed"), pos=(200, -150), size=(340, 120),
               caption="NO", caption_size=56, hint="Esc", oid="ExitNo"),
    ])


def settings_page():
    def toggle(name, icon, caption, operation, x):
        return B.make(name, "round_purple", bind("gameSetting", operation), pos=(x, 60), size=(170, 170),
                      hint=caption, children=[
                          ui(name + "State", rect((0, 6), (96, 96)), image(icon, raycast=False, cid=name + "Icon")),
                      ])

    def link(name, caption, operation, x):
        return B.make(name, "button_teal", bind("gameSetting", operation), pos=(x, -170), size=(260, 100),
                      caption=caption, caption_size=36)

    page = modal("SettingsPage", "SETTINGS", (1000, 840), [
        toggle("SoundToggle", "icon_sound", "Sound", "OnSoundButtonValueChange", -260),
        toggle("MusicToggle", "icon_music", "Music", "OnMusicButtonValueChange", 0),
        toggle("VibrationToggle", "icon_vibration", "Vibration", "OnVibrationButtonValueChange", 260),
        link("SettingsRate", "Rate us", "RateUs", -290),
        link("SettingsMore", "More games", "MoreGameButton", 0),
        link("SettingsPrivacy", "Privacy", "PrivacyPolicy", 290),
        B.make("DesktopButton", "button_purple", bind("desktopSwitch", "Show"), pos=(0, -300), size=(560, 100),
               caption="Screen, volume and keys", caption_size=36, oid="DesktopButton",
               extra=[comp("PanelSwitch", "desktopSwitch", target=ref("DesktopPage"))]),
        B.make("SettingsClose", "round_red", bind("gameSetting", "HideSettingPanel"), pos=(-60, -60), size=(110, 110),
               anchor=(1, 1), icon="icon_close", icon_size=60, hint="Esc", oid="SettingsClose"),
    ])
    page["components"].append(comp(
        "GameSetting", "gameSetting", gameSettingType="ButtonType",
        musicButton=ref("MusicToggleIcon"), soundButton=ref("SoundToggleIcon"),
        vibrationButton=ref("VibrationToggleIcon"),
        musicButtonOn=sprite("icon_music"), musicButtonOff=sprite("icon_music_off"),
        soundButtonOn=sprite("icon_sound"), soundButtonOff=sprite("icon_sound_off"),
        vibrationButtonOn=sprite("icon_vibration"), vibrationButtonOff=sprite("icon_vibration_off"),
        moreGameAccount="Custom", customMoreGame="Slate+Mill",
        customPrivacyPolicy="https://slatemill.example/privacy", settingPanel=ref("SettingsPage")))
    return page


# The desktop keys, as DesktopSettings names them, in the page's two columns.
DESKTOP_KEYS = ["MoveForward", "MoveBack", "MoveLeft", "MoveRight", "MoveForwardAlt", "MoveBackAlt", "MoveLeftAlt",
                "MoveRightAlt", "Jump", "LeftArm", "RightArm", "LookUp", "Bend", "Punch", "Release", "Pause", "Back",
                "Stats"]


def desktop_page():
    """Full screen, vertical sync, the master volume and the keys, beside the settings."""
    page = "desktopPage"

    def state_button(name, operation, y, text_id):
        return B.make(name, "button_teal", bind(page, operation), pos=(-600, y), size=(460, 100), oid=name,
                      children=[ui(name + "State", rect(stretch=True), text("", 40, WHITE, cid=text_id))])

    rows, widgets = [], []
    per_column = (len(DESKTOP_KEYS) + 1) // 2
    for i, action in enumerate(DESKTOP_KEYS):
        column, row = divmod(i, per_column)
        x, y = -150 + column * 620, 300 - row * 66
        widgets.append(ui(action + "Label", rect((x, y), (340, 56)), text("", 30, WHITE, "MiddleLeft",
                                                                            cid=action + "LabelText")))
        widgets.append(B.make(action + "Key", "button_purple", bind(page, "Rebind", action), pos=(x + 270, y),
                              size=(200, 56), oid=action + "Key", children=[
                                  ui(action + "KeyCaption", rect(stretch=True), text("", 30, WHITE,
                                                                                     cid=action + "KeyText"))]))
        rows.append({"action": action, "label": ref(action + "LabelText"), "key": ref(action + "KeyText")})
    card = modal("DesktopPage", "SCREEN, VOLUME AND KEYS", (1760, 1000), [
        state_button("FullScreenButton", "ToggleFullScreen", 250, "fullScreenText"),
        state_button("VSyncButton", "ToggleVSync", 120, "vSyncText"),
        ui("VolumeLabel", rect((-600, 20), (460, 60)), text("", 40, WHITE, cid="volumeText")),
        ui("VolumeSlider", rect((-600, -40), (440, 44)),
           comp("Slider", "volumeSlider", minValue=0, maxValue=1, value=1,
                onValueChanged=[bind(page, "OnMasterVolumeChange")])),
        ui("GamepadHelp", rect((-600, -260), (460, 320)), text("", 30, "#FFFFFFD0", "MiddleLeft",
                                                                cid="gamepadText")),
    ] + widgets + [
        ui("DesktopMessage", rect((300, -340), (1100, 60)), text("", 34, TITLE_COLOUR, cid="desktopMessage")),
        B.make("ResetKeys", "button_red", bind(page, "ResetKeys"), pos=(300, -430), size=(360, 90),
               caption="RESET KEYS", caption_size=40, oid="ResetKeys"),
        B.make("DesktopClose", "round_red", bind(page, "HideSettingPanel"), pos=(-60, -60), size=(110, 110),
               anchor=(1, 1), icon="icon_close", icon_size=60, hint="Esc", oid="DesktopClose"),
    ])
    card["components"].append(comp(
        "DesktopSettingsPanel", page, fullScreenText=ref("fullScreenText"), vSyncText=ref("vSyncText"),
        volumeSlider=ref("volumeSlider"), volumeText=ref("volumeText"), keyRows=rows,
        messageText=ref("desktopMessage"), gamepadText=ref("gamepadText"), settingPanel=ref("DesktopPage")))
    return card


CONTROLS = (
    "Move: W A S D, the arrow keys or the on-screen stick\n"
    "Jump: Space (gamepad A)\n"
    "Arms: Q and E switch the left and right arm on; a hand grabs what it touches\n"
    "Throw: switch the arm off while its hand holds something\n"
    "Reach: R looks up and reaches high, hold C to bend low\n"
    "Punch: F, then touch an enemy with a hand\n"
    "Let go of everything: X.   Back: Esc (gamepad B)"
)


def about_page():
    return modal("AboutPage", "HOW TO PLAY", (1500, 860), [
        ui("AboutText", rect((0, -20), (1340, 520)), text(CONTROLS, 36, WHITE, "MiddleLeft")),
        B.make("AboutBack", "button_teal", bind("navigation", "showMenu"), pos=(0, -340), size=(340, 110),
               caption="GOT IT", caption_size=48, hint="Esc", oid="AboutBack"),
    ])


def profile_pages():
    def field(name, caption, y, placeholder_id):
        return [
            ui(name + "Label", rect((-330, y), (220, 80)), text(caption, 44, WHITE, "MiddleRight")),
            ui(name + "Field", rect((120, y), (560, 96)), comp("InputField", placeholder_id)),
        ]

    name_page = modal("ProfileInputs", "YOUR PROFILE", (1100, 700),
                      field("Name", "Name", 110, "nameField") + field("Age", "Age", -30, "ageField") + [
                          ui("ProfileHint", rect((120, -110), (560, 50)),
                             text("Letters only, up to 10.  Age 1 to 100.", 28, "#FFFFFFB0")),
                          B.make("SaveInputs", "button_orange", bind("profile", "SaveInputs"), pos=(0, -250),
                                 size=(380, 120), caption="NEXT", caption_size=54, hint="Enter", oid="SaveInputs"),
                          back_button("ProfileInputsBack", bind("profile", "ProfileInputsBackBtn"), anchor=(0, 1),
                                      pos=(90, -90)),
                      ])
    avatars = []
    for i in range(AVATARS):
        x = (i - (AVATARS - 1) / 2) * 220
        avatars.append(B.make("Avatar%d" % i, "avatar_%d" % i, bind("profile", "AvatarSelection", i), pos=(x, 30),
                              size=(190, 190), oid="Avatar%d" % i, children=[
                                  ui("Marker", rect(stretch=True, inset=-14), image("avatar_marker", raycast=False),
                                     oid="AvatarMarker%d" % i, active=(i == 0)),
                              ]))
    avatar_page = modal("AvatarPanel", "PICK YOUR LOOK", (1500, 700), avatars + [
        B.make("SaveAvatar", "button_orange", bind("profile", "SaveAvatars"), pos=(0, -230), size=(380, 120),
               caption="SAVE", caption_size=54, hint="Enter", oid="SaveAvatar"),
        back_button("AvatarBack", bind("profile", "ProfileAvatarBackBtn"), anchor=(0, 1), pos=(90, -90)),
    ])
    avatar_page["components"].append(comp("CharacterSelection", Characters=[ref("Avatar%d" % i) for i in range(AVATARS)]))
    congrats = modal("Congrats", "PROFILE SAVED!", (900, 620), [
        ui("Trophy", rect((0, 40), (200, 200)), image("round_orange", raycast=False), children=[
            ui("TrophyIcon", rect((0, 6), (120, 120)), image("icon_trophy", raycast=False))]),
        ui("CongratsText", rect((0, -110), (760, 70)), text("See you in the arena!", 40, "#FFFFFFD0")),
        B.make("CongratsOk", "button_green", bind("profile", "CongratulationsOkBtn"), pos=(0, -220), size=(320, 110),
               caption="OK", caption_size=56, hint="Enter", oid="CongratsOk"),
    ])
    return [name_page, avatar_page, congrats]


def menu():
    controller = obj("Menu", [
        comp("MenuHandler", MENU,
             MainMenuPanel=ref("MainMenuPanel"), ModesPanel=ref("ModesPanel"), levelsPanel=ref("LevelsPanel"),
             exitPanel=ref("ExitPanel"), profileInuptsPanel=ref("ProfileInputs"), homeLoading=ref("HomeLoadingScreen"),
             modeLockImage=ref("ModeLock"), watchAd=ref("WatchAdButton"), toast=ref("Toast"),
             ToastComingSoon=ref("ComingSoonToast"), mode3=ref("SoonCard"), playerName=ref("playerName"),
             playerIcon=ref("AvatarButton"), playerIcons=[sprite("avatar_%d" % i) for i in range(AVATARS)],
             privacyPolicyAddress="https://slatemill.example/privacy"),
        comp("ProfileController", "profile", name=ref("nameField"), age=ref("ageField"),
             profilePanel=ref("ProfileInputs"), avatarPanel=ref("AvatarPanel"), congratsPanel=ref("Congrats"),
             menuHandler=ref(MENU), selectedObj=[ref("AvatarMarker%d" % i) for i in range(AVATARS)]),
        comp("Navigation", "navigation", menu=ref("MainMenuPanel"), about=ref("AboutPage")),
    ])
    back = ["ExitNo", "DesktopClose", "SettingsClose", "AboutBack", "CongratsOk", "AvatarBack", "ProfileInputsBack", "LevelsBack",
            "ModesBack", "ExitButton"]
    screen = canvas("Canvas", [
        fullscreen("Background", image("background", raycast=False)),
        main_panel(),
        modes_panel(),
        levels_panel(),
        about_page(),
        settings_page(),
        desktop_page(),
        exit_panel(),
    ] + profile_pages() + [
        ui("Toast", rect((0, 120), (720, 120), anchor=(0.5, 0)), image("toast"), oid="Toast", active=False,
           children=[ui("ToastText", rect(stretch=True), text("No ad is ready yet. Try again soon.", 40))]),
        ui("KeysHint", rect((30, 24), (900, 44), anchor=(0, 0), pivot=(0, 0)),
           text("Arrow keys or stick: choose   Enter or A: press   Esc or B: back", 26, "#FFFFFF90", "MiddleLeft")),
        loading_overlay(["Saving your profile", "Getting ready", "Back to the menu"]),
        home_loading_screen(),
        screen_fader(),
    ])
    screen["components"].append(comp("UiNavigator", backButtons=[ref(b) for b in back]))
    write_scene("Menu", [ui_camera(), sound_manager(), music(MENU_TRACK), controller, screen])


if __name__ == "__main__":
    splash()
    menu()
