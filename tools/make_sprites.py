"""The sprite bank: one 24-bit BMP per picture resource number, written as
data/sprites/res_NNNN.bmp. Small sprites have the resource number n, the
800x600 ones n + 100 and the 1024x768 ones n + 200.

Every sprite is painted in its own unit square by the functions below and
rendered at each size, so the three banks look alike. Transparent pixels are
pure black, the colour of the empty-floor sprite (resource 87) at (1, 1).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zimg import (KEY, Layer, Picture, ellipse_pts, rotate_pts, mix, shade,  # noqa: E402
                  write_bmp, write_png, draw_text)

CELL = [(13, 12), (17, 15), (22, 21)]
TRIPLE = [(39, 36), (51, 45), (66, 63)]

# -- palette -------------------------------------------------------------------
STEEL = (232, 172, 70)
STEEL_HI = (255, 230, 160)
STEEL_LO = (110, 62, 22)
VISOR = (44, 40, 60)
VISOR_HI = (255, 70, 50)
LEG = (58, 60, 72)
FOOT = (128, 130, 142)
BARREL = (214, 218, 228)
SHIELD = (96, 232, 255)
SHIELD_LO = (40, 150, 210)
OUTLINE = (24, 26, 34)
SCAN = (90, 255, 130)
SCAN_LO = (30, 160, 70)
FIRE_W = (255, 252, 220)
FIRE_Y = (255, 214, 64)
FIRE_O = (255, 128, 24)
FIRE_R = (200, 40, 20)
SMOKE = (96, 84, 80)


def rot(pts, heading_angle):
    return rotate_pts(pts, heading_angle)


def dither(rows, parity=0):
    """Keeps every other pixel of a sprite: a see-through effect that needs no alpha."""
    return [[c if (x + y) % 2 == parity else KEY for x, c in enumerate(row)] for y, row in enumerate(rows)]


def over(base, top):
    """Lays the opaque pixels of `top` over `base`."""
    return [[t if t != KEY else b for b, t in zip(rb, rt)] for rb, rt in zip(base, top)]


# -- the Vorkin ------------------------------------------------------------------
def unit(L, angle, pose, shield):
    """A Vorkin seen from above, facing `angle` (0 north, clockwise), in walking
    pose 0 or 1, with or without its shield bubble."""
    k = min(L.w, L.h)
    stride = 0.10 if pose == 0 else -0.10
    # legs: two feet that swing forward and back
    for side, s in ((-1, stride), (1, -stride)):
        x = 0.5 + side * 0.34
        leg = [(x - 0.11, 0.50 - 0.20 + s), (x + 0.11, 0.50 - 0.20 + s),
               (x + 0.11, 0.50 + 0.24 + s), (x - 0.11, 0.50 + 0.24 + s)]
        L.poly(rot(leg, angle), LEG)
        foot = [(x - 0.11, 0.50 - 0.20 + s), (x + 0.11, 0.50 - 0.20 + s),
                (x + 0.11, 0.50 - 0.07 + s), (x - 0.11, 0.50 - 0.07 + s)]
        L.poly(rot(foot, angle), FOOT)
    # body: an octagon hull with a dark rim and a lit upper-left
    hull = ellipse_pts(0.5, 0.54, 0.32, 0.32, 8, math.pi / 8)
    L.poly(rot(hull, angle), STEEL_LO)
    inner = ellipse_pts(0.5, 0.54, 0.25, 0.25, 8, math.pi / 8)
    L.poly(rot(inner, angle), STEEL)
    L.poly(rotate_pts(ellipse_pts(0.43, 0.60, 0.10, 0.08, 12), 0), STEEL_HI)
    # gun barrel out of the front
    bw = max(0.12, 1.2 / k)
    barrel = [(0.5 - bw / 2, 0.02), (0.5 + bw / 2, 0.02), (0.5 + bw / 2, 0.40), (0.5 - bw / 2, 0.40)]
    L.poly(rot(barrel, angle), BARREL)
    # visor: the bright band that shows where the Vorkin looks
    visor = [(0.27, 0.28), (0.73, 0.28), (0.66, 0.43), (0.34, 0.43)]
    L.poly(rot(visor, angle), (30, 90, 120) if shield else VISOR)
    eye = [(0.40, 0.30), (0.60, 0.30), (0.58, 0.39), (0.42, 0.39)]
    L.poly(rot(eye, angle), (200, 255, 255) if shield else VISOR_HI)
    if shield:
        L.ring(0.5, 0.5, 0.5, 0.5, 1.15 / L.w, 1.15 / L.h, SHIELD)


def unit_rows(w, h, angle, pose, shield):
    L = Layer(w, h)
    unit(L, angle, pose, shield)
    rows = L.pixels()
    if shield:
        # a faint bubble: dithered glow just inside the ring
        G = Layer(w, h)
        G.ring(0.5, 0.5, 0.5 - 1.0 / w, 0.5 - 1.0 / h, 1.2 / w, 1.2 / h, SHIELD_LO)
        rows = over(dither(G.pixels(), 0), rows)
    return rows


# -- arena objects ----------------------------------------------------------------
def block(L, face, light, dark, motif=None):
    """A raised block: bevelled square; drawn three times up-left by the game,
    its dark lower-right edge becomes the block's side."""
    m = 0.0
    L.rect(m, m, 1 - m, 1 - m, dark)
    L.poly([(m, m), (1 - m, m), (1 - m - L.px(1), m + L.py(1)), (m + L.px(1), m + L.py(1)),
            (m + L.px(1), 1 - m - L.py(1)), (m, 1 - m)], light)
    L.rect(m + L.px(1), m + L.py(1), 1 - m - L.px(1), 1 - m - L.py(1), face)
    if motif:
        motif(L)


