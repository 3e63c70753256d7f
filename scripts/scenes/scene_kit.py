"""Building blocks for the game's scene files: objects, components, references and the
widgets our screens are made of. A scene script composes these and writes JSON in the
format the loader reads (docs/scene-format.md)."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# Canvas units of every screen: a landscape phone, scaled to the window.
REF_W, REF_H = 1920, 1080

WHITE = "#FFFFFF"
INK = "#1D1233"
GOLD = "#FFD23F"
DIM = "#0B0618CC"


def ref(target):
    return {"ref": target} if target is not None else None


def comp(kind, cid=None, enabled=True, **fields):
    c = {"type": kind}
    if cid:
        c["id"] = cid
    if not enabled:
        c["enabled"] = False
    fields = {k: v for k, v in fields.items() if v is not None}
    if fields:
        c["fields"] = fields
    return c


def obj(name, components=(), children=(), oid=None, active=True, layer=None, tag=None, persistent=False,
        position=None, rotation=None, scale=None, prefab=None, overrides=None):
    o = {}
    if oid:
        o["id"] = oid
    if prefab:
        o["prefab"] = prefab
    o["name"] = name
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if persistent:
        o["persistent"] = True
    if position is not None:
        o["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        o["rotation"] = {"euler": list(rotation)}
    if scale is not None:
        o["scale"] = list(scale)
    if overrides:
        o["overrides"] = overrides
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = [c for c in children if c is not None]
    return o


def bind(target, operation, arg=None):
    """A widget event calling `operation` on the component or object `target`."""
    b = {"target": ref(target), "operation": operation}
    if isinstance(arg, bool):
        raise ValueError("bindings take int, float, string or object arguments")
    if isinstance(arg, int):
        b["argument"] = {"kind": "Int", "intValue": arg}
    elif isinstance(arg, float):
        b["argument"] = {"kind": "Float", "floatValue": arg}
    elif isinstance(arg, str):
        b["argument"] = {"kind": "String", "stringValue": arg}
    elif isinstance(arg, dict) and "object" in arg:
        b["argument"] = {"kind": "Object", "objectValue": ref(arg["object"])}
    elif arg is not None:
        raise ValueError("unsupported binding argument %r" % (arg,))
    return b


def sprite(name):
    """The asset path of a picture under assets/ui; it must have been drawn."""
    path = "ui/%s.png" % name
    if not os.path.exists(os.path.join(ASSETS, path)):
        raise SystemExit("missing picture %s: run scripts/pictures/make_pictures.py" % path)
    return path


def asset(path):
    if not os.path.exists(os.path.join(ASSETS, path)):
        raise SystemExit("missing asset " + path)
    return path


# ---- widgets ----

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False, inset=0):
    if stretch:
        return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                    anchoredPosition=[0, 0], sizeDelta=[-2 * inset, -2 * inset])
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), pivot=list(pivot),
                anchoredPosition=list(pos), sizeDelta=list(size))


def ui(name, rt, *components, children=(), oid=None, active=True):
    return obj(name, [rt, *components], children, oid=oid, active=active, layer="UI")


def image(picture=None, color=None, fill=None, raycast=True, cid=None, amount=None):
    return comp("Image", cid, sprite=sprite(picture) if picture else None, color=color, fillMethod=fill,
                raycastTarget=None if raycast else False, fillAmount=amount)


def text(s, size=40, color=WHITE, align="MiddleCenter", cid=None):
    return comp("Text", cid, text=s, fontSize=size, color=color, alignment=align, raycastTarget=False)


def label(name, s, size=40, color=WHITE, pos=(0, 0), box=(600, 80), anchor=(0.5, 0.5), align="MiddleCenter",
          oid=None, cid=None, shadow=True, active=True, pivot=(0.5, 0.5), shadow_color="#00000080"):
    """A text; titles get a soft drop shadow, drawn under it."""
    kids = []
    if shadow:
        kids.append(ui(name + "Shadow", rect((4, -5), box), text(s, size, shadow_color, align)))
    kids.append(ui(name + "Text", rect(stretch=True), text(s, size, color, align, cid=cid)))
    return ui(name, rect(pos, box, anchor, pivot), children=kids, oid=oid, active=active)


def fullscreen(name, *components, children=(), oid=None, active=True):
    return ui(name, rect(stretch=True), *components, children=children, oid=oid, active=active)


class Buttons:
    """Makes buttons with the hover picture and sounds that every button of a screen shares."""

    def __init__(self, sounds_source=None, hover_clip=None, pop_clip=None):
        self.source = sounds_source
        self.hover_clip = hover_clip
        self.pop_clip = pop_clip
        self.count = 0

    def feedback(self, picture, image_id):
        # Pictures without a lit twin (the avatars) keep their look on hover.
        lit = picture + "_hover"
        if not os.path.exists(os.path.join(ASSETS, "ui", lit + ".png")):
            lit = picture
        return comp("Buttons_animation", normal=sprite(picture), hover=sprite(lit),
                    sourceImg=ref(image_id), audioSource=ref(self.source), hoverSound=self.hover_clip,
                    popSound=self.pop_clip)

    def make(self, name, picture, on_click, pos=(0, 0), size=(480, 140), anchor=(0.5, 0.5), caption=None,
             caption_size=48, icon=None, icon_size=None, hint=None, oid=None, children=(), active=True,
             caption_color=WHITE, extra=()):
        self.count += 1
        image_id = "%s_img%d" % (name, self.count)
        kids = []
        if icon:
            side = icon_size or size[1] * 0.5
            at = (-size[0] / 2 + size[1] * 0.55, 4) if caption else (0, 6)
            kids.append(ui(name + "Icon", rect(at, (side, side)), image(icon, raycast=False)))
        if caption:
            shift = size[1] * 0.3 if icon else 0
            kids.append(ui(name + "Caption", rect((shift, 6), (size[0] - shift * 2 - 20, size[1])),
                           text(caption, caption_size, caption_color)))
        if hint:
            kids.append(ui(name + "Hint", rect((0, -size[1] / 2 - 26), (size[0] + 80, 40)), text(hint, 26, "#FFFFFFB0")))
        kids.extend(children)
        return ui(name, rect(pos, size, anchor), image(picture, cid=image_id),
                  comp("Button", onClick=on_click if isinstance(on_click, list) else [on_click],
                       targetImage=ref(image_id)),
                  self.feedback(picture, image_id), *extra, children=kids, oid=oid, active=active)


def check_ids(name, objects):
    ids = set()

    def check(node):
        if "id" in node:
            if node["id"] in ids:
                raise SystemExit("%s: duplicate id %s" % (name, node["id"]))
            ids.add(node["id"])
        for c in node.get("components", []):
            check(c)
        for c in node.get("children", []):
            check(c)
    for o in objects:
        check(o)


def write_asset(path, doc):
    """Writes assets/PATH. RR_SCENES_OUT writes into that folder instead, so a test can
    compare what the scripts make with what is committed."""
    folder = os.environ.get("RR_SCENES_OUT")
    out_path = os.path.join(folder, os.path.basename(path)) if folder else os.path.join(ASSETS, path)
    with open(out_path, "w") as out:
        json.dump(doc, out, indent=1)
        out.write("\n")
    print(out_path)


def write_scene(name, objects):
    check_ids(name, objects)
    write_asset("scenes/%s.json" % name, {"objects": objects})


def write_prefab(name, root):
    check_ids(name, [root])
    write_asset("prefabs/%s.json" % name, {"objects": [root]})


def write_animation(name, doc):
    write_asset("animation/%s.json" % name, doc)
