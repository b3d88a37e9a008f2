"""The shipped maps (data/maps/*.map) and the new-map template default.dat.

A map is 32 rows of 45 letters and a "chksum=" line with the editor's
checksum: 1, plus 1 per "0", 2 per "F", 3 per "9" and 7 per "H". Lines end
with CR LF. The outer ring is wall: it holds only "0" here, because a flag
or mine on the ring makes arena set-up count it twice and reject the map.
"""
import os

W, H = 45, 32
WEIGHTS = {"0": 1, "F": 2, "9": 3, "H": 7}


def checksum(rows):
    return 1 + sum(WEIGHTS.get(ch, 0) for row in rows for ch in row)


class Map:
    def __init__(self, fill="0"):
        self.g = [[fill] * W for _ in range(H)]
        for x in range(W):
            self.g[0][x] = self.g[H - 1][x] = "0"
        for y in range(H):
            self.g[y][0] = self.g[y][W - 1] = "0"

    def set(self, x, y, ch):
        assert 0 < x < W - 1 and 0 < y < H - 1, (x, y, ch)
        self.g[y][x] = ch

    def rect(self, x0, y0, x1, y1, ch):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, ch)

    def outline(self, x0, y0, x1, y1, ch):
        for x in range(x0, x1 + 1):
            self.set(x, y0, ch)
            self.set(x, y1, ch)
        for y in range(y0, y1 + 1):
            self.set(x0, y, ch)
            self.set(x1, y, ch)

    def mirror4(self, x, y, ch):
        """Places a letter and its mirror images (the arena's four quarters)."""
        for xx in (x, W - 1 - x):
            for yy in (y, H - 1 - y):
                self.set(xx, yy, ch)

    def text(self):
        rows = ["".join(r) for r in self.g]
        return "".join(r + "\r\n" for r in rows) + "chksum=%d\r\n" % checksum(rows)


def open_field():
    m = Map()
    for x, y, ch in ((8, 6, "V"), (14, 10, "2"), (9, 14, "H"), (20, 6, "7")):
        m.mirror4(x, y, ch)
    m.rect(21, 14, 23, 16, "S")  # a clear middle for the node
    for x, y in ((5, 4), (11, 8), (17, 3), (6, 12)):
        m.mirror4(x, y, "Z")
    m.set(22, 4, "Z")
    m.set(22, 27, "Z")
    for x, y in ((22, 9), (22, 22), (12, 15), (32, 16)):
        m.set(x, y, "F")
    return m