def motif_crate(L):
    c = (70, 86, 112)
    x0, y0, x1, y1 = L.px(2), L.py(2), 1 - L.px(2), 1 - L.py(2)
    L.line(x0, y0, x1, y1, L.px(1.3), c)
    L.line(x1, y0, x0, y1, L.px(1.3), c)
    L.ring(0.5, 0.5, 0.5 - L.px(1.5), 0.5 - L.py(1.5), L.px(1), L.py(1), c, 4)


def motif_stone(L):
    c = (120, 112, 96)
    L.line(0.2, 0.3, 0.5, 0.45, L.px(0.9), c)
    L.line(0.5, 0.45, 0.62, 0.8, L.px(0.9), c)
    L.line(0.5, 0.45, 0.82, 0.32, L.px(0.9), c)


def motif_stripe(colour):
    def f(L):
        L.rect(L.px(1), 0.40, 1 - L.px(1), 0.60, colour)
    return f


def motif_circle(colour):
    def f(L):
        L.ring(0.5, 0.5, 0.30, 0.30, L.px(1.3), L.py(1.3), colour)
        L.ellipse(0.5, 0.5, 0.09, 0.09, colour)
    return f


def motif_grid(colour):
    def f(L):
        for t in (0.36, 0.64):
            L.rect(t - L.px(0.5), L.py(1), t + L.px(0.5), 1 - L.py(1), colour)
            L.rect(L.px(1), t - L.py(0.5), 1 - L.px(1), t + L.py(0.5), colour)
    return f


def motif_hazard(L):
    for i in range(-3, 4):
        o = i * 0.34
        L.poly([(o + 0.05, 1 - L.py(1)), (o + 0.22, 1 - L.py(1)), (o + 0.22 + 0.9, L.py(1)), (o + 0.05 + 0.9, L.py(1))],
               lambda x, y: (30, 30, 34) if L.px(1) < x < 1 - L.px(1) else None)


def motif_pipes(L):
    for t in (0.3, 0.7):
        L.rect(L.px(1), t - 0.09, 1 - L.px(1), t + 0.09, (232, 150, 80))
        L.rect(L.px(1), t - 0.09, 1 - L.px(1), t - 0.02, (255, 200, 140))


def motif_crystal(L):
    L.poly([(0.5, 0.12), (0.78, 0.5), (0.5, 0.88), (0.22, 0.5)], (214, 150, 255))
    L.poly([(0.5, 0.12), (0.78, 0.5), (0.5, 0.5)], (240, 205, 255))


def motif_barrel(L):
    L.ellipse(0.5, 0.5, 0.36, 0.36, (40, 110, 110))
    L.ring(0.5, 0.5, 0.36, 0.36, L.px(1), L.py(1), (120, 210, 200))
    L.ellipse(0.5, 0.5, 0.10, 0.10, (180, 240, 230))


