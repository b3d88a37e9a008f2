"""The sound effects: short mono 16-bit wave files at 22,050 Hz, synthesised
from sines, sweeps and filtered noise, faded at both ends and normalised to
just under full scale."""
import math
import os
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zimg import Rand  # noqa: E402

RATE = 22050


def silence(sec):
    return [0.0] * int(sec * RATE)


def tone(freq, sec, shape="sine", vib=0.0, vib_rate=6.0, sweep_to=None):
    out = []
    phase = 0.0
    n = int(sec * RATE)
    for i in range(n):
        t = i / RATE
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** (i / max(1, n - 1))
        f *= 1 + vib * math.sin(2 * math.pi * vib_rate * t)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 0.6 * (1 if math.sin(phase) >= 0 else -1) + 0.4 * math.sin(phase)
        elif shape == "saw":
            v = 2 * ((phase / (2 * math.pi)) % 1.0) - 1
        else:
            v = math.sin(phase) + 0.3 * math.sin(3 * phase)
        out.append(v)
    return out


def noise(sec, seed):
    r = Rand(seed)
    return [2 * r.next() - 1 for _ in range(int(sec * RATE))]


def lowpass(xs, cutoff_start, cutoff_end=None):
    out, y = [], 0.0
    n = len(xs)
    for i, x in enumerate(xs):
        c = cutoff_start if cutoff_end is None else cutoff_start + (cutoff_end - cutoff_start) * i / max(1, n - 1)
        a = 1 - math.exp(-2 * math.pi * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def env(xs, attack=0.005, decay=None, release=0.02):
    """Attack ramp, optional exponential decay (time constant), release ramp."""
    n = len(xs)
    out = []
    for i, x in enumerate(xs):
        t = i / RATE
        g = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            g *= math.exp(-t / decay)
        left = (n - i) / RATE
        if left < release:
            g *= left / release
        out.append(x * g)
    return out


def mixdown(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def seq(*parts):
    out = []
    for p in parts:
        out += p
    return out


def at(xs, start_sec):
    return [0.0] * int(start_sec * RATE) + xs


def normalise(xs, peak=0.89):
    m = max(abs(x) for x in xs) or 1.0
    return [x * peak / m for x in xs]


def write_wav(path, xs):
    xs = normalise(xs)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(x * 32767))) for x in xs))


def boom():
    body = env(lowpass(noise(1.0, 7), 1800, 120), 0.002, 0.28, 0.05)
    thump = env(tone(90, 0.6, sweep_to=38), 0.002, 0.18, 0.05)
    crack = env(noise(0.08, 8), 0.001, 0.02, 0.01)
    return mixdown(body, [1.3 * x for x in thump], [0.5 * x for x in crack])


def flag():
    notes = [523.25, 659.25, 783.99, 1046.5]
    parts = []
    for i, f in enumerate(notes):
        ring = mixdown(tone(f, 0.35), [0.3 * x for x in tone(2 * f, 0.35)])
        parts.append(at(env(ring, 0.003, 0.12, 0.03), 0.07 * i))
    return mixdown(*parts)


def shoot():
    zap = env(tone(1600, 0.18, "square", sweep_to=260), 0.001, 0.07, 0.02)
    click = env(lowpass(noise(0.03, 4), 5000), 0.0005, 0.008, 0.005)
    return mixdown([0.7 * x for x in zap], click)


def onebug():
    a = env(tone(660, 0.12, "square"), 0.003, 0.2, 0.02)
    b = env(tone(990, 0.16, "square"), 0.003, 0.2, 0.03)
    return seq(a, silence(0.04), b)


def somebugs():
    notes = [440, 554.37, 659.25]
    parts = [env(tone(f, 0.13, "square", vib=0.01), 0.003, 0.25, 0.02) + silence(0.03) for f in notes]
    tail = env(tone(880, 0.35, "square", vib=0.02), 0.003, 0.3, 0.08)
    return seq(*parts, tail)


def manybugs():
    siren = env(tone(440, 0.9, "saw", vib=0.12, vib_rate=4.0), 0.02, None, 0.1)
    chord = [env(tone(f, 0.9, "square"), 0.01, 0.6, 0.1) for f in (220, 277.18, 329.63)]
    drum = env(lowpass(noise(0.25, 3), 900), 0.001, 0.06, 0.02)
    return mixdown([0.35 * x for x in lowpass(siren, 2500)], *[[0.3 * v for v in c] for c in chord],
                   drum, at(drum, 0.3), at(drum, 0.6))


def death():
    fall = env(tone(700, 1.0, "square", vib=0.05, vib_rate=9, sweep_to=90), 0.005, 0.5, 0.1)
    crackle = env(lowpass(noise(1.0, 11), 1200, 200), 0.005, 0.35, 0.1)
    return mixdown([0.6 * x for x in lowpass(fall, 3000)], [0.5 * x for x in crackle])


SOUNDS = {
    "boom.wav": boom,
    "flag.wav": flag,
    "shoot.wav": shoot,
    "onebug.wav": onebug,
    "somebugs.wav": somebugs,
    "manybugs.wav": manybugs,
    "death.wav": death,
}


def build(data_dir):
    for name, make in SOUNDS.items():
        write_wav(os.path.join(data_dir, name), make())


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(os.path.join(here, "..", "data"))
