"""Small picture kit for the game's art: a supersampled polygon painter,
24-bit BMP and PNG writers and a tiny bitmap font. Standard library only.

Sprites are painted as flat-coloured polygons in the sprite's own unit
square (0..1 across, 0..1 down). Each pixel is sampled SS x SS times; a pixel
is opaque when at least half of its samples are covered, and then takes the
average colour of the covered samples only. So edges stay crisp against the
colour key and nothing ever blends into it.
"""
import math
import struct
import zlib

KEY = (0, 0, 0)          # the colour key: black, the colour of the empty floor
NEAR_BLACK = (14, 14, 18)  # darkest opaque colour a sprite may use


class Layer:
    """A supersampled sprite canvas of w x h pixels."""

    def __init__(self, w, h, ss=4):
        self.w, self.h, self.ss = w, h, ss
        self.sw, self.sh = w * ss, h * ss
        self.buf = [None] * (self.sw * self.sh)

    # -- geometry helpers -------------------------------------------------
    def px(self, n=1.0):
        """n pixels across, in unit coordinates."""
        return n / self.w

    def py(self, n=1.0):
        return n / self.h

    def poly(self, pts, colour, rule="evenodd"):
        """Fills a polygon given in unit coordinates."""
        if len(pts) < 3:
            return
        sp = [(x * self.sw, y * self.sh) for x, y in pts]
        xs = [p[0] for p in sp]
        ys = [p[1] for p in sp]
        x0 = max(0, int(math.floor(min(xs))))
        x1 = min(self.sw - 1, int(math.ceil(max(xs))))
        y0 = max(0, int(math.floor(min(ys))))
        y1 = min(self.sh - 1, int(math.ceil(max(ys))))
        n = len(sp)
        edges = [(sp[i], sp[(i + 1) % n]) for i in range(n)]
        for sy in range(y0, y1 + 1):
            cy = sy + 0.5
            xings = []
            for (ax, ay), (bx, by) in edges:
                if (ay <= cy < by) or (by <= cy < ay):
                    xings.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            if not xings:
                continue
            xings.sort()
            row = sy * self.sw
            for i in range(0, len(xings) - 1, 2):
                xa = max(x0, int(math.ceil(xings[i] - 0.5)))
                xb = min(x1, int(math.floor(xings[i + 1] - 0.5)))
                for sx in range(xa, xb + 1):
                    c = colour(sx / self.sw, sy / self.sh) if callable(colour) else colour
                    if c is not None:
                        self.buf[row + sx] = c

    def erase_poly(self, pts):
        """Cuts a hole (back to transparent) in the shape of a polygon."""
        self.poly(pts, lambda x, y: "HOLE")
        self.buf = [None if c == "HOLE" else c for c in self.buf]

    def rect(self, x0, y0, x1, y1, colour):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour)

    def ellipse(self, cx, cy, rx, ry, colour, n=40):
        self.poly(ellipse_pts(cx, cy, rx, ry, n), colour)

    def ring(self, cx, cy, rx, ry, width_x, width_y, colour, n=48):
        """An elliptic ring: the band between two ellipses."""
        outer = ellipse_pts(cx, cy, rx, ry, n)
        inner = ellipse_pts(cx, cy, max(rx - width_x, 0.0001), max(ry - width_y, 0.0001), n)
        # even-odd fill of both contours joined by a zero-width bridge
        self.poly(outer + [outer[0]] + inner[::-1] + [inner[-1]], colour)

    def line(self, x0, y0, x1, y1, width, colour):
        """A thick segment; width in unit coordinates of the x axis."""
        dx, dy = (x1 - x0) * self.w, (y1 - y0) * self.h
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln, dx / ln  # normal in pixel space
        hw = width * self.w / 2
        ox, oy = nx * hw / self.w, ny * hw / self.h
        self.poly([(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)], colour)

    # -- output -------------------------------------------------------------
    def pixels(self, threshold=0.5):
        """Resolves the samples into rows of RGB tuples (KEY for transparent)."""
        ss = self.ss
        need = threshold * ss * ss
        out = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r = g = b = cnt = 0
                for j in range(ss):
                    base = (y * ss + j) * self.sw + x * ss
                    for i in range(ss):
                        c = self.buf[base + i]
                        if c is not None:
                            r += c[0]
                            g += c[1]
                            b += c[2]
                            cnt += 1
                if cnt >= need and cnt > 0:
                    row.append(opaque((r // cnt, g // cnt, b // cnt)))
                else:
                    row.append(KEY)
            out.append(row)
        return out


def opaque(c):
    """A colour that can never be mistaken for the key."""
    r, g, b = (max(0, min(255, int(v))) for v in c)
    if r + g + b < 3 * NEAR_BLACK[0]:
        return NEAR_BLACK
    return (r, g, b)


def ellipse_pts(cx, cy, rx, ry, n=40, a0=0.0):
    return [(cx + rx * math.cos(a0 + 2 * math.pi * i / n), cy + ry * math.sin(a0 + 2 * math.pi * i / n))
            for i in range(n)]


def rotate_pts(pts, angle, cx=0.5, cy=0.5):
    """Rotates unit-square points clockwise (screen y grows downwards)."""
    ca, sa = math.cos(angle), math.sin(angle)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(c, f):
    return tuple(max(0, min(255, int(round(v * f)))) for v in c)


# -- plain raster pictures ---------------------------------------------------
class Picture:
    """A plain RGB picture (rows of tuples) for backgrounds and screens."""

    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.rows = [[colour] * w for _ in range(h)]

    def get(self, x, y):
        return self.rows[y][x]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.rows[y][x] = c

    def blend(self, x, y, c, a):
        if 0 <= x < self.w and 0 <= y < self.h and a > 0:
            self.rows[y][x] = mix(self.rows[y][x], c, min(1.0, a))

    def fill_rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            row = self.rows[y]
            for x in range(max(0, x0), min(self.w, x1)):
                row[x] = c

    def paste(self, rows, x0, y0, key=KEY):
        """Copies a sprite, leaving its key-coloured pixels out."""
        for j, row in enumerate(rows):
            for i, c in enumerate(row):
                if c != key:
                    self.set(x0 + i, y0 + j, c)

    def disc(self, cx, cy, r, c, a=1.0, soft=1.0):
        for y in range(int(cy - r - 2), int(cy + r + 3)):
            for x in range(int(cx - r - 2), int(cx + r + 3)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cov = max(0.0, min(1.0, (r - d) / soft + 0.5))
                if cov > 0:
                    self.blend(x, y, c, a * cov)

    def thick_line(self, x0, y0, x1, y1, width, c, a=1.0):
        dx, dy = x1 - x0, y1 - y0
        ln2 = dx * dx + dy * dy or 1.0
        hw = width / 2
        for y in range(int(min(y0, y1) - hw - 2), int(max(y0, y1) + hw + 3)):
            for x in range(int(min(x0, x1) - hw - 2), int(max(x0, x1) + hw + 3)):
                px, py = x + 0.5, y + 0.5
                t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / ln2))
                d = math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))
                cov = max(0.0, min(1.0, hw - d + 0.5))
                if cov > 0:
                    self.blend(x, y, c, a * cov)

    def scaled(self, w, h):
        """Box-filtered resize (used for the contact sheet and thumbnails)."""
        out = Picture(w, h)
        for y in range(h):
            sy0, sy1 = y * self.h / h, (y + 1) * self.h / h
            for x in range(w):
                sx0, sx1 = x * self.w / w, (x + 1) * self.w / w
                r = g = b = n = 0
                for yy in range(int(sy0), max(int(sy0) + 1, int(math.ceil(sy1)))):
                    for xx in range(int(sx0), max(int(sx0) + 1, int(math.ceil(sx1)))):
                        c = self.rows[min(yy, self.h - 1)][min(xx, self.w - 1)]
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        n += 1
                out.rows[y][x] = (r // n, g // n, b // n)
        return out


# -- files ---------------------------------------------------------------------
def bmp_bytes(rows):
    """A 24-bit bottom-up BMP of rows of RGB tuples."""
    h = len(rows)
    w = len(rows[0])
    stride = (w * 3 + 3) & ~3
    pad = b"\0" * (stride - w * 3)
    body = bytearray()
    for row in reversed(rows):
        for r, g, b in row:
            body += bytes((b, g, r))
        body += pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + bytes(body)


def write_bmp(path, rows):
    with open(path, "wb") as f:
        f.write(bmp_bytes(rows))


def read_bmp(path):
    """Reads back a 24-bit BMP written by bmp_bytes (for checks and sheets)."""
    data = open(path, "rb").read()
    off = struct.unpack_from("<I", data, 10)[0]
    w, h = struct.unpack_from("<ii", data, 18)
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(h):
        base = off + (h - 1 - y) * stride
        rows.append([(data[base + 3 * x + 2], data[base + 3 * x + 1], data[base + 3 * x]) for x in range(w)])
    return rows


def write_png(path, rows):
    h = len(rows)
    w = len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for c in row:
            raw += bytes(c)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# -- a 5 x 7 bitmap font for captions painted into pictures --------------------
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    " ": "00000 00000 00000 00000 00000 00000 00000", ".": "00000 00000 00000 00000 00000 01100 01100",
    "-": "00000 00000 00000 11111 00000 00000 00000", "!": "00100 00100 00100 00100 00100 00000 00100",
    ":": "00000 01100 01100 00000 01100 01100 00000", "/": "00001 00010 00010 00100 01000 01000 10000",
}