def motif_rivets(L):
    for x in (0.2, 0.8):
        for y in (0.2, 0.8):
            L.ellipse(x, y, L.px(0.75), L.py(0.75), (150, 156, 170))
    L.rect(0.2, 0.48, 0.8, 0.52 + L.py(0.5), (40, 44, 54))


BLOCKS = {
    # res: (face, light, dark, motif)
    5: ((122, 140, 170), (190, 206, 228), (44, 52, 70), motif_crate),          # "H" steel crate
    4: ((176, 166, 146), (224, 216, 198), (88, 80, 66), motif_stone),          # "V" stone
    8: ((196, 60, 56), (250, 140, 130), (96, 24, 24), motif_stripe((250, 230, 220))),   # "1"
    9: ((56, 96, 200), (140, 176, 250), (24, 38, 96), motif_circle((200, 224, 255))),   # "2"
    7: ((60, 168, 84), (150, 230, 160), (24, 80, 36), motif_grid((30, 110, 50))),        # "3"
    6: ((236, 196, 40), (255, 240, 150), (120, 90, 10), motif_hazard),                   # "4"
    24: ((170, 90, 44), (226, 150, 100), (84, 40, 16), motif_pipes),                      # "5"
    25: ((120, 70, 170), (190, 150, 230), (56, 28, 90), motif_crystal),                  # "6"
    23: ((50, 70, 78), (110, 140, 150), (20, 30, 36), motif_barrel),                     # "7"
    26: ((82, 88, 104), (140, 148, 166), (34, 36, 46), motif_rivets),                    # "8" and the wall
}


def draw_block(res):
    face, light, dark, motif = BLOCKS[res]

    def f(L):
        block(L, face, light, dark, motif)
    return f


def shadow_rows(w, h):
    return [[(16, 18, 26) if (x + y) % 2 == 0 else KEY for x in range(w)] for y in range(h)]


def floor_rows(w, h, grid):
    rows = [[KEY] * w for _ in range(h)]
    if grid:
        g = (44, 46, 60)
        for x in range(w):
            rows[h - 1][x] = g
        for y in range(h):
            rows[y][w - 1] = g
    return rows


def flag(L, cloth=(255, 70, 50), cloth_hi=(255, 170, 90), scale=1.0, ox=0.0, oy=0.0, pole_side=0):
    def P(x, y):
        return (ox + x * scale, oy + y * scale)
    pw = max(0.07, 1.1 / L.w) / scale
    L.poly([P(0.18, 0.06), P(0.18 + pw, 0.06), P(0.18 + pw, 0.94), P(0.18, 0.94)], (220, 222, 230))
    L.poly([P(0.12, 0.86), P(0.36, 0.86), P(0.36, 0.96), P(0.12, 0.96)], (120, 122, 134))
    cloth_pts = [P(0.18 + pw, 0.08), P(0.55, 0.14), P(0.88, 0.08), P(0.82, 0.32), P(0.90, 0.56),
                 P(0.55, 0.50), P(0.18 + pw, 0.56)]
    L.poly(cloth_pts, cloth)
    L.poly([P(0.18 + pw, 0.08), P(0.55, 0.14), P(0.88, 0.08), P(0.84, 0.22), P(0.55, 0.26), P(0.18 + pw, 0.22)],
           cloth_hi)


def draw_flag(L):
    flag(L, (255, 206, 40), (255, 246, 170))
    L.ellipse(0.50, 0.33, 0.07, 0.07, (210, 40, 30))


def pennant(colour, hi, left):
    def f(L):
        ox = 0.0 if left else 0.52
        flag(L, colour, hi, scale=0.48, ox=ox, oy=0.0)
    return f


def draw_mine(L):
    for a in range(4):
        spike = [(0.5 - 0.07, 0.5), (0.5, 0.06), (0.5 + 0.07, 0.5)]
        L.poly(rotate_pts(spike, a * math.pi / 2 + math.pi / 4), (150, 150, 160))
    L.ellipse(0.5, 0.5, 0.30, 0.30, (50, 54, 62))
    L.ring(0.5, 0.5, 0.30, 0.30, L.px(1), L.py(1), (120, 124, 136))
    L.ellipse(0.5, 0.5, 0.11, 0.11, (255, 40, 30))
    L.ellipse(0.47, 0.46, 0.04, 0.04, (255, 180, 170))


