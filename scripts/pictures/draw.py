"""A small anti-aliased 2D painter for the game's UI pictures: signed-distance shapes,
gradients and PNG output, in plain Python so the pictures can be remade anywhere."""
import math
import struct
import zlib


def hex_color(text, alpha=1.0):
    text = text.lstrip("#")
    r, g, b = (int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
    return (r, g, b, alpha)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# ---- signed distances, in pixels; negative inside ----

def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_round_box(cx, cy, hw, hh, r):
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return f


def sd_segment(ax, ay, bx, by, r):
    def f(x, y):
        px, py = x - ax, y - ay
        dx, dy = bx - ax, by - ay
        h = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy or 1.0)))
        return math.hypot(px - dx * h, py - dy * h) - r
    return f


def sd_polygon(points):
    n = len(points)

    def f(x, y):
        d = (x - points[0][0]) ** 2 + (y - points[0][1]) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            ex, ey = points[j][0] - points[i][0], points[j][1] - points[i][1]
            wx, wy = x - points[i][0], y - points[i][1]
            h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey or 1.0)))
            bx, by = wx - ex * h, wy - ey * h
            d = min(d, bx * bx + by * by)
            c1 = y >= points[i][1]
            c2 = y < points[j][1]
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    return f


def sd_ring(inner, width):
    return lambda x, y: abs(inner(x, y)) - width


def sd_union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def sd_subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def sd_intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def star_points(cx, cy, outer, inner, spikes=5, turn=-math.pi / 2):
    pts = []
    for i in range(spikes * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / spikes
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Picture:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.px = [list(background) for _ in range(width * height)]

    def _blend(self, i, color, coverage):
        a = color[3] * coverage
        if a <= 0:
            return
        dst = self.px[i]
        out_a = a + dst[3] * (1 - a)
        if out_a <= 0:
            return
        for c in range(3):
            dst[c] = (color[c] * a + dst[c] * dst[3] * (1 - a)) / out_a
        dst[3] = out_a

    def fill(self, shape, paint, bounds=None, soft=1.0):
        """Paints `shape` (a signed distance) with `paint`: a colour or a function of
        (x, y) giving one. `soft` widens the edge, in pixels (glows, shadows)."""
        x0, y0, x1, y1 = bounds or (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        colour_at = paint if callable(paint) else (lambda x, y: paint)
        for y in range(y0, y1):
            row = y * self.width
            for x in range(x0, x1):
                d = shape(x + 0.5, y + 0.5)
                coverage = 0.5 - d / soft
                if coverage <= 0:
                    continue
                self._blend(row + x, colour_at(x + 0.5, y + 0.5), min(1.0, coverage))

    def save(self, path):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                p = self.px[y * self.width + x]
                raw.extend(int(max(0.0, min(1.0, v)) * 255 + 0.5) for v in p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as out:
            out.write(png)


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, (y - y0) / ((y1 - y0) or 1))
