#!/usr/bin/env python3
"""Draws the tutorial's pictures into assets/ui/: the pointer arrows, the rings that light up
a button or the stick, and the drag sign of the camera step.

    python3 scripts/tutorial/tutorial_pictures.py

make_tutorial.py runs it too; commit the PNGs with the scripts."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "pictures"))
from draw import Picture, hex_color, sd_circle, sd_polygon, sd_ring, sd_round_box, sd_segment, sd_union  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "ui"))
GOLD = hex_color("#ffd23f")
EDGE = hex_color("#5a3a00")
SHADOW = (0, 0, 0, 0.35)


def arrow(up=False):
    """A fat arrow pointing down (or up), gold with a dark edge."""
    p = Picture(128, 160)

    def turn(points):
        return [(x, 160 - y) for x, y in points] if up else points
    points = [(40, 10), (88, 10), (88, 80), (118, 80), (64, 150), (10, 80), (40, 80)]
    p.fill(sd_polygon(turn([(x + 3, y + 4) for x, y in points])), SHADOW, soft=4)
    p.fill(sd_polygon(turn(points)), EDGE)
    inner = [(46, 16), (82, 16), (82, 86), (104, 86), (64, 138), (24, 86), (46, 86)]
    p.fill(sd_polygon(turn(inner)), GOLD)
    return p


def ring(width, height, radius):
    """A glowing outline that sits round a button."""
    p = Picture(width, height)
    box = sd_round_box(width / 2, height / 2, width / 2 - 12, height / 2 - 12, radius)
    p.fill(sd_ring(box, 10), (1, 0.82, 0.25, 0.45), soft=10)
    p.fill(sd_ring(box, 5), GOLD)
    return p


def round_ring(size):
    p = Picture(size, size)
    circle = sd_circle(size / 2, size / 2, size / 2 - 14)
    p.fill(sd_ring(circle, 10), (1, 0.82, 0.25, 0.45), soft=10)
    p.fill(sd_ring(circle, 5), GOLD)
    return p


def drag():
    """A fingertip between two arrows: drag sideways."""
    p = Picture(320, 160)
    cy = 80
    shaft = sd_segment(40, cy, 280, cy, 9)
    heads = sd_union(sd_polygon([(10, cy), (62, cy - 36), (62, cy + 36)]),
                     sd_polygon([(310, cy), (258, cy - 36), (258, cy + 36)]))
    both = sd_union(shaft, heads)
    p.fill(lambda x, y: both(x - 3, y - 4), SHADOW, soft=4)
    p.fill(both, GOLD)
    p.fill(sd_circle(160, cy, 38), EDGE)
    p.fill(sd_circle(160, cy, 31), (1, 1, 1, 1))
    return p


PICTURES = {
    "tutorial_arrow": arrow,
    "tutorial_arrow_up": lambda: arrow(up=True),
    "tutorial_ring": lambda: ring(232, 142, 24),
    "tutorial_ring_round": lambda: round_ring(320),
    "tutorial_drag": drag,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in PICTURES.items():
        make().save(os.path.join(OUT, name + ".png"))
        print("assets/ui/%s.png" % name)


if __name__ == "__main__":
    main()