def draw_pod(L):
    L.poly(ellipse_pts(0.5, 0.5, 0.47, 0.47, 8, math.pi / 8), (236, 190, 30))
    # hazard teeth on the rim
    for i in range(8):
        a = i * math.pi / 4
        seg = [(0.5 + 0.47 * math.cos(a + math.pi / 8 - 0.2), 0.5 + 0.47 * math.sin(a + math.pi / 8 - 0.2)),
               (0.5 + 0.47 * math.cos(a + math.pi / 8 + 0.18), 0.5 + 0.47 * math.sin(a + math.pi / 8 + 0.18)),
               (0.5 + 0.33 * math.cos(a + math.pi / 8 + 0.18), 0.5 + 0.33 * math.sin(a + math.pi / 8 + 0.18)),
               (0.5 + 0.33 * math.cos(a + math.pi / 8 - 0.2), 0.5 + 0.33 * math.sin(a + math.pi / 8 - 0.2))]
        L.poly(seg, (40, 38, 36))
    L.poly(ellipse_pts(0.5, 0.5, 0.31, 0.31, 8, math.pi / 8), (92, 98, 112))
    L.poly(ellipse_pts(0.5, 0.5, 0.18, 0.18, 8, math.pi / 8), (150, 158, 176))
    L.ellipse(0.5, 0.5, 0.07, 0.07, (120, 255, 160))


def draw_node(L):
    L.ellipse(0.5, 0.5, 0.49, 0.49, (60, 20, 90))
    L.ring(0.5, 0.5, 0.49, 0.49, L.px(2), L.py(2), (230, 90, 255))
    L.ring(0.5, 0.5, 0.40, 0.40, L.px(1), L.py(1), (150, 60, 210))
    for i in range(8):
        a = i * math.pi / 4
        L.line(0.5 + 0.22 * math.cos(a), 0.5 + 0.22 * math.sin(a), 0.5 + 0.40 * math.cos(a),
               0.5 + 0.40 * math.sin(a), L.px(1.2), (200, 120, 255))
    L.ring(0.5, 0.5, 0.25, 0.25, L.px(1.5), L.py(1.5), (255, 150, 255))
    # the centre cell: where a Vorkin must stand to draw from the node
    L.poly([(0.5, 0.5 - 0.15), (0.5 + 0.15, 0.5), (0.5, 0.5 + 0.15), (0.5 - 0.15, 0.5)], (255, 220, 255))
    L.poly([(0.5, 0.5 - 0.08), (0.5 + 0.08, 0.5), (0.5, 0.5 + 0.08), (0.5 - 0.08, 0.5)], (255, 120, 240))


def fireball(L, r=0.5, spikes=9, seed=0.0):
    def star(rad, inner, n, phase):
        pts = []
        for i in range(2 * n):
            a = phase + i * math.pi / n
            rr = rad if i % 2 == 0 else rad * inner
            pts.append((0.5 + rr * math.cos(a), 0.5 + rr * math.sin(a)))
        return pts
    L.poly(star(r, 0.62, spikes, seed), FIRE_R)
    L.poly(star(r * 0.82, 0.66, spikes, seed + 0.3), FIRE_O)
    L.poly(star(r * 0.58, 0.7, spikes - 2, seed + 0.1), FIRE_Y)
    L.ellipse(0.5, 0.5, r * 0.26, r * 0.26, FIRE_W)


def draw_explosion(L):
    fireball(L, 0.5, 7, 0.2)


def draw_big_explosion(L):
    L.ring(0.5, 0.5, 0.49, 0.49, L.px(2), L.py(2), SMOKE)
    fireball(L, 0.44, 11, 0.0)
    for i in range(6):
        a = i * math.pi / 3 + 0.4
        L.ellipse(0.5 + 0.36 * math.cos(a), 0.5 + 0.36 * math.sin(a), 0.06, 0.06, FIRE_Y)


