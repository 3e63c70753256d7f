#!/usr/bin/env python3
"""Draws the game's UI pictures into assets/ui/. Run it after changing a picture here;
the PNGs it writes are committed beside the scenes that use them.

    python3 scripts/pictures/make_pictures.py [--only NAME ...]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw import (Picture, hex_color, mix, sd_circle, sd_intersect, sd_polygon, sd_ring,  # noqa: E402
                  sd_round_box, sd_segment, sd_subtract, sd_union, star_points, vertical)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "ui")

WHITE = (1, 1, 1, 1)
INK = hex_color("#1d1233")

# Button colour families: top, bottom, rim (the darker lip under the face).
FAMILIES = {
    "orange": ("#ffc15a", "#ff7a1f", "#c2470f"),
    "teal": ("#5fe3d2", "#1fa8a0", "#0f6d6b"),
    "purple": ("#a88bff", "#6b47e0", "#43279e"),
    "red": ("#ff7d7d", "#e03b4b", "#9c1f2f"),
    "green": ("#8be36b", "#3fae3a", "#1f6e22"),
    "grey": ("#b9bfd3", "#7d84a0", "#4d536b"),
}

PICTURES = {}


def picture(name):
    def register(fn):
        PICTURES[name] = fn
        return fn
    return register


def face_button(pic, family, radius, hover=False):
    """A glossy button face with a lip, filling the picture; lit up when hovered."""
    top, bottom, rim = (hex_color(c) for c in FAMILIES[family])
    if hover:
        top, bottom = mix(top, WHITE, 0.3), mix(bottom, WHITE, 0.22)
    w, h = pic.width, pic.height
    lip = max(4, h * 0.07)
    pic.fill(sd_round_box(w / 2, h / 2 + 2, w / 2 - 3, h / 2 - 3, radius), (0, 0, 0, 0.25), soft=4)
    pic.fill(sd_round_box(w / 2, h / 2, w / 2 - 4, h / 2 - 4, radius), rim)
    face = sd_round_box(w / 2, h / 2 - lip / 2, w / 2 - 4, h / 2 - 4 - lip / 2, radius)
    pic.fill(face, vertical(top, bottom, 4, h - lip))
    shine = sd_intersect(face, sd_round_box(w / 2, h * 0.22, w / 2 - 14, h * 0.16, radius * 0.7))
    pic.fill(shine, (1, 1, 1, 0.22))


# Pictures drawn in three slices (ui/slices.json): left cap, right cap, in pixels. Their
# middle columns are all alike, so each is drawn only as wide as its caps and a few
# columns between; the game stretches the middle to any width.
CAPS = {}
MIDDLE = 8


def sliced(name, cap):
    CAPS[name] = (cap, cap)
    return 2 * cap + MIDDLE


# width (None: as narrow as its caps allow), height, corner radius
SHAPES = {"button": (None, 140, 56), "round": (160, 160, 74), "card": (None, 520, 48), "tile": (200, 200, 40)}

for family in FAMILIES:
    for shape, (w, h, r) in SHAPES.items():
        for hover in (False, True):
            name = "%s_%s%s" % (shape, family, "_hover" if hover else "")
            # Past the corners and the shine's inset, a face is the same in every column.
            width = w or sliced(name, int(math.ceil(max(4 + r, 14 + 0.7 * r))) + 2)

            def make(family=family, w=width, h=h, r=r, hover=hover):
                pic = Picture(w, h)
                face_button(pic, family, r, hover)
                return pic
            PICTURES[name] = make


# ---- icons: white glyphs on transparent, 128 x 128 ----

def icon(name):
    def register(fn):
        def make():
            pic = Picture(128, 128)
            fn(pic)
            return pic
        PICTURES["icon_" + name] = make
        return fn
    return register


@icon("play")
def _(p):
    p.fill(sd_polygon([(44, 28), (44, 100), (104, 64)]), WHITE)


@icon("star")
def _(p):
    p.fill(sd_polygon(star_points(64, 68, 54, 24)), WHITE)


@icon("shield")
def _(p):
    body = sd_polygon([(64, 12), (108, 28), (104, 70), (64, 116), (24, 70), (20, 28)])
    p.fill(body, WHITE)
    tick = sd_union(sd_segment(44, 64, 58, 80, 7), sd_segment(58, 80, 86, 46, 7))
    p.fill(tick, hex_color("#6b47e0"))


@icon("grid")
def _(p):
    for gx in (40, 88):
        for gy in (40, 88):
            p.fill(sd_round_box(gx, gy, 18, 18, 6), WHITE)


@icon("power")
def _(p):
    arc = sd_subtract(sd_ring(sd_circle(64, 70, 38), 8), sd_polygon([(64, 70), (30, 0), (98, 0)]))
    p.fill(arc, WHITE)
    p.fill(sd_segment(64, 20, 64, 62, 8), WHITE)


@icon("gear")
def _(p):
    teeth = [sd_round_box(64, 64, 12, 54, 5)]
    gear = sd_circle(64, 64, 40)
    for k in range(8):
        a = k * math.pi / 4
        cx, cy = 64 + 44 * math.cos(a), 64 + 44 * math.sin(a)
        teeth.append(sd_circle(cx, cy, 13))
    shape = sd_subtract(sd_union(gear, *teeth[1:]), sd_circle(64, 64, 16))
    p.fill(shape, WHITE)


@icon("back")
def _(p):
    p.fill(sd_union(sd_segment(30, 64, 100, 64, 10), sd_segment(30, 64, 62, 32, 10), sd_segment(30, 64, 62, 96, 10)),
           WHITE)


@icon("close")
def _(p):
    p.fill(sd_union(sd_segment(34, 34, 94, 94, 11), sd_segment(94, 34, 34, 94, 11)), WHITE)


@icon("check")
def _(p):
    p.fill(sd_union(sd_segment(26, 66, 52, 92, 12), sd_segment(52, 92, 104, 36, 12)), WHITE)


@icon("lock")
def _(p):
    p.fill(sd_ring(sd_round_box(64, 46, 24, 28, 24), 8), WHITE, bounds=(0, 0, 128, 60))
    body = sd_subtract(sd_round_box(64, 82, 40, 30, 8), sd_union(sd_circle(64, 76, 9), sd_segment(64, 76, 64, 96, 4)))
    p.fill(body, WHITE)


def speaker(p):
    p.fill(sd_polygon([(18, 48), (40, 48), (68, 22), (68, 106), (40, 80), (18, 80)]), WHITE)


@icon("sound")
def _(p):
    speaker(p)
    for r in (18, 34):
        wave = sd_intersect(sd_ring(sd_circle(70, 64, r), 5), sd_polygon([(70, 64), (128, 10), (128, 118)]))
        p.fill(wave, WHITE)


@icon("sound_off")
def _(p):
    speaker(p)
    p.fill(sd_union(sd_segment(82, 46, 112, 82, 7), sd_segment(112, 46, 82, 82, 7)), WHITE)


def note(p):
    p.fill(sd_circle(44, 94, 16), WHITE)
    p.fill(sd_circle(92, 82, 16), WHITE)
    p.fill(sd_segment(56, 94, 56, 30, 6), WHITE)
    p.fill(sd_segment(104, 82, 104, 18, 6), WHITE)
    p.fill(sd_polygon([(52, 24), (108, 12), (108, 34), (52, 46)]), WHITE)


@icon("music")
def _(p):
    note(p)


@icon("music_off")
def _(p):
    note(p)
    p.fill(sd_segment(18, 18, 110, 110, 7), hex_color("#e03b4b"))


def phone(p):
    p.fill(sd_ring(sd_round_box(64, 64, 22, 40, 8), 5), WHITE)
    p.fill(sd_circle(64, 92, 4), WHITE)


@icon("vibration")
def _(p):
    phone(p)
    for sx in (1, -1):
        for k, off in enumerate((34, 46)):
            x = 64 + sx * off
            p.fill(sd_segment(x, 44 + k * 4, x, 84 - k * 4, 4), WHITE)


@icon("vibration_off")
def _(p):
    phone(p)
    p.fill(sd_segment(18, 18, 110, 110, 7), hex_color("#e03b4b"))


@icon("person")
def _(p):
    p.fill(sd_circle(64, 40, 22), WHITE)
    p.fill(sd_intersect(sd_round_box(64, 112, 46, 44, 40), sd_round_box(64, 94, 60, 30, 0)), WHITE)


@icon("film")
def _(p):
    p.fill(sd_subtract(sd_round_box(64, 64, 50, 38, 10), sd_polygon([(52, 44), (52, 84), (84, 64)])), WHITE)


@icon("sword")
def _(p):
    p.fill(sd_polygon([(100, 14), (114, 14), (114, 28), (54, 88), (40, 74)]), WHITE)
    p.fill(sd_segment(30, 64, 64, 98, 7), WHITE)
    p.fill(sd_segment(44, 84, 20, 108, 8), WHITE)


@icon("flag")
def _(p):
    p.fill(sd_segment(34, 16, 34, 114, 6), WHITE)
    p.fill(sd_polygon([(38, 18), (104, 30), (38, 66)]), WHITE)


@icon("question")
def _(p):
    hook = sd_subtract(sd_ring(sd_circle(64, 44, 22), 9), sd_polygon([(64, 44), (0, 60), (0, 128), (60, 128)]))
    p.fill(hook, WHITE)
    p.fill(sd_segment(64, 66, 64, 80, 9), WHITE)
    p.fill(sd_circle(64, 104, 10), WHITE)


@icon("info")
def _(p):
    p.fill(sd_ring(sd_circle(64, 64, 50), 7), WHITE)
    p.fill(sd_circle(64, 38, 8), WHITE)
    p.fill(sd_segment(64, 58, 64, 92, 8), WHITE)


@icon("trophy")
def _(p):
    p.fill(sd_polygon([(30, 18), (98, 18), (92, 58), (64, 76), (36, 58)]), WHITE)
    p.fill(sd_ring(sd_circle(30, 40, 16), 5), WHITE)
    p.fill(sd_ring(sd_circle(98, 40, 16), 5), WHITE)
    p.fill(sd_segment(64, 74, 64, 96, 8), WHITE)
    p.fill(sd_round_box(64, 104, 28, 8, 4), WHITE)


# ---- avatars: round portraits, 256 x 256 ----

AVATARS = [
    # background, skin, hair, hair style
    ("#ff9f43", "#f2c29b", "#5b3a29", "short"),
    ("#4bcffa", "#8d5a3b", "#1e1e1e", "curly"),
    ("#a55eea", "#f7d6bd", "#f5c542", "long"),
    ("#26de81", "#c68a62", "#b53d1f", "spiky"),
    ("#fd79a8", "#ffe0c7", "#3b2a5c", "bun"),
    ("#778beb", "#6e4a34", "#d9d9d9", "cap"),
]


def avatar(index):
    bg, skin, hair, style = AVATARS[index]
    bg, skin, hair = hex_color(bg), hex_color(skin), hex_color(hair)

    def make():
        p = Picture(256, 256)
        disc = sd_circle(128, 128, 124)
        p.fill(disc, vertical(mix(bg, WHITE, 0.25), bg, 0, 256))
        body = sd_intersect(disc, sd_round_box(128, 250, 78, 60, 50))
        p.fill(body, mix(bg, INK, 0.45))
        if style == "long":
            p.fill(sd_intersect(disc, sd_round_box(128, 150, 70, 80, 50)), hair)
        p.fill(sd_round_box(128, 176, 20, 24, 8), mix(skin, INK, 0.12))
        head = sd_circle(128, 118, 58)
        p.fill(head, skin)
        if style == "short":
            p.fill(sd_intersect(sd_circle(128, 108, 62), sd_round_box(128, 70, 70, 34, 0)), hair)
        elif style == "curly":
            for k in range(9):
                a = math.pi + k * math.pi / 8
                p.fill(sd_circle(128 + 56 * math.cos(a), 112 + 50 * math.sin(a), 20), hair)
        elif style == "long":
            p.fill(sd_intersect(sd_circle(128, 112, 62), sd_round_box(128, 72, 70, 30, 0)), hair)
        elif style == "spiky":
            pts = [(66, 100)]
            for k in range(7):
                x = 70 + k * 19
                pts += [(x, 86), (x + 9, 44 - (k % 2) * 10)]
            pts += [(192, 100), (190, 80)]
            p.fill(sd_polygon(pts), hair)
        elif style == "bun":
            p.fill(sd_circle(128, 52, 26), hair)
            p.fill(sd_intersect(sd_circle(128, 110, 62), sd_round_box(128, 74, 70, 30, 0)), hair)
        elif style == "cap":
            p.fill(sd_intersect(sd_circle(128, 110, 62), sd_round_box(128, 76, 70, 30, 0)), hair)
            p.fill(sd_round_box(150, 96, 56, 8, 6), mix(hair, INK, 0.3))
        for ex in (106, 150):
            p.fill(sd_circle(ex, 122, 8), INK)
            p.fill(sd_circle(ex + 3, 119, 2.5), WHITE)
        smile = sd_intersect(sd_ring(sd_circle(128, 132, 24), 4), sd_round_box(128, 160, 30, 12, 0))
        p.fill(smile, INK)
        for cx in (92, 164):
            p.fill(sd_circle(cx, 146, 10), (1, 0.4, 0.45, 0.35), soft=6)
        return p
    return make


for i in range(len(AVATARS)):
    PICTURES["avatar_%d" % i] = avatar(i)


@picture("avatar_marker")
def _():
    p = Picture(256, 256)
    p.fill(sd_ring(sd_circle(128, 128, 120), 7), hex_color("#ffd23f"))
    return p


@picture("level_highlight")
def _():
    p = Picture(200, 200)
    p.fill(sd_ring(sd_round_box(100, 100, 92, 92, 44), 6), hex_color("#ffd23f"))
    return p


@picture("badge_done")
def _():
    p = Picture(96, 96)
    p.fill(sd_circle(48, 48, 44), hex_color("#3fae3a"))
    p.fill(sd_ring(sd_circle(48, 48, 44), 3), WHITE)
    p.fill(sd_union(sd_segment(26, 50, 42, 66, 7), sd_segment(42, 66, 70, 34, 7)), WHITE)
    return p


@picture("badge_lock")
def _():
    p = Picture(96, 96)
    p.fill(sd_circle(48, 48, 44), hex_color("#4d536b"))
    p.fill(sd_ring(sd_round_box(48, 38, 14, 16, 14), 5), WHITE, bounds=(0, 0, 96, 44))
    p.fill(sd_round_box(48, 60, 22, 16, 5), WHITE)
    return p


@picture("bar_back")
def _():
    p = Picture(800, 56)
    p.fill(sd_round_box(400, 28, 398, 26, 26), hex_color("#140b26", 0.85))
    p.fill(sd_ring(sd_round_box(400, 28, 396, 24, 24), 2), (1, 1, 1, 0.35))
    return p


@picture("bar_fill")
def _():
    p = Picture(800, 56)
    p.fill(sd_round_box(400, 28, 392, 20, 20), vertical(hex_color("#ffe36e"), hex_color("#ff8a1f"), 8, 48))
    p.fill(sd_round_box(400, 18, 380, 6, 6), (1, 1, 1, 0.35))
    return p


@picture("toast")
def _(w=sliced("toast", 64)):
    p = Picture(w, 120)
    p.fill(sd_round_box(w / 2, 62, w / 2 - 6, 54, 54), (0, 0, 0, 0.3), soft=6)
    p.fill(sd_round_box(w / 2, 58, w / 2 - 10, 52, 52), hex_color("#1d1233", 0.92))
    p.fill(sd_ring(sd_round_box(w / 2, 58, w / 2 - 12, 50, 50), 2), hex_color("#ffd23f"))
    return p


@picture("panel")
def _(w=sliced("panel", 64)):
    p = Picture(w, 640)
    p.fill(sd_round_box(w / 2, 326, w / 2 - 6, 310, 48), (0, 0, 0, 0.35), soft=10)
    p.fill(sd_round_box(w / 2, 320, w / 2 - 10, 310, 44), vertical(hex_color("#3a2673"), hex_color("#241650"), 0, 640))
    p.fill(sd_ring(sd_round_box(w / 2, 320, w / 2 - 14, 306, 40), 3), hex_color("#8f74ff", 0.9))
    return p


@picture("field")
def _(w=sliced("field", 32)):
    p = Picture(w, 100)
    p.fill(sd_round_box(w / 2, 50, w / 2 - 4, 46, 22), hex_color("#f4f1ff"))
    p.fill(sd_ring(sd_round_box(w / 2, 50, w / 2 - 6, 44, 20), 3), hex_color("#8f74ff"))
    return p


def ragdoll(p, x, ground, height, color, pose):
    """A chunky ragdoll silhouette: head, body and limbs as capsules."""
    s = height / 100.0
    hips = (x, ground - 48 * s)
    chest = (x + pose[0] * s, ground - 78 * s)
    head = (x + pose[0] * 1.3 * s, ground - 96 * s)
    limbs = [
        (hips, (x - 12 * s, ground - 24 * s), (x - 16 * s + pose[1] * s, ground)),
        (hips, (x + 12 * s, ground - 24 * s), (x + 16 * s - pose[1] * s, ground)),
        (chest, (chest[0] - 20 * s, chest[1] + pose[2] * s), (chest[0] - 36 * s, chest[1] + pose[3] * s)),
        (chest, (chest[0] + 20 * s, chest[1] + pose[4] * s), (chest[0] + 38 * s, chest[1] + pose[5] * s)),
    ]
    shapes = [sd_segment(hips[0], hips[1], chest[0], chest[1], 11 * s), sd_circle(head[0], head[1], 11 * s)]
    for a, b, c in limbs:
        shapes.append(sd_segment(a[0], a[1], b[0], b[1], 5.5 * s))
        shapes.append(sd_segment(b[0], b[1], c[0], c[1], 5 * s))
    shape = sd_union(*shapes)
    p.fill(shape, color, bounds=(x - 60 * s, ground - 120 * s, x + 60 * s, ground + 4))


def backdrop(width, height, sun_x, accents):
    p = Picture(width, height)
    horizon = height * 0.66
    sky = [hex_color("#1b1046"), hex_color("#5b2a86"), hex_color("#e2557a"), hex_color("#ffb65c")]

    def sky_at(x, y):
        t = y / horizon
        if t < 0.45:
            return mix(sky[0], sky[1], t / 0.45)
        if t < 0.8:
            return mix(sky[1], sky[2], (t - 0.45) / 0.35)
        return mix(sky[2], sky[3], (t - 0.8) / 0.2)
    p.fill(lambda x, y: -1.0, sky_at)
    for k in range(40):
        sx = (k * 7919) % width
        sy = (k * 104729) % int(horizon * 0.45)
        p.fill(sd_circle(sx, sy, 1.2 + (k % 3) * 0.5), (1, 1, 1, 0.55 + (k % 4) * 0.1))
    sun_y = horizon - height * 0.06
    p.fill(sd_circle(sun_x, sun_y, height * 0.30), hex_color("#ffd27a", 0.12), soft=height * 0.2)
    p.fill(sd_circle(sun_x, sun_y, height * 0.13), vertical(hex_color("#fff3b0"), hex_color("#ff9a4a"), sun_y - height * 0.13, sun_y + height * 0.13))
    far = [(0, horizon)]
    for k in range(13):
        far.append((k * width / 12, horizon - height * (0.08 + 0.07 * ((k * 37) % 5) / 4)))
    far.append((width, horizon))
    p.fill(sd_polygon(far), hex_color("#6a2f7a", 0.85), bounds=(0, horizon - height * 0.2, width, horizon + 2))
    near = [(0, horizon)]
    for k in range(9):
        near.append((k * width / 8, horizon - height * (0.03 + 0.05 * ((k * 53) % 4) / 3)))
    near.append((width, horizon))
    p.fill(sd_polygon(near), hex_color("#3f1d5e"), bounds=(0, horizon - height * 0.12, width, horizon + 2))
    p.fill(lambda x, y: horizon - y, vertical(hex_color("#2f1852"), hex_color("#160b2c"), horizon, height),
           bounds=(0, horizon - 1, width, height))
    arena = lambda x, y: abs(math.hypot((x - width / 2) / (width * 0.42), (y - height * 0.86) / (height * 0.11)) - 1) * height * 0.11 - 3
    p.fill(arena, hex_color("#ff7a1f", 0.55), bounds=(0, horizon, width, height))
    for (cx, cy, size, colour) in accents:
        p.fill(sd_round_box(cx, cy, size, size, size * 0.2), hex_color(colour))
        p.fill(sd_round_box(cx, cy - size * 0.55, size * 0.8, size * 0.25, size * 0.2), (1, 1, 1, 0.18))
    return p


@picture("background")
def _():
    w, h = 1280, 720
    p = backdrop(w, h, w * 0.78, [(150, 560, 34, "#ff7a1f"), (1150, 590, 26, "#1fa8a0"), (1050, 520, 16, "#6b47e0")])
    ragdoll(p, 250, 640, 170, hex_color("#120826"), (6, 8, 10, -30, 8, 24))
    ragdoll(p, 1020, 650, 190, hex_color("#120826"), (-8, -6, 16, 26, -26, -46))
    return p


@picture("splash")
def _():
    w, h = 1280, 720
    p = backdrop(w, h, w * 0.5, [(200, 600, 30, "#1fa8a0"), (1080, 610, 36, "#ff7a1f")])
    ragdoll(p, 640, 660, 210, hex_color("#120826"), (0, 10, -20, -58, -20, -58))
    return p


def main(argv):
    only = set(argv[argv.index("--only") + 1:]) if "--only" in argv else None
    os.makedirs(OUT, exist_ok=True)
    for name, make in PICTURES.items():
        if only and name not in only:
            continue
        make().save(os.path.join(OUT, name + ".png"))
        print("assets/ui/%s.png" % name)
    with open(os.path.join(OUT, "slices.json"), "w") as f:
        f.write("{\n" + ",\n".join(' "ui/%s.png": {"caps": [%d, %d]}' % (name, left, right)
                                     for name, (left, right) in sorted(CAPS.items())) + "\n}\n")
    print("assets/ui/slices.json")


if __name__ == "__main__":
    main(sys.argv[1:])
