"""The arena's building blocks: the shared scene kit (scripts/scenes/scene_kit.py) with the
arena's own conventions on top: a widget's pivot sits at its anchor unless told, pictures
are plain colours, and buttons are flat coloured ones with their key under the caption."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
import scene_kit as kit  # noqa: E402
from scene_kit import (ASSETS, DIM, GOLD, INK, REF_H, REF_W, ROOT, WHITE, asset, bind, comp,  # noqa: E402,F401
                       fullscreen, obj, ref, text, ui, write_animation, write_prefab, write_scene)


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None, stretch=False, inset=0):
    return kit.rect(pos, size, anchor, pivot if pivot is not None else anchor, stretch, inset)


def label(name, s, size=40, color=WHITE, pos=(0, 0), box=(600, 80), anchor=(0.5, 0.5), **kw):
    return kit.label(name, s, size, color, pos, box, anchor, pivot=anchor, shadow_color="#00000090", **kw)


def image(color=None, fill=None, raycast=True, cid=None, amount=None):
    return kit.image(None, color=color, fill=fill, raycast=raycast, cid=cid, amount=amount)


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