def draw_self_destruct(L):
    L.ring(0.5, 0.5, 0.49, 0.49, L.px(2.5), L.py(2.5), (255, 255, 255))
    L.ring(0.5, 0.5, 0.43, 0.43, L.px(1.5), L.py(1.5), (255, 60, 60))
    pts = []
    for i in range(32):
        a = i * math.pi / 16
        rr = 0.40 if i % 2 == 0 else 0.17
        pts.append((0.5 + rr * math.cos(a), 0.5 + rr * math.sin(a)))
    L.poly(pts, (255, 40, 40))
    pts2 = [(0.5 + (0.28 if i % 2 == 0 else 0.12) * math.cos(i * math.pi / 8 + 0.2),
             0.5 + (0.28 if i % 2 == 0 else 0.12) * math.sin(i * math.pi / 8 + 0.2)) for i in range(16)]
    L.poly(pts2, (255, 230, 120))
    L.ellipse(0.5, 0.5, 0.09, 0.09, (255, 255, 255))


def draw_discharge(L):
    L.ring(0.5, 0.5, 0.48, 0.48, L.px(1.5), L.py(1.5), (150, 140, 255))
    L.ring(0.5, 0.5, 0.30, 0.30, L.px(1), L.py(1), (120, 220, 255))
    for i in range(8):
        a = i * math.pi / 4 + 0.2
        pts = []
        for j, rr in enumerate((0.10, 0.2, 0.27, 0.36, 0.47)):
            off = (0.14 if j % 2 else -0.14)
            pts.append((0.5 + rr * math.cos(a + off), 0.5 + rr * math.sin(a + off)))
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            L.line(x0, y0, x1, y1, L.px(1.3), (220, 240, 255))
    L.ellipse(0.5, 0.5, 0.08, 0.08, (255, 255, 255))


def draw_perimeter(L):
    L.ring(0.5, 0.5, 0.49, 0.49, L.px(1.2), L.py(1.2), SCAN)
    L.ring(0.5, 0.5, 0.36, 0.36, L.px(1), L.py(1), SCAN_LO)
    for i in range(8):
        a = i * math.pi / 4
        L.line(0.5 + 0.40 * math.cos(a), 0.5 + 0.40 * math.sin(a), 0.5 + 0.49 * math.cos(a),
               0.5 + 0.49 * math.sin(a), L.px(1.5), SCAN)


def perimeter_rows(w, h):
    L = Layer(w, h)
    draw_perimeter(L)
    ring = L.pixels()
    F = Layer(w, h)
    F.ring(0.5, 0.5, 0.48, 0.48, 0.1, 0.1, SCAN_LO)
    F.erase_poly([(1 / 3, 1 / 3), (2 / 3, 1 / 3), (2 / 3, 2 / 3), (1 / 3, 2 / 3)])
    return over(dither(F.pixels(), 1), ring)


def sweep_rows(w, h, angle):
    L = Layer(w, h)
    cone = [(0.44, 1.0), (0.56, 1.0), (0.98, 0.0), (0.02, 0.0)]
    L.poly(rot(cone, angle), SCAN_LO)
    fill = dither(L.pixels(), 0)
    E = Layer(w, h)
    E.line(*rot([(0.5, 1.0)], angle)[0], *rot([(0.5, 0.0)], angle)[0], E.px(1.1), SCAN)
    for side in (0.02, 0.98):
        E.line(*rot([(0.5, 1.0)], angle)[0], *rot([(side, 0.0)], angle)[0], E.px(0.9), SCAN)
    return over(fill, E.pixels())


def draw_scan_mark(L):
    c = SCAN
    t = L.px(1.1)
    tv = L.py(1.1)
    for sx in (0, 1):
        for sy in (0, 1):
            x = 0.0 if sx == 0 else 1 - t
            y = 0.0 if sy == 0 else 1 - tv
            L.rect(x, y, x + t, y + (0.34 if sy == 0 else tv), c) if sy == 0 else L.rect(x, y - 0.34 + tv, x + t, y + tv, c)
            L.rect(x if sx == 0 else 1 - 0.34, y, (x + 0.34) if sx == 0 else 1.0, y + tv, c)
    L.ellipse(0.5, 0.5, L.px(1.3), L.py(1.3), (200, 255, 210))


