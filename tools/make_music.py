"""The MIDI tunes and their list music.mnu.

A small Standard MIDI File writer (format 1, 480 ticks per quarter note) and
a composer that turns a chord progression, a groove and a seed into bass,
chords, a lead line and drums. Every tune is a whole number of bars so it
loops cleanly when the game restarts it at its end.

music.mnu: one entry per line; the entry shows the tune's title and the
game takes the file name from character 25 of the entry, so titles are
padded to 24 characters.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zimg import Rand  # noqa: E402

PPQ = 480
BAR = 4 * PPQ


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name):
        self.events = []  # (tick, order, bytes)
        self.meta(0, 0x03, name.encode("ascii"))

    def meta(self, tick, kind, data):
        self.events.append((tick, 0, bytes([0xFF, kind]) + vlq(len(data)) + data))

    def program(self, tick, ch, prog):
        self.events.append((tick, 1, bytes([0xC0 | ch, prog])))

    def control(self, tick, ch, cc, value):
        self.events.append((tick, 1, bytes([0xB0 | ch, cc, value])))

    def note(self, tick, ch, key, length, vel):
        key = max(0, min(127, key))
        self.events.append((tick, 3, bytes([0x90 | ch, key, vel])))
        # note-offs sort before note-ons of the same tick, so repeats retrigger
        self.events.append((tick + length, 2, bytes([0x80 | ch, key, 0])))

    def chunk(self, end_tick):
        evs = sorted(self.events, key=lambda e: (e[0], e[1]))
        body = bytearray()
        last = 0
        for tick, _, data in evs:
            body += vlq(tick - last) + data
            last = tick
        body += vlq(max(0, end_tick - last)) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def smf(tracks, end_tick):
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    return head + b"".join(t.chunk(end_tick) for t in tracks)


# -- the composer --------------------------------------------------------------------
SCALES = {
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "major": [0, 2, 4, 5, 7, 9, 11],
    "phrygian": [0, 1, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
}


def degree_pitch(root, scale, degree):
    """Pitch of a scale degree (0-based, may run past one octave or below 0)."""
    steps = SCALES[scale]
    octave, idx = divmod(degree, len(steps))
    return root + 12 * octave + steps[idx]


def chord_tones(root, scale, degree):
    return [degree_pitch(root, scale, degree + k) for k in (0, 2, 4)]


DRUMS = {
    # 16 steps per bar: kick 36, snare 38, closed hat 42, open hat 46, crash 49, tom 45
    "rock": {36: "x.......x.x.....", 38: "....x.......x...", 42: "x.x.x.x.x.x.x.x."},
    "drive": {36: "x..x..x.x..x..x.", 38: "....x.......x..x", 42: "xxxxxxxxxxxxxxxx"},
    "soft": {36: "x.........x.....", 38: "........", 42: "..x...x...x...x."},
    "march": {36: "x.......x.......", 38: "x.xxx.x.x.xxx.xx", 49: "x..............."},
    "none": {},
}

RHYTHMS = [
    # lead rhythms: (start step, length in steps) over 16 steps
    [(0, 4), (4, 2), (6, 2), (8, 6), (14, 2)],
    [(0, 2), (2, 2), (4, 4), (8, 2), (10, 2), (12, 4)],
    [(0, 6), (6, 2), (8, 8)],
    [(0, 3), (3, 3), (6, 2), (8, 3), (11, 3), (14, 2)],
    [(2, 2), (4, 2), (6, 2), (8, 4), (12, 4)],
]


def compose(tune):
    tempo_bpm, root, scale = tune["tempo"], tune["root"], tune["scale"]
    prog = tune["chords"]
    bars = len(prog) * tune["repeats"]
    rnd = Rand(tune["seed"])
    step = PPQ // 4

    conductor = Track(tune["title"])
    conductor.meta(0, 0x51, struct.pack(">I", 60_000_000 // tempo_bpm)[1:])
    conductor.meta(0, 0x58, bytes([4, 2, 24, 8]))

    bass, pad, lead, drums = Track("Bass"), Track("Chords"), Track("Lead"), Track("Drums")
    for t, ch, prog_no, vol in ((bass, 0, tune["bass"], 100), (pad, 1, tune["pad"], 72),
                                (lead, 2, tune["lead"], 96)):
        t.program(0, ch, prog_no)
        t.control(0, ch, 7, vol)
        t.control(0, ch, 91, 50)
    drums.control(0, 9, 7, 100)

    # a motif per chord position, varied on repeats, so the tune has a shape
    motifs = {}
    for b in range(bars):
        deg = prog[b % len(prog)]
        tones = chord_tones(root, scale, deg)
        start = b * BAR
        section = (b // len(prog)) % 2
        # bass: root on the beat pattern of the groove
        for s in range(0, 16, tune["bass_step"]):
            key = tones[0] - 24 + (12 if (s // tune["bass_step"]) % 4 == 3 and tune["bass_octaves"] else 0)
            bass.note(start + s * step, 0, key, tune["bass_step"] * step - 20, 96 if s % 8 == 0 else 80)
        # chords: held or stabbed
        if tune["pad_style"] == "hold":
            for k in tones:
                pad.note(start, 1, k - 12, BAR - 10, 64)
        else:
            for s in (0, 6, 10):
                for k in tones:
                    pad.note(start + s * step, 1, k - 12, 3 * step, 70)
        # lead: a rhythm and a walk over chord tones and scale steps
        pos = b % len(prog)
        if pos not in motifs or (section == 1 and rnd.next() < 0.5):
            rhythm = RHYTHMS[rnd.int(0, len(RHYTHMS) - 1)]
            walk = []
            d = deg + 7 + rnd.int(0, 2) * 2
            for _ in rhythm:
                walk.append(d)
                d += rnd.int(-2, 2)
                d = max(deg + 5, min(deg + 12, d))
            motifs[pos] = (rhythm, walk)
        rhythm, walk = motifs[pos]
        if tune.get("lead_rest_every") and b % tune["lead_rest_every"] == tune["lead_rest_every"] - 1:
            rhythm, walk = rhythm[:2], walk[:2]
        for (s, ln), d in zip(rhythm, walk):
            key = degree_pitch(root, scale, d)
            lead.note(start + s * step, 2, key, ln * step - 30, 90 + (10 if s == 0 else 0))
        # drums
        for key, pattern in DRUMS[tune["drums"]].items():
            for s, c in enumerate(pattern):
                if c == "x":
                    if key == 49 and b % 4:
                        continue
                    drums.note(start + s * step, 9, key, step // 2, 100 if s % 4 == 0 else 78)
    end = bars * BAR
    return smf([conductor, bass, pad, lead, drums], end)


TUNES = [
    {"file": "hades.mid", "title": "Hades Arena", "tempo": 140, "root": 62, "scale": "minor",
     "chords": [0, 5, 2, 6, 0, 5, 3, 4], "repeats": 3, "seed": 666,
     "bass": 38, "pad": 30, "lead": 81, "drums": "drive", "bass_step": 2, "bass_octaves": True,
     "pad_style": "stab"},
    {"file": "title.mid", "title": "Vorkin Dawn", "tempo": 96, "root": 57, "scale": "minor",
     "chords": [0, 5, 2, 6], "repeats": 4, "seed": 7,
     "bass": 33, "pad": 89, "lead": 11, "drums": "soft", "bass_step": 4, "bass_octaves": False,
     "pad_style": "hold", "lead_rest_every": 4},
    {"file": "gauntlet.mid", "title": "The Gauntlet", "tempo": 160, "root": 64, "scale": "phrygian",
     "chords": [0, 1, 0, 6, 0, 1, 5, 6], "repeats": 3, "seed": 160,
     "bass": 34, "pad": 29, "lead": 80, "drums": "rock", "bass_step": 2, "bass_octaves": False,
     "pad_style": "stab"},
    {"file": "victory.mid", "title": "Victory March", "tempo": 116, "root": 60, "scale": "major",
     "chords": [0, 3, 4, 0, 5, 3, 4, 4], "repeats": 2, "seed": 1,
     "bass": 58, "pad": 48, "lead": 56, "drums": "march", "bass_step": 4, "bass_octaves": True,
     "pad_style": "hold"},
    {"file": "circuits.mid", "title": "Circuit Dreams", "tempo": 108, "root": 55, "scale": "dorian",
     "chords": [0, 3, 0, 4, 6, 3, 4, 0], "repeats": 2, "seed": 42,
     "bass": 39, "pad": 90, "lead": 8, "drums": "rock", "bass_step": 2, "bass_octaves": True,
     "pad_style": "hold", "lead_rest_every": 2},
]


def mnu_text():
    return "".join(t["title"].ljust(24) + t["file"] + "\r\n" for t in TUNES)


def build(data_dir):
    for t in TUNES:
        with open(os.path.join(data_dir, t["file"]), "wb") as f:
            f.write(compose(t))
    with open(os.path.join(data_dir, "music.mnu"), "w", newline="") as f:
        f.write(mnu_text())


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(os.path.join(here, "..", "data"))
