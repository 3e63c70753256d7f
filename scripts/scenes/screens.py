"""Screens more than one scene carries: the loading screens, the overlay of the menu, the
scene's sound manager and the run-long service objects of the start scene."""
from scene_kit import (DIM, GOLD, INK, WHITE, asset, bind, comp, fullscreen, image, label, obj, ref, rect,
                       sprite, text, ui)

MIXER = "audio/GameMixer.json"
MENU_TRACK = "audio/music/menu.json"


def music(track):
    """The scene's track: the run's music object plays it, cross-fading from the last one."""
    return obj("Music", [comp("GameMusic", track=track, audioMixer=MIXER)])


def bar_ticks(bar_id, prefix):
    """A tick for every tenth of a loading bar and a chime when it is full, beside the bar."""
    return [comp("AudioSource", prefix + "TickSource", output=MIXER, outputGroup="Sound"),
            comp("LoadingBarTicks", barImage=ref(bar_id), audioSource=ref(prefix + "TickSource"),
                 tickSound=asset("audio/sounds/loading_tick.json"), fullSound=asset("audio/sounds/loading_done.json"))]


def canvas(name, children, sort=0, oid=None):
    return obj(name, [comp("Canvas", referenceResolution=[1920, 1080], matchWidthOrHeight=0.5, sortOrder=sort),
                      comp("RectTransform")], children, oid=oid, layer="UI")


def ui_camera():
    # The menus draw over an empty view; the camera keeps the renderer's clear colour out of sight.
    return obj("Main Camera", [comp("Camera")], tag="MainCamera", position=(0, 1, -10))


def sound_manager():
    """Each scene that plays clicks carries its own manager on the mixer's "Sound" group."""
    return obj("SoundManager", [
        comp("AudioSource", "sfxSource", output=MIXER, outputGroup="Sound"),
        comp("SoundManager", "soundManager", ac=ref("sfxSource"), playbtnClick=asset("audio/sounds/play_click.json"),
             btnClick=asset("audio/sounds/click.json")),
    ], oid="SoundManagerObject")


def play_sound_manager(impacts=False, oid=None):
    """The sounds of a play scene (hits, cries, jingles, effects), each on its own source on
    the mixer's Sound group; `impacts` adds the source the level geometry's hits play on."""
    sounds = "audio/sounds/"

    def source(name, cid, clip=None):
        return obj(name, [comp("AudioSource", cid, clip=clip and asset(sounds + clip), output=MIXER,
                               outputGroup="Sound")])
    pools = {
        "playerDamageClips": [asset(sounds + "player_pain_%d.json" % i) for i in (1, 2, 3)],
        "enemyDamageClips": [asset(sounds + "enemy_pain_%d.json" % i) for i in (1, 2)],
        "enemyChasingClips": [asset(sounds + "enemy_chase_%d.json" % i) for i in (1, 2, 3)],
    }
    sources = [
        source("PlayerDamage", "playerDamageAS"), source("EnemyDamage", "enemyDamageAS"),
        source("EnemyChase", "enemyChaseAS"), source("Win", "winAS", "win_jingle.json"),
        source("Fail", "failAS", "fail_jingle.json"), source("Punch", "punchAS", "punch.json"),
        source("Star", "starAS", "star.json"), source("Confetti", "confettiAS", "confetti.json"),
        source("Ok", "okAS", "ok_click.json"),
    ]
    if impacts:
        sources.append(source("Impacts", "impactSource"))
    return obj("SoundManager", [
        comp("AudioSource", "uiSource", output=MIXER, outputGroup="Sound"),
        comp("SoundManager", playerDamageAS=ref("playerDamageAS"), enemyDamageAS=ref("enemyDamageAS"),
             enemyChaseAS=ref("enemyChaseAS"), playbtnClick=asset(sounds + "click.json"),
             btnClick=asset(sounds + "play_click.json"), winAudioSource=ref("winAS"), failAudioSource=ref("failAS"),
             punchSound=ref("punchAS"), startSoundSource=ref("starAS"), confettiSoundSource=ref("confettiAS"),
             okButnSource=ref("okAS"), **pools),
    ], sources, oid=oid)


def loading_bar(name, fill_id, pos=(0, 0), width=900, height=60):
    return ui(name, rect(pos, (width, height)), image("bar_back", raycast=False), children=[
        ui(name + "Fill", rect(stretch=True, inset=4), image("bar_fill", fill="Horizontal", amount=0, raycast=False,
                                                              cid=fill_id)),
    ])


def dots(name, pos, size=64, oid=None):
    """Three dots that cycle beside a word."""
    return ui(name, rect(pos, (120, 80)), text("", size, WHITE, "MiddleLeft", cid=oid + "Text"),
              comp("LoadingDotsText", oid, loadingText=ref(oid + "Text")))