def gunfire(angle):
    def f(L):
        L.line(*rot([(0.5, 1.0)], angle)[0], *rot([(0.5, 0.12)], angle)[0], L.px(1.2), FIRE_Y)
        L.line(*rot([(0.5, 0.95)], angle)[0], *rot([(0.5, 0.45)], angle)[0], L.px(0.9), FIRE_W)
        spark = [(0.5, 0.0), (0.62, 0.2), (0.5, 0.32), (0.38, 0.2)]
        L.poly(rot(spark, angle), FIRE_O)
    return f


def missile(angle):
    def f(L):
        flame = [(0.42, 0.74), (0.58, 0.74), (0.5, 1.0)]
        L.poly(rot(flame, angle), FIRE_O)
        L.poly(rot([(0.46, 0.74), (0.54, 0.74), (0.5, 0.9)], angle), FIRE_Y)
        fins = [(0.30, 0.78), (0.70, 0.78), (0.62, 0.58), (0.38, 0.58)]
        L.poly(rot(fins, angle), (180, 40, 40))
        body = [(0.40, 0.26), (0.60, 0.26), (0.60, 0.76), (0.40, 0.76)]
        L.poly(rot(body, angle), (226, 230, 238))
        nose = [(0.40, 0.26), (0.60, 0.26), (0.5, 0.02)]
        L.poly(rot(nose, angle), (230, 50, 40))
    return f


def draw_grenade(L):
    L.ellipse(0.5, 0.55, 0.30, 0.30, (70, 96, 48))
    L.ring(0.5, 0.55, 0.30, 0.30, L.px(1), L.py(1), (40, 56, 28))
    L.ellipse(0.43, 0.48, 0.09, 0.08, (150, 180, 110))
    L.rect(0.46, 0.16, 0.56, 0.28, (150, 150, 160))
    L.poly([(0.58, 0.02), (0.72, 0.12), (0.60, 0.22), (0.52, 0.12)], FIRE_Y)


def draw_overheat(L):
    tri = [(0.5, 0.02), (0.98, 0.94), (0.02, 0.94)]
    L.poly(tri, (220, 30, 20))
    inner = [(0.5, 0.02 + 0.30), (0.98 - 0.24, 0.94 - 0.12), (0.02 + 0.24, 0.94 - 0.12)]
    inner = [(0.5, 0.24), (0.80, 0.84), (0.20, 0.84)]
    L.poly(inner, (255, 220, 40))
    L.rect(0.5 - L.px(0.6), 0.40, 0.5 + L.px(0.6), 0.66, (40, 20, 10))
    L.rect(0.5 - L.px(0.6), 0.72, 0.5 + L.px(0.6), 0.72 + L.py(1), (40, 20, 10))


# -- the bank ---------------------------------------------------------------------
N, E, S, W = 0.0, math.pi / 2, math.pi, 3 * math.pi / 2
HEAD = {1: N, 2: E, 3: S, 4: W}


def painter(fn):
    def make(w, h):
        L = Layer(w, h)
        fn(L)
        return L.pixels()
    return make


