"""Building blocks for the arena's files: objects, components, references, widgets, and
the writers. Scene and prefab files follow docs/scene-format.md; animation files the clip
and controller formats of src/platform/animation."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# Canvas units of the in-game screen: a landscape phone, scaled to the window.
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


def obj(name, components=(), children=(), oid=None, active=True, layer=None, tag=None, position=None,
        rotation=None, scale=None, prefab=None, overrides=None):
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
    elif arg is not None:
        raise ValueError("unsupported binding argument %r" % (arg,))
    return b


def asset(path):
    if not os.path.exists(os.path.join(ASSETS, path)):
        raise SystemExit("missing asset " + path)
    return path


# ---- widgets ----

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None, stretch=False, inset=0):
    if stretch:
        return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                    anchoredPosition=[0, 0], sizeDelta=[-2 * inset, -2 * inset])
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor),
                pivot=list(pivot if pivot is not None else anchor), anchoredPosition=list(pos),
                sizeDelta=list(size))


def ui(name, rt, *components, children=(), oid=None, active=True):
    return obj(name, [rt, *components], children, oid=oid, active=active, layer="UI")


def image(color=None, fill=None, raycast=True, cid=None, amount=None):
    return comp("Image", cid, color=color, fillMethod=fill, raycastTarget=None if raycast else False,
                fillAmount=amount)


def text(s, size=40, color=WHITE, align="MiddleCenter", cid=None):
    return comp("Text", cid, text=s, fontSize=size, color=color, alignment=align, raycastTarget=False)


def label(name, s, size=40, color=WHITE, pos=(0, 0), box=(600, 80), anchor=(0.5, 0.5), align="MiddleCenter",
          oid=None, cid=None, shadow=True, active=True):
    """A text; titles get a soft drop shadow, drawn under it."""
    kids = []
    if shadow:
        kids.append(ui(name + "Shadow", rect((4, -5), box), text(s, size, "#00000090", align)))
    kids.append(ui(name + "Text", rect(stretch=True), text(s, size, color, align, cid=cid)))
    return ui(name, rect(pos, box, anchor), children=kids, oid=oid, active=active)


def fullscreen(name, *components, children=(), oid=None, active=True):
    return ui(name, rect(stretch=True), *components, children=children, oid=oid, active=active)


def button(name, caption, on_click, pos, size, anchor, color, caption_size=40, hint=None, oid=None,
           down=None, up=None, caption_color=WHITE):
    """A flat coloured button with its caption and, under it, the key that does the same."""
    image_id = name + "Image"
    fields = {"onClick": on_click if isinstance(on_click, list) else ([on_click] if on_click else [])}
    if down:
        fields["onPointerDown"] = [down]
    if up:
        fields["onPointerUp"] = [up]
    lift = 10 if hint else 0
    kids = [ui(name + "Caption", rect((0, lift), size), text(caption, caption_size, caption_color))]
    if hint:
        kids.append(ui(name + "Hint", rect((0, -size[1] / 2 + 16), (size[0], 26)), text(hint, 20, "#FFFFFFB0")))
    return ui(name, rect(pos, size, anchor), image(color, cid=image_id),
              comp("Button", oid, targetImage=ref(image_id), **fields), children=kids)


# ---- writers ----

def _check_ids(name, objects):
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


def _write(path, doc):
    with open(os.path.join(ASSETS, path), "w") as out:
        json.dump(doc, out, indent=1)
        out.write("\n")
    print("assets/" + path)


def write_scene(name, objects):
    _check_ids(name, objects)
    _write("scenes/%s.json" % name, {"objects": objects})


def write_prefab(name, root):
    _check_ids(name, [root])
    _write("prefabs/%s.json" % name, {"objects": [root]})


def write_animation(name, doc):
    _write("animation/%s.json" % name, doc)