def home_loading_screen(kind="HomeLoading", tip="Tip: hold C to bend down and grab what lies on the floor.", extra=None):
    """The 3-second loading screen. The loader sits on an object that is always live, so it
    is registered before anything can call it; the screen under it starts hidden and is
    shown by whoever starts the countdown."""
    fields = dict(extra or {})
    return ui("Loader" + kind, rect(stretch=True), comp(kind, kind.lower(), loadingBarImage=ref(kind + "Bar"), **fields),
              *bar_ticks(kind + "Bar", kind.lower()), children=[
                  fullscreen(kind + "Screen", image("splash"), oid=kind + "Screen", active=False, children=[
                      fullscreen(kind + "Shade", image(color="#0B061880", raycast=False)),
                      label(kind + "Title", "RAGDOLL RUMBLE", 120, "#FFE66D", pos=(0, -230), box=(1500, 170),
                            anchor=(0.5, 1)),
                      label(kind + "Word", "Loading", 64, WHITE, pos=(-40, 230), box=(400, 90), anchor=(0.5, 0),
                            align="MiddleRight", shadow=False),
                      dots(kind + "Dots", (200, 230), oid=kind + "DotsText"),
                      loading_bar(kind + "BarBack", kind + "Bar", pos=(0, -360)),
                      label(kind + "Tip", tip, 34, "#FFFFFFCC", pos=(0, 80), box=(1600, 60), anchor=(0.5, 0),
                            shadow=False),
                  ]),
              ])


def loading_overlay(messages):
    """The menu's 4-second overlay: a dimmed screen, a card with one of `messages`, a bar."""
    texts = []
    for i, m in enumerate(messages):
        texts.append(ui("Message%d" % i, rect((0, 70), (740, 80)), text(m, 48, WHITE), oid="OverlayText%d" % i,
                        active=False))
    return ui("LoadingOverlay", rect(stretch=True),
              comp("LoadingAdPanels", "loadingAdPanels", loadingPanel=ref("OverlayPanel"), fillerImage=ref("OverlayBar"),
                   texts=[ref("OverlayText%d" % i) for i in range(len(messages))]),
              *bar_ticks("OverlayBar", "overlay"), children=[
                  fullscreen("OverlayPanel", image(color=DIM), oid="OverlayPanel", children=[
                      ui("Card", rect((0, 0), (860, 420)), image("panel"), children=texts + [
                          dots("OverlayDots", (0, -20), 56, oid="OverlayDotsText"),
                          loading_bar("OverlayBarBack", "OverlayBar", pos=(0, -110), width=640, height=48),
                      ]),
                  ]),
              ])


def screen_fader():
    """Fades the scene in from black."""
    return fullscreen("Fader", image(color="#000000FF", raycast=False, cid="faderImage"),
                      comp("ScreenFader", fader=ref("faderImage"), fadeSpeed=0.08))


def run_long_services(splash_seconds):
    """The objects that live for the whole run. Each marks itself persistent when it is
    created; a copy made when the start scene is entered again steps aside."""
    return [
        obj("MainThreadDispatcher", [comp("MainThreadDispatcher")]),
        obj("AnalyticsManager", [comp("AnalyticsManager", analyticsEnvironment="Release")]),
        obj("RemoteConfig", [comp("RemoteConfigManager"), comp("MyRemoteConfigController")]),
        obj("GameSfxController", [comp("GameSfxController", audioMixer=MIXER)]),
        obj("DesktopSettings", [comp("DesktopSettings", audioMixer=MIXER)]),
        obj("CrossPromotion", [comp("CrossPromotionManager", _accountName="SlateMill")]),
        obj("AdsManager", [comp(
            "AdsManager",
            accountName="GooglePlay",
            admobBannerID="rr-primary-banner", admobRectBannerID="rr-primary-rect",
            admobInterstitialID=["rr-primary-interstitial"], admobStaticInterstitialID=["rr-primary-static"],
            admobRewardedID=["rr-primary-rewarded"], admobAppOpenID=["rr-primary-appopen"],
            admobAdPlacement="AllPlacements",
            maxSdkKey="rr-mediation-key", bannerAdUnitId="rr-mediation-banner",
            interstitialAdUnitId="rr-mediation-interstitial", rewardedAdUnitId="rr-mediation-rewarded",
            appOpenAdUnitId="rr-mediation-appopen", mRecAdUnitId="rr-mediation-mrec",
            bannerPlacement="Bottom",
            splashSceneSwitch="Enable", splashSceneSwitchTime=splash_seconds,
            privacyPolicyLink="https://slatemill.example/privacy",
            termOfUseLink="https://slatemill.example/terms",
        )]),
    ]