def bank():
    """resource number -> (size kind, maker(w, h) -> rows, caption)."""
    b = {}
    for hd, res in zip((1, 2, 3, 4), (3, 31, 27, 32)):
        b[res] = ("cell", lambda w, h, a=HEAD[hd]: unit_rows(w, h, a, 0, False), f"Vorkin heading {hd}")
    for hd, res in zip((1, 2, 3, 4), (28, 29, 30, 2)):
        b[res] = ("cell", lambda w, h, a=HEAD[hd]: unit_rows(w, h, a, 1, False), f"Vorkin walking {hd}")
    for hd, res in zip((1, 2, 3, 4), (41, 42, 43, 44)):
        b[res] = ("cell", lambda w, h, a=HEAD[hd]: unit_rows(w, h, a, 1, True), f"shielded walking {hd}")
    for hd, res in zip((1, 2, 3, 4), (51, 52, 53, 54)):
        b[res] = ("cell", lambda w, h, a=HEAD[hd]: unit_rows(w, h, a, 0, True), f"shielded {hd}")
    for res, a, name in ((94, math.pi / 4, "NE"), (95, 3 * math.pi / 4, "SE"), (96, 5 * math.pi / 4, "SW"),
                         (97, 7 * math.pi / 4, "NW")):
        b[res] = ("cell", lambda w, h, a=a: unit_rows(w, h, a, 0, False), f"turning {name}")
    for res, a in ((34, N), (33, E), (35, S), (10, W)):
        b[res] = ("cell", lambda w, h, a=a: sweep_rows(w, h, a), "scan sweep")
    b[36] = ("cell", painter(draw_scan_mark), "scan mark")
    b[91] = ("triple", perimeter_rows, "perimeter scan")
    b[15] = ("cell", painter(draw_explosion), "explosion")
    for res, a in ((11, N), (12, E), (13, S), (14, W)):
        b[res] = ("cell", painter(gunfire(a)), "gun fire")
    b[1] = ("triple", painter(draw_self_destruct), "self destruct")
    b[90] = ("triple", painter(draw_discharge), "energy discharge")
    for res, a in ((17, N), (18, E), (19, S), (20, W)):
        b[res] = ("cell", painter(missile(a)), "missile")
    b[89] = ("triple", painter(draw_big_explosion), "large explosion")
    b[86] = ("cell", painter(draw_grenade), "grenade")
    b[22] = ("cell", painter(draw_mine), "mine")
    b[16] = ("cell", painter(draw_flag), "flag")
    b[98] = ("cell", painter(pennant((255, 40, 40), (255, 150, 140), True)), "marked unit")
    b[99] = ("cell", painter(pennant((40, 220, 70), (170, 255, 170), False)), "queen")
    b[92] = ("cell", painter(draw_overheat), "overheat")
    b[87] = ("cell", lambda w, h: floor_rows(w, h, False), "floor")
    b[88] = ("cell", lambda w, h: floor_rows(w, h, True), "floor with grid")
    for res in BLOCKS:
        b[res] = ("cell", painter(draw_block(res)), "block" if res != 26 else "block 8 / wall")
    b[40] = ("cell", shadow_rows, "block shadow")
    b[93] = ("triple", painter(draw_node), "strategy node")
    b[21] = ("cell", painter(draw_pod), "landing pod")
    return b


def sprite_path(folder, res):
    return os.path.join(folder, "sprites", "res_%04d.bmp" % res)


def build(data_dir, sheet_path=None):
    os.makedirs(os.path.join(data_dir, "sprites"), exist_ok=True)
    made = {}
    for res, (kind, maker, caption) in sorted(bank().items()):
        sizes = CELL if kind == "cell" else TRIPLE
        for k, (w, h) in enumerate(sizes):
            rows = maker(w, h)
            assert len(rows) == h and len(rows[0]) == w, (res, w, h)
            write_bmp(sprite_path(data_dir, res + 100 * k), rows)
            made[(res, k)] = rows
    if sheet_path:
        contact_sheet(made, sheet_path)
    return made


def contact_sheet(made, path):
    """All sprites at the three sizes over the blue cobblestone, magnified
    (cell sprites x3, three-cell sprites x2), four to a row."""
    from make_pictures import cobble_tile
    bank_list = sorted({res for res, _ in made})
    cols, cellw, cellh = 4, 340, 156
    rows_n = (len(bank_list) + cols - 1) // cols
    sheet = Picture(cols * cellw, rows_n * cellh, (30, 30, 36))
    for i, res in enumerate(bank_list):
        cx, cy = (i % cols) * cellw, (i // cols) * cellh
        draw_text(sheet, str(res), cx + 4, cy + 4, 2, (255, 255, 255))
        x = cx + 4
        for k in range(3):
            rows = made[(res, k)]
            h, w = len(rows), len(rows[0])
            zoom = 3 if w < 30 else 2
            tile = cobble_tile(w, h)
            for y in range(h):
                for xx in range(w):
                    c = rows[y][xx] if rows[y][xx] != KEY else tile[y][xx]
                    sheet.fill_rect(x + xx * zoom, cy + 22 + y * zoom, x + (xx + 1) * zoom,
                                    cy + 22 + (y + 1) * zoom, c)
            x += w * zoom + 6
    write_png(path, sheet.rows)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    data = os.path.join(here, "..", "data")
    build(data, sys.argv[1] if len(sys.argv) > 1 else None)