def text_width(text, scale, spacing=1):
    return len(text) * (5 + spacing) * scale - spacing * scale


def draw_text(pic, text, x0, y0, scale, colour, shadow=None, spacing=1):
    """Paints text in the bitmap font; each font pixel is scale x scale."""
    if shadow is not None:
        draw_text(pic, text, x0 + max(1, scale // 2), y0 + max(1, scale // 2), scale, shadow, None, spacing)
    x = x0
    for ch in text.upper():
        rows = FONT.get(ch, FONT[" "]).split()
        for j, bits in enumerate(rows):
            for i, bit in enumerate(bits):
                if bit == "1":
                    pic.fill_rect(x + i * scale, y0 + j * scale, x + (i + 1) * scale, y0 + (j + 1) * scale, colour)
        x += (5 + spacing) * scale


class Rand:
    """A tiny deterministic generator (LCG), so every run draws the same art."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (1664525 * self.s + 1013904223) & 0xFFFFFFFF
        return self.s / 4294967296.0

    def range(self, a, b):
        return a + (b - a) * self.next()

    def int(self, a, b):
        return a + int(self.next() * (b - a + 1)) if b >= a else a


def value_noise(seed, w, h, cell):
    """Smooth value noise in 0..1 over a w x h grid with lattice spacing cell."""
    rnd = Rand(seed)
    gw, gh = w // cell + 2, h // cell + 2
    lattice = [[rnd.next() for _ in range(gw)] for _ in range(gh)]
    out = []
    for y in range(h):
        fy = y / cell
        iy = int(fy)
        ty = fy - iy
        ty = ty * ty * (3 - 2 * ty)
        row = []
        for x in range(w):
            fx = x / cell
            ix = int(fx)
            tx = fx - ix
            tx = tx * tx * (3 - 2 * tx)
            a = lattice[iy][ix] + (lattice[iy][ix + 1] - lattice[iy][ix]) * tx
            b = lattice[iy + 1][ix] + (lattice[iy + 1][ix + 1] - lattice[iy + 1][ix]) * tx
            row.append(a + (b - a) * ty)
        out.append(row)
    return out
