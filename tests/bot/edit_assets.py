#!/usr/bin/env python3
"""Changes a copy of the assets for one of the bot's tests (run_bot.sh).

  edit_assets.py unwinnable ASSETS   the first arena level asks for no kills
  edit_assets.py nofinish ASSETS     the first course level loses its finish
  edit_assets.py moved ASSETS        the first course levels' ferries and lift run at other
                                     speeds, two blocks swap and one lies on the ground, the
                                     crane's button is off the middle
"""
import json
import os
import sys


def edit(path, change):
    with open(path) as f:
        document = json.load(f)
    change(document)
    with open(path, "w") as f:
        json.dump(document, f, indent=1)


def every(objects):
    """Each object of a tree, parents before their children."""
    for o in objects:
        yield o
        yield from every(o.get("children", []))


def unwinnable(assets):
    def change(scene):
        handler = next(c for o in every(scene["objects"]) for c in o.get("components", [])
                       if c.get("type") == "LevelHandler")
        handler["fields"]["levels"][0]["maxEnemies"] = 0  # no kill count ever equals 0
    edit(os.path.join(assets, "scenes", "Gameplay1.json"), change)


def nofinish(assets):
    def strip(objects):
        kept = []
        for o in objects:
            if any(c.get("type") == "TriggeringObjects" for c in o.get("components", [])):
                continue
            o["children"] = strip(o.get("children", []))
            kept.append(o)
        return kept

    def change(level):
        before = json.dumps(level)
        level["objects"] = strip(level["objects"])
        if json.dumps(level) == before:
            sys.exit("level 0 has no finish to remove")
    edit(os.path.join(assets, "levels", "0.json"), change)


def moved(assets):
    def mover(part, speed, wait):
        for c in part["components"]:
            if c["type"] == "PathFollower":
                c["fields"]["speed"] = speed
                c["fields"]["waitAtPoints"] = wait

    def level0(parts):
        mover(parts["Ferry"], 1.7, 3)

    def level1(parts):
        mover(parts["Ferry"], 2.2, 1.5)
        mover(parts["Lift"], 1.0, 3)

    def level2(parts):
        parts["Block1"]["position"], parts["Block3"]["position"] = parts["Block3"]["position"], parts["Block1"]["position"]
        parts["Block2"]["position"] = [-3.5, 0.28, 13]  # knocked off its stand: on the ground

    def level3(parts):
        parts["Button"]["position"][0] = 0.8  # the crane's button off the middle of the cliff

    for number, change in enumerate([level0, level1, level2, level3]):
        edit(os.path.join(assets, "levels", "%d.json" % number),
             lambda level, change=change: change({c["name"]: c for c in level["objects"][0]["children"]}))


if __name__ == "__main__":
    edits = {"unwinnable": unwinnable, "nofinish": nofinish, "moved": moved}
    if len(sys.argv) != 3 or sys.argv[1] not in edits:
        sys.exit(__doc__)
    edits[sys.argv[1]](sys.argv[2])
