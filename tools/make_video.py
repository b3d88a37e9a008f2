"""crystal.avi: a short looping clip of a turning crystal, drawn frame by
frame and stored as uncompressed 24-bit frames in a RIFF AVI container.

The crystal is an octahedron; it has four-fold symmetry about its upright
axis, so a quarter turn over the clip loops without a seam.
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zimg import Layer, Picture, Rand, mix, shade, KEY  # noqa: E402

W, H = 128, 96
FPS = 12
FRAMES = 24


def background():
    pic = Picture(W, H)
    for y in range(H):
        for x in range(W):
            d = math.hypot(x - W / 2, y - H / 2) / (W / 2)
            pic.rows[y][x] = mix((40, 16, 70), (4, 4, 14), min(1.0, d))
    rnd = Rand(99)
    for _ in range(70):
        pic.blend(rnd.int(0, W - 1), rnd.int(0, H - 1), (220, 230, 255), rnd.range(0.2, 0.9))
    return pic


def frame(i, bg):
    angle = (math.pi / 2) * i / FRAMES
    tilt = 0.35
    # octahedron: top, bottom, four around the middle
    verts = [(0, -1.25, 0), (0, 1.25, 0)] + [(math.cos(angle + k * math.pi / 2), 0, math.sin(angle + k * math.pi / 2))
                                              for k in range(4)]

    def project(v):
        x, y, z = v
        y, z = y * math.cos(tilt) - z * math.sin(tilt), y * math.sin(tilt) + z * math.cos(tilt)
        s = 0.30
        return (0.5 + s * x * H / W, 0.5 + s * y), z

    light = (-0.4, -0.7, -0.6)
    ln = math.sqrt(sum(c * c for c in light))
    faces = []
    for apex in (0, 1):
        for k in range(4):
            a, b = 2 + k, 2 + (k + 1) % 4
            tri = [verts[apex], verts[a], verts[b]]
            ux, uy, uz = (tri[1][j] - tri[0][j] for j in range(3))
            vx, vy, vz = (tri[2][j] - tri[0][j] for j in range(3))
            nx, ny, nz = uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx
            if apex == 1:
                nx, ny, nz = -nx, -ny, -nz
            # tilt the normal with the view
            ny, nz = ny * math.cos(tilt) - nz * math.sin(tilt), ny * math.sin(tilt) + nz * math.cos(tilt)
            if nz > 0:
                nx, ny, nz = -nx, -ny, -nz  # seen from behind: painted first and covered
            nn = math.sqrt(nx * nx + ny * ny + nz * nz)
            lum = max(0.0, (nx * light[0] + ny * light[1] + nz * light[2]) / (nn * ln))
            depth = sum(project(v)[1] for v in tri) / 3  # larger is farther
            faces.append((depth, [project(v)[0] for v in tri], lum, k))
    L = Layer(W, H, 3)
    for depth, pts, lum, k in sorted(faces, key=lambda f: -f[0]):  # far to near
        base = (120, 70, 220) if k % 2 == 0 else (60, 170, 240)
        L.poly(pts, shade(mix(base, (255, 255, 255), 0.5 * lum ** 3), 0.7 + 0.6 * lum))
    sprite = L.pixels()
    pic = Picture(W, H)
    pic.rows = [row[:] for row in bg.rows]
    # a soft glow that pulses once per loop
    pulse = 0.5 + 0.5 * math.cos(2 * math.pi * i / FRAMES)
    pic.disc(W / 2, H / 2, 30 + 4 * pulse, (150, 90, 255), 0.18 + 0.1 * pulse, soft=14)
    pic.paste(sprite, 0, 0)
    # sparkles orbiting the crystal
    for s in range(3):
        a = 2 * math.pi * (i / FRAMES + s / 3)
        pic.disc(W / 2 + 44 * math.cos(a), H / 2 + 14 * math.sin(a), 1.6, (255, 255, 255), 0.9)
    return pic


def avi_bytes(frames):
    stride = (W * 3 + 3) & ~3
    size = stride * H
    datas = []
    for pic in frames:
        body = bytearray()
        for row in reversed(pic.rows):
            for r, g, b in row:
                body += bytes((b, g, r))
            body += b"\0" * (stride - W * 3)
        datas.append(bytes(body))

    def chunk(fourcc, data):
        pad = b"\0" if len(data) % 2 else b""
        return fourcc + struct.pack("<I", len(data)) + data + pad

    def lst(kind, data):
        return b"LIST" + struct.pack("<I", len(data) + 4) + kind + data

    usec = 1_000_000 // FPS
    avih = struct.pack("<IIIIIIIIII4I", usec, size * FPS, 0, 0x10, len(frames), 0, 1, size, W, H, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, FPS, 0, len(frames), size,
                       0xFFFFFFFF, 0, 0, 0, W, H)
    strf = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, size, 0, 0, 0, 0)
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi_body = b""
    index = b""
    offset = 4  # offsets count from the 'movi' fourcc
    for d in datas:
        index += struct.pack("<4sIII", b"00db", 0x10, offset, len(d))
        c = chunk(b"00db", d)
        movi_body += c
        offset += len(c)
    body = b"AVI " + hdrl + lst(b"movi", movi_body) + chunk(b"idx1", index)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def build(data_dir):
    bg = background()
    frames = [frame(i, bg) for i in range(FRAMES)]
    with open(os.path.join(data_dir, "crystal.avi"), "wb") as f:
        f.write(avi_bytes(frames))
    return frames


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(os.path.join(here, "..", "data"))
