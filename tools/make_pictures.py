"""Backgrounds of the battle view (bfield.dat and its pictures), nogrid.bmp /
grass.bmp, and the screen pictures: lamps 80, 81, 83, the follow camera's
frame 300 and no-signal 301, title 400, load sequence 401, full screen 402
and tournament backdrop 403.

A background fixes the cell size of the battle view: its width is
45 x cell width - 1 and its height 32 x cell height + 9, so every texture
below is laid out on the cell grid of its size.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zimg import (Layer, Picture, Rand, value_noise, mix, shade, write_bmp, draw_text,  # noqa: E402
                  text_width, KEY)

CELLS = [(13, 12), (17, 15), (22, 21)]
SIZE_NAMES = ["sml", "med", "lrg"]

# title, file number, painter; "Blue Coblestone" is the default and comes first
BACKGROUNDS = [
    ("Blue Coblestone", 1, "cobble"),
    ("Green Grass Field", 2, "grass"),
    ("Desert Sand Plates", 3, "sand"),
    ("Deep Space Grid", 4, "space"),
]


def bg_size(cw, ch):
    return 45 * cw - 1, 32 * ch + 9


def clamp(c):
    return tuple(max(0, min(255, int(v))) for v in c)


# -- backgrounds ----------------------------------------------------------------
def cobble(cw, ch, seed=11):
    """One rounded cobblestone per cell, dark blue-grey, with mortar between."""
    w, h = bg_size(cw, ch)
    pic = Picture(w, h, (16, 20, 30))
    noise = value_noise(seed, w, h, max(3, cw // 3))
    rnd = Rand(seed)
    cols, rows = 45, 33
    tints = [[rnd.range(-0.18, 0.18) for _ in range(cols)] for _ in range(rows)]
    hues = [[rnd.range(-1, 1) for _ in range(cols)] for _ in range(rows)]
    r = max(2.0, cw * 0.28)
    for y in range(h):
        cy = y // ch
        fy = y - cy * ch
        for x in range(w):
            cx = x // cw
            fx = x - cx * cw
            # distance inside a rounded rectangle inset by one pixel
            ix = min(fx - 0.5, cw - 1.5 - fx)
            iy = min(fy - 0.5, ch - 1.5 - fy)
            if ix < 0 or iy < 0:
                d = -1.0
            else:
                dx = max(0.0, r - ix)
                dy = max(0.0, r - iy)
                d = r - math.hypot(dx, dy) if (dx > 0 and dy > 0) else min(ix, iy) + 0.001
            n = noise[y][x]
            if d <= 0:
                pic.rows[y][x] = clamp((14 + 8 * n, 18 + 8 * n, 28 + 10 * n))
                continue
            t = tints[min(cy, rows - 1)][cx]
            hu = hues[min(cy, rows - 1)][cx]
            base = (46 + 6 * hu, 60 + 4 * hu, 92 - 4 * hu)
            f = 1.0 + t + 0.22 * (n - 0.5)
            # light from the upper left, darker lower-right rim
            edge = min(1.0, d / 2.0)
            lit = 1.0 + 0.28 * (1 - edge) * (1 if fx + fy < (cw + ch) / 2 else -1)
            pic.rows[y][x] = clamp(shade(base, f * lit))
    return pic


def grass(cw, ch, seed=23):
    w, h = bg_size(cw, ch)
    pic = Picture(w, h)
    n1 = value_noise(seed, w, h, max(4, cw))
    n2 = value_noise(seed + 1, w, h, 2)
    for y in range(h):
        for x in range(w):
            a, b = n1[y][x], n2[y][x]
            c = (34 + 30 * a + 16 * b, 84 + 50 * a + 24 * b, 30 + 18 * a)
            if x % cw == cw - 1 or y % ch == ch - 1:
                c = shade(c, 0.82)
            pic.rows[y][x] = clamp(c)
    return pic


def sand(cw, ch, seed=37):
    w, h = bg_size(cw, ch)
    pic = Picture(w, h)
    n1 = value_noise(seed, w, h, max(6, 2 * cw))
    n2 = value_noise(seed + 5, w, h, 2)
    for y in range(h):
        for x in range(w):
            a, b = n1[y][x], n2[y][x]
            c = (150 + 40 * a + 14 * b, 120 + 34 * a + 12 * b, 78 + 20 * a + 8 * b)
            # plates of 3 x 3 cells with sunken seams
            if x % (3 * cw) == 3 * cw - 1 or y % (3 * ch) == 3 * ch - 1:
                c = shade(c, 0.62)
            elif x % (3 * cw) == 0 or y % (3 * ch) == 0:
                c = shade(c, 1.12)
            elif x % cw == cw - 1 or y % ch == ch - 1:
                c = shade(c, 0.92)
            pic.rows[y][x] = clamp(c)
    return pic


def space(cw, ch, seed=41):
    w, h = bg_size(cw, ch)
    pic = Picture(w, h)
    neb = value_noise(seed, w, h, max(20, 6 * cw))
    for y in range(h):
        for x in range(w):
            a = neb[y][x]
            c = (10 + 28 * a * a, 8 + 10 * a, 24 + 40 * a)
            if x % cw == cw - 1 or y % ch == ch - 1:
                c = mix(c, (30, 90, 130), 0.55)
            pic.rows[y][x] = clamp(c)
    rnd = Rand(seed + 7)
    for _ in range(w * h // 180):
        x, y = rnd.int(0, w - 1), rnd.int(0, h - 1)
        v = rnd.range(0.3, 1.0)
        pic.blend(x, y, (230, 235, 255), v)
    return pic


def steel(cw, ch, seed=53):
    w, h = bg_size(cw, ch)
    pic = Picture(w, h)
    n1 = value_noise(seed, w, h, 2)
    n2 = value_noise(seed + 3, w, h, max(8, 3 * cw))
    for y in range(h):
        for x in range(w):
            px, py = x % (2 * cw), y % (2 * ch)
            a, b = n1[y][x], n2[y][x]
            v = 70 + 14 * a + 22 * b
            c = (v, v + 4, v + 12)
            if px == 2 * cw - 1 or py == 2 * ch - 1:
                c = (30, 32, 40)
            elif px == 0 or py == 0:
                c = shade(c, 1.3)
            rx = min(px, 2 * cw - 2 - px)
            ry = min(py, 2 * ch - 2 - py)
            if rx in (2, 3) and ry in (2, 3) and cw > 14 or rx == 2 and ry == 2:
                c = (130, 136, 150)
            pic.rows[y][x] = clamp(c)
    return pic


PAINTERS = {"cobble": cobble, "grass": grass, "sand": sand, "space": space, "steel": steel}


def cobble_tile(w, h):
    """A cell-sized piece of the default background (for the contact sheet)."""
    key = (w, h)
    if key not in _tiles:
        cw, ch = (w, h) if w < 30 else (w // 3, h // 3)
        pic = cobble(cw, ch)
        _tiles[key] = [pic.rows[ch * 5 + y][cw * 5:cw * 5 + w] for y in range(h)]
    return _tiles[key]


_tiles = {}


def bfield_text():
    """bfield.dat: title in columns 1..24, then the small, medium and large
    picture names starting at columns 26, 41 and 56 (columns 25, 40 and 55
    stay blank so the fields never run together)."""
    lines = []
    for title, n, _ in BACKGROUNDS:
        names = ["%s_%d.bmp" % (s, n) for s in SIZE_NAMES]
        line = title.ljust(24) + " " + names[0].ljust(14) + " " + names[1].ljust(14) + " " + names[2]
        lines.append(line)
    return "".join(l + "\r\n" for l in lines)


# -- screen pictures -------------------------------------------------------------
def lamp(colour, glow):
    pic = Picture(16, 16, (60, 62, 70))
    for i in range(16):
        pic.set(i, 0, (120, 122, 132))
        pic.set(0, i, (120, 122, 132))
        pic.set(i, 15, (30, 30, 36))
        pic.set(15, i, (30, 30, 36))
    pic.disc(8, 8, 6.2, (24, 24, 28))
    pic.disc(8, 8, 5.0, colour)
    if glow:
        pic.disc(8, 8, 3.0, mix(colour, (255, 255, 255), 0.45))
    pic.disc(6.3, 6.0, 1.4, mix(colour, (255, 255, 255), 0.75), 0.9)
    return pic


def follow_frame():
    w, h = 352, 336
    pic = Picture(w, h, (6, 20, 12))
    for y in range(h):
        for x in range(w):
            c = (6, 20 + (6 if y % 2 == 0 else 0), 12)
            if x % 13 == 0 or y % 12 == 0:
                c = (14, 52, 30)
            pic.rows[y][x] = c
    for t in range(3):
        for x in range(w):
            pic.set(x, t, (70, 90, 80))
            pic.set(x, h - 1 - t, (30, 40, 36))
        for y in range(h):
            pic.set(t, y, (70, 90, 80))
            pic.set(w - 1 - t, y, (30, 40, 36))
    g = (90, 255, 150)
    for (x, y, dx, dy) in ((8, 8, 1, 1), (w - 9, 8, -1, 1), (8, h - 9, 1, -1), (w - 9, h - 9, -1, -1)):
        pic.thick_line(x, y, x + dx * 30, y, 3, g)
        pic.thick_line(x, y, x, y + dy * 30, 3, g)
    cx, cy = w / 2, h / 2
    pic.thick_line(cx - 20, cy, cx - 8, cy, 1.5, g, 0.8)
    pic.thick_line(cx + 8, cy, cx + 20, cy, 1.5, g, 0.8)
    pic.thick_line(cx, cy - 20, cx, cy - 8, 1.5, g, 0.8)
    pic.thick_line(cx, cy + 8, cx, cy + 20, 1.5, g, 0.8)
    return pic


def no_signal():
    w, h = 352, 336
    pic = Picture(w, h)
    rnd = Rand(301)
    for y in range(h):
        band = 0.6 + 0.4 * math.sin(y / 9.0)
        for x in range(w):
            v = int(255 * rnd.next() * band)
            pic.rows[y][x] = (v, v, v)
    pic.fill_rect(40, h // 2 - 34, w - 40, h // 2 + 34, (20, 20, 26))
    msg = "NO SIGNAL"
    s = 5
    draw_text(pic, msg, (w - text_width(msg, s)) // 2, h // 2 - 17, s, (255, 70, 60), (60, 0, 0))
    return pic


def sky(pic, top, bottom, horizon):
    for y in range(pic.h):
        t = min(1.0, y / max(1, horizon))
        c = mix(top, bottom, t)
        for x in range(pic.w):
            pic.rows[y][x] = c


def perspective_grid(pic, horizon, colour, rows=14, cols=24):
    w, h = pic.w, pic.h
    vx = w / 2
    for i in range(-cols, cols + 1):
        x_bottom = vx + i * w / cols * 1.4
        pic.thick_line(vx + i * 6, horizon, x_bottom, h, 1.2, colour, 0.7)
    for j in range(1, rows + 1):
        t = (j / rows) ** 2.2
        y = horizon + t * (h - horizon)
        pic.thick_line(0, y, w, y, 1.2, colour, 0.4 + 0.5 * t)


def stars(pic, seed, ymax, n):
    rnd = Rand(seed)
    for _ in range(n):
        x, y = rnd.int(0, pic.w - 1), rnd.int(0, int(ymax))
        pic.blend(x, y, (255, 255, 255), rnd.range(0.2, 1.0))


def big_vorkin(pic, x0, y0, size, heading_angle=0.0, shield=False):
    from make_sprites import unit_rows
    rows = unit_rows(size, size, heading_angle, 0, shield)
    pic.paste(rows, x0, y0)


def title_picture():
    pic = Picture(640, 480)
    horizon = 250
    sky(pic, (6, 4, 20), (60, 24, 70), horizon)
    stars(pic, 400, horizon - 20, 260)
    pic.disc(510, 90, 46, (190, 110, 80))
    pic.disc(496, 78, 40, (220, 150, 110), 0.6)
    pic.fill_rect(0, horizon, 640, 480, (12, 14, 30))
    perspective_grid(pic, horizon, (80, 200, 255))
    for i, (x, y, s, a) in enumerate(((140, 300, 96, 0.5), (420, 310, 80, -0.6), (270, 250, 120, 0.0))):
        big_vorkin(pic, x, y, s, a * math.pi, shield=(i == 1))
    msg = "ZENTAK"
    s = 12
    x = (640 - text_width(msg, s, 2)) // 2
    draw_text(pic, msg, x + 5, 64, s, (20, 10, 40), None, 2)
    draw_text(pic, msg, x, 58, s, (255, 190, 60), None, 2)
    sub = "VORKIN BATTLE SIMULATOR"
    draw_text(pic, sub, (640 - text_width(sub, 3)) // 2, 160, 3, (150, 230, 255), (20, 20, 60))
    return pic


def load_picture(title="BATTLE SIMULATION CONTROL PROCESSOR", tint=(40, 200, 120)):
    pic = Picture(640, 480, (8, 22, 16))
    rnd = Rand(401)
    dim = shade(tint, 0.35)
    for _ in range(140):
        x, y = rnd.int(0, 639), rnd.int(0, 479)
        length = rnd.int(20, 120)
        horiz = rnd.next() < 0.5
        x1, y1 = (x + length, y) if horiz else (x, y + length)
        pic.thick_line(x, y, x1, y1, 2, dim, 0.8)
        pic.disc(x1, y1, 3, tint, 0.8)
        pic.disc(x1, y1, 1.5, (8, 22, 16))
    for _ in range(12):
        x, y = rnd.int(20, 560), rnd.int(20, 420)
        pic.fill_rect(x, y, x + 60, y + 36, (20, 24, 28))
        for k in range(6):
            pic.fill_rect(x + 4 + k * 10, y - 4, x + 8 + k * 10, y, (180, 180, 150))
            pic.fill_rect(x + 4 + k * 10, y + 36, x + 8 + k * 10, y + 40, (180, 180, 150))
    s = 3
    pic.fill_rect(0, 200, 640, 250, (4, 10, 8))
    draw_text(pic, title, (640 - text_width(title, s)) // 2, 214, s, mix(tint, (255, 255, 255), 0.5), (0, 0, 0))
    return pic


def full_screen_picture():
    pic = Picture(640, 480)
    horizon = 180
    sky(pic, (2, 4, 16), (20, 40, 80), horizon)
    stars(pic, 402, horizon, 320)
    pic.fill_rect(0, horizon, 640, 480, (18, 24, 40))
    perspective_grid(pic, horizon, (60, 140, 220), 16, 30)
    for i in range(5):
        big_vorkin(pic, 60 + i * 118, 300 + (i % 2) * 40, 64 + (i % 3) * 8, (i - 2) * 0.3)
    return pic


def tournament_picture():
    pic = load_picture("TOURNAMENT MODE", (230, 180, 50))
    cx, cy = 320, 340
    gold, dark = (240, 190, 60), (150, 100, 20)
    pic.fill_rect(cx - 50, cy + 60, cx + 50, cy + 80, dark)
    pic.fill_rect(cx - 12, cy + 20, cx + 12, cy + 60, gold)
    for y in range(-70, 25):
        half = int(60 * math.sqrt(max(0.0, 1 - ((y + 20) / 90.0) ** 2)))
        for x in range(cx - half, cx + half):
            pic.set(x, cy + y, mix(gold, (255, 250, 200), max(0.0, (x - cx + 30) / 90.0 * (y < -40))))
    pic.thick_line(cx - 60, cy - 50, cx - 86, cy - 10, 7, gold)
    pic.thick_line(cx + 60, cy - 50, cx + 86, cy - 10, 7, gold)
    return pic


def nogrid_texture():
    """The plain ground texture (nogrid.bmp; the battle copies it over grass.bmp)."""
    w = h = 128
    pic = Picture(w, h)
    n1 = value_noise(128, w, h, 16)
    n2 = value_noise(129, w, h, 2)
    for y in range(h):
        for x in range(w):
            a = n1[y][x]
            b = n2[y][x]
            pic.rows[y][x] = clamp((36 + 26 * a + 14 * b, 92 + 44 * a + 20 * b, 32 + 16 * a))
    return pic


def write_bfield(data_dir):
    with open(os.path.join(data_dir, "bfield.dat"), "w", newline="") as f:
        f.write(bfield_text())


def build(data_dir):
    made = {}
    for title, n, painter in BACKGROUNDS:
        for k, (cw, ch) in enumerate(CELLS):
            pic = PAINTERS[painter](cw, ch)
            assert (pic.w, pic.h) == bg_size(cw, ch)
            name = "%s_%d.bmp" % (SIZE_NAMES[k], n)
            write_bmp(os.path.join(data_dir, name), pic.rows)
            made[name] = pic
    write_bfield(data_dir)
    tex = nogrid_texture()
    write_bmp(os.path.join(data_dir, "nogrid.bmp"), tex.rows)
    write_bmp(os.path.join(data_dir, "grass.bmp"), tex.rows)
    sprites = os.path.join(data_dir, "sprites")
    os.makedirs(sprites, exist_ok=True)
    pictures = {
        80: lamp((70, 74, 80), False),
        81: lamp((60, 230, 90), True),
        83: lamp((255, 60, 50), True),
        300: follow_frame(),
        301: no_signal(),
        400: title_picture(),
        401: load_picture(),
        402: full_screen_picture(),
        403: tournament_picture(),
    }
    for res, pic in pictures.items():
        write_bmp(os.path.join(sprites, "res_%04d.bmp" % res), pic.rows)
        made[res] = pic
    return made


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(os.path.join(here, "..", "data"))