def corridors():
    m = Map()
    # long east-west walls with staggered gaps make corridors
    for i, y in enumerate(range(5, 31, 5)):
        for x in range(1, W - 1):
            gap = (x % 14) in ((3 + 5 * i) % 14, (4 + 5 * i) % 14)
            if not gap:
                m.set(x, y, "V" if (x // 7) % 2 else "5")
    for y in (2, 8, 13, 18, 23, 28):
        m.set(2, y, "Z")
        m.set(W - 3, y, "Z")
    for x, y in ((22, 2), (11, 12), (33, 17), (22, 27)):
        m.set(x, y, "F")
    return m


def fortress():
    m = Map()
    # outer keep with four gates, an inner court with the flags
    m.outline(12, 7, 32, 24, "H")
    for x, y in ((22, 7), (22, 24), (12, 15), (12, 16), (32, 15), (32, 16), (21, 7), (23, 7), (21, 24), (23, 24)):
        m.set(x, y, "0")
    m.outline(17, 11, 27, 20, "1")
    for x, y in ((22, 11), (22, 20)):
        m.set(x, y, "0")
    for x, y in ((19, 13), (25, 13), (19, 18), (25, 18), (22, 15)):
        m.set(x, y, "F")
    # towers on the corners of the keep
    for x, y in ((11, 6), (33, 6), (11, 25), (33, 25)):
        m.rect(x, y, x, y, "4")
    for x, y in ((3, 3), (8, 15), (3, 28)):
        m.set(x, y, "Z")
        m.set(W - 1 - x, y, "Z")
    for x, y in ((22, 3), (22, 28), (6, 9), (38, 22)):
        m.set(x, y, "Z")
    return m


def minefield():
    m = Map()
    # two mined belts across the middle with a few safe lanes
    for y in (12, 13, 18, 19):
        for x in range(4, W - 4):
            if x % 9 not in (0, 1) and (x + y) % 3 != 0:
                m.set(x, y, "9")
    for x in range(8, W - 8, 6):
        m.set(x, 15, "9")
        m.set(x + 3, 16, "9")
    for x, y in ((22, 15), (22, 16), (8, 16), (36, 15)):
        m.set(x, y, "F")
    for x in range(4, W - 4, 5):
        m.set(x, 3, "Z")
        m.set(x, H - 4, "Z")
    for x, y in ((10, 7), (34, 7), (10, 24), (34, 24)):
        m.rect(x, y, x + 1, y, "3")
    return m


def duel():
    m = Map()
    m.set(6, 15, "I")
    m.set(38, 16, "J")
    # cover: two columns of blocks and a centre cross
    for y in (6, 7, 8, 23, 24, 25):
        m.set(15, y, "2")
        m.set(29, y, "2")
    m.rect(21, 15, 23, 16, "V")
    m.set(22, 12, "6")
    m.set(22, 19, "6")
    m.set(22, 4, "F")
    m.set(22, 27, "F")
    return m


def melee():
    m = Map()
    # a forest of pillars and ten landing pods spread over the arena
    for y in range(4, H - 3, 5):
        for x in range(5, W - 4, 6):
            m.set(x + (y // 5) % 2 * 3, y, "7")
    pods = ((3, 2), (22, 2), (41, 2), (3, 15), (41, 16), (3, 29), (22, 29), (41, 29), (13, 10), (31, 21),
            (31, 10), (13, 21))
    for x, y in pods:
        m.set(x, y, "Z")
    for x, y in ((22, 12), (22, 19), (16, 16), (28, 15)):
        m.set(x, y, "F")
    return m


def node_arena():
    """Built round a strategy node at (22, 15): play it with the node fixed there."""
    m = Map()
    # a ring of blocks around the node, open on four sides
    for x in range(16, 29):
        for y in (9, 21):
            if x not in (21, 22, 23):
                m.set(x, y, "8")
    for y in range(9, 22):
        for x in (16, 28):
            if y not in (14, 15, 16):
                m.set(x, y, "8")
    m.rect(21, 14, 23, 16, "S")  # the node's 3 x 3 cells stay open
    for x, y in ((4, 4), (22, 3), (40, 4), (4, 27), (22, 28), (40, 27), (3, 15), (41, 15), (12, 9), (32, 22)):
        m.set(x, y, "Z")
    for x, y in ((10, 15), (34, 15)):
        m.set(x, y, "F")
    return m


def team_bases():
    """Two bases of five: slots 1..5 start west, slots 6..10 east."""
    m = Map()
    for x0 in (2, 36):
        m.outline(x0, 9, x0 + 6, 22, "H")
        for y in (14, 15, 16, 17):
            m.set(x0 + (6 if x0 == 2 else 0), y, "0")
    for i, ch in enumerate("IJKLM"):
        m.set(5, 11 + 2 * i, ch)
    for i, ch in enumerate("NOPQR"):
        m.set(39, 11 + 2 * i, ch)
    for x, y in ((4, 12), (38, 19)):
        m.set(x, y, "F")
    for x, y in ((22, 5), (22, 26), (15, 15), (29, 16)):
        m.set(x, y, "V")
    m.set(22, 15, "F")
    m.set(22, 16, "F")
    return m


def islands():
    m = Map()
    kinds = "12345678"
    spots = ((8, 6), (20, 5), (33, 7), (6, 17), (17, 14), (28, 18), (38, 15), (12, 25), (25, 26), (36, 25))
    for i, (x, y) in enumerate(spots):
        ch = kinds[i % len(kinds)]
        m.rect(x, y, x + 2, y + 1, ch)
        m.set(x + 1, y - 1, ch)
    for i, (x, y) in enumerate(((3, 3), (41, 3), (3, 28), (41, 28), (22, 11), (22, 21), (14, 20), (31, 12))):
        m.set(x, y, "Z")
    for x, y in ((9, 8), (34, 9), (13, 27), (26, 28), (22, 16)):
        m.set(x, y, "F")
    for x, y in ((16, 9), (29, 23)):
        m.set(x, y, "9")
    return m


def the_pit():
    """A small walled pit in the middle of the arena: short, fierce battles."""
    m = Map()
    m.outline(13, 8, 31, 23, "8")
    for x, y in ((15, 10), (29, 10), (15, 21), (29, 21), (22, 10), (22, 21)):
        m.set(x, y, "Z")
    m.set(22, 15, "2")
    m.set(22, 16, "2")
    m.set(18, 15, "F")
    m.set(26, 16, "F")
    return m


MAPS = {
    "open_field.map": open_field,
    "corridors.map": corridors,
    "fortress.map": fortress,
    "minefield.map": minefield,
    "duel.map": duel,
    "melee.map": melee,
    "node_arena.map": node_arena,
    "team_bases.map": team_bases,
    "islands.map": islands,
    "the_pit.map": the_pit,
}


def build(data_dir):
    folder = os.path.join(data_dir, "maps")
    os.makedirs(folder, exist_ok=True)
    out = {}
    for name, make in MAPS.items():
        text = make().text()
        with open(os.path.join(folder, name), "w", newline="") as f:
            f.write(text)
        out[name] = text
    with open(os.path.join(data_dir, "default.dat"), "w", newline="") as f:
        f.write(Map().text())
    return out


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(os.path.join(here, "..", "data"))
