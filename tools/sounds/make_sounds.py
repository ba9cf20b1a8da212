#!/usr/bin/env python3
"""Synthesises Tetherblade's sound effects and music loops into content/sounds/.

Every sound is built from oscillators, noise, filters and envelopes, with a random generator seeded by
the sound's name, so a re-run writes the same files byte for byte. Standard library only.

    python3 tools/sounds/make_sounds.py            # all sounds
    python3 tools/sounds/make_sounds.py coin gem   # just these
"""

import argparse
import math
import os
import random
import struct
import sys
import wave

SR = 22050
TAU = 2 * math.pi
HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "content", "sounds"))


# ---------------------------------------------------------------------------------------------------------
# Building blocks. A sound is a plain list of floats around -1..1; a parameter that may change over time
# is either a number or a list with one value per sample.

def count(sec):
    return max(0, int(round(sec * SR)))


def param(x, length):
    if isinstance(x, list):
        if len(x) >= length:
            return x
        return x + [x[-1]] * (length - len(x))
    return [float(x)] * length


def add(dst, src, at=0.0, gain=1.0):
    """Mixes src into dst starting at `at` seconds, growing dst when needed."""
    off = count(at)
    need = off + len(src)
    if len(dst) < need:
        dst.extend([0.0] * (need - len(dst)))
    for i, v in enumerate(src):
        dst[off + i] += v * gain
    return dst


def mul(a, b):
    b = param(b, len(a))
    return [x * y for x, y in zip(a, b)]


def glide(f0, f1, sec, curve=1.0):
    """A frequency moving from f0 to f1 along a geometric path; curve > 1 arrives early."""
    n = count(sec)
    out = []
    for i in range(n):
        u = (i / max(1, n - 1)) ** (1.0 / curve)
        out.append(f0 * (f1 / f0) ** u)
    return out


def ramp(points, sec):
    """Piecewise-linear curve through (time, value) points, held flat after the last one."""
    n = count(sec)
    out = []
    j = 0
    for i in range(n):
        t = i / SR
        while j < len(points) - 2 and t >= points[j + 1][0]:
            j += 1
        (t0, v0), (t1, v1) = points[j], points[min(j + 1, len(points) - 1)]
        if t1 <= t0 or t >= t1:
            out.append(v1 if t >= t1 else v0)
        else:
            out.append(v0 + (v1 - v0) * (t - t0) / (t1 - t0))
    return out


def blep(t, dt):
    # Smooths the jump of a saw or square so high notes do not alias into a whistle.
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(freq, sec, shape="sine", phase=0.0, width=0.5):
    n = count(sec)
    f = param(freq, n)
    out = [0.0] * n
    ph = phase % 1.0
    for i in range(n):
        dt = f[i] / SR
        if shape == "sine":
            v = math.sin(TAU * ph)
        elif shape == "tri":
            v = 4.0 * abs(ph - 0.5) - 1.0
        elif shape == "saw":
            v = 2.0 * ph - 1.0 - blep(ph, dt)
        else:  # square / pulse
            v = (1.0 if ph < width else -1.0) + blep(ph, dt) - blep((ph + 1.0 - width) % 1.0, dt)
        out[i] = v
        ph += dt
        ph -= math.floor(ph)
    return out


def vibrato(freq, sec, rate, depth, delay=0.0):
    """freq (number or list) wobbled by `depth` (fraction) at `rate` Hz, fading in after `delay`."""
    n = count(sec)
    f = param(freq, n)
    out = []
    for i in range(n):
        t = i / SR
        amount = depth * min(1.0, max(0.0, (t - delay) / 0.15))
        out.append(f[i] * (1.0 + amount * math.sin(TAU * rate * t)))
    return out


def noise(sec, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(count(sec))]


def taper(x, sec=0.012):
    """Brings the last moment of a layer smoothly to zero, so cutting it short never clicks."""
    m = min(len(x), count(sec))
    for i in range(m):
        x[len(x) - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / m)
    return x


def decay(sec, tau, attack=0.001):
    """Fast linear attack, then exponential decay with time constant tau (seconds), tapered at the end."""
    n = count(sec)
    a = max(1, count(attack))
    env = [(i / a) if i < a else math.exp(-(i - a) / (tau * SR)) for i in range(n)]
    return taper(env, min(0.03, sec * 0.25))


def adsr(sec, a, d, s, r):
    n = count(sec)
    out = []
    for i in range(n):
        t = i / SR
        if t < a:
            v = t / a
        elif t < a + d:
            v = 1.0 - (1.0 - s) * (t - a) / d
        else:
            v = s
        left = sec - t
        if left < r:
            v *= max(0.0, left / r)
        out.append(v)
    return out


def lowpass1(x, fc):
    fc = param(fc, len(x))
    y, out = 0.0, []
    for v, f in zip(x, fc):
        a = 1.0 - math.exp(-TAU * f / SR)
        y += a * (v - y)
        out.append(y)
    return out


def highpass1(x, fc):
    lp = lowpass1(x, fc)
    return [a - b for a, b in zip(x, lp)]


def biquad(x, kind, f0, q=0.707):
    """Two-pole filter ('lp', 'hp', 'bp'); f0 may sweep, coefficients are refreshed every 4 samples."""
    f0 = param(f0, len(x))
    out = []
    x1 = x2 = y1 = y2 = 0.0
    b0 = b1 = b2 = a1 = a2 = 0.0
    for i, v in enumerate(x):
        if i % 4 == 0:
            w = TAU * min(f0[i], SR * 0.45) / SR
            cw, alpha = math.cos(w), math.sin(w) / (2.0 * q)
            if kind == "lp":
                b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
            elif kind == "hp":
                b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
            else:  # band-pass, 0 dB at the peak
                b0, b1, b2 = alpha, 0.0, -alpha
            a0 = 1 + alpha
            b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, -2 * cw / a0, (1 - alpha) / a0
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out.append(y)
    return out


def drive(x, amount):
    """Soft saturation: adds weight and harmonics to low thumps, gain-matched at full scale."""
    k = math.tanh(amount)
    return [math.tanh(amount * v) / k for v in x]


def modes(sec, partials, rng, attack=0.0015):
    """Struck object: a sum of decaying sines, each (freq, amplitude, decay seconds)."""
    n = count(sec)
    out = [0.0] * n
    a = max(1, count(attack))
    for freq, amp, tau in partials:
        if freq >= SR * 0.47:
            continue
        ph = rng.random()
        w = TAU * freq / SR
        k = math.exp(-1.0 / (tau * SR))
        env = amp
        for i in range(n):
            out[i] += math.sin(ph + w * i) * env * min(1.0, (i + 1) / a)
            env *= k
            if env < 1e-5:
                break
    return taper(out, min(0.04, sec * 0.25))


# Partial ratios of a small glass or crystal struck lightly: bright, clearly not a string.
GLASS = [1.0, 2.76, 5.40, 8.93]


def chime(freq, sec, rng, ratios=GLASS, tau=0.5, bright=1.0):
    parts = []
    for k, r in enumerate(ratios):
        amp = (0.6 ** k) * (bright ** k)
        parts.append((freq * r, amp, tau / (1.0 + 0.9 * k)))
        parts.append((freq * r * 1.0025 + 0.7, amp * 0.5, tau / (1.0 + 0.9 * k)))  # a slow beat = shimmer
    return modes(sec, parts, rng)


def pluck(freq, sec, rng, damping=0.996, brightness=0.5):
    """Plucked string (a noise burst circulating in a delay line); freq may slide."""
    n = count(sec)
    f = param(freq, n)
    size = int(SR / min(f) + 4)
    line = [rng.uniform(-1, 1) for _ in range(size)]
    line = lowpass1(line, 1000 + 8000 * brightness)
    out = [0.0] * n
    write = size - 1
    hist = [0.0] * size
    for i in range(size):
        hist[i] = line[i]
    last = 0.0
    for i in range(n):
        delay = SR / f[i]
        read = write - delay
        i0 = int(math.floor(read))
        frac = read - i0
        s0 = hist[i0 % size]
        s1 = hist[(i0 + 1) % size]
        v = s0 + (s1 - s0) * frac
        new = damping * 0.5 * (v + last)
        last = v
        write = (write + 1) % size
        hist[write] = new
        out[i] = v
    return out


def reverb(x, wet=0.2, room=0.78, damp=0.35, tail=0.6):
    """Small room (four damped combs into two all-passes): gives chimes and stingers some air."""
    src = x + [0.0] * count(tail)
    combs = [557, 593, 641, 677]
    wet_sum = [0.0] * len(src)
    for d in combs:
        buf = [0.0] * d
        idx, store = 0, 0.0
        for i, v in enumerate(src):
            y = buf[idx]
            store = y * (1 - damp) + store * damp
            buf[idx] = v + store * room
            idx = (idx + 1) % d
            wet_sum[i] += y
    for d in (277, 211):
        buf = [0.0] * d
        idx = 0
        for i, v in enumerate(wet_sum):
            b = buf[idx]
            y = -v + b
            buf[idx] = v + b * 0.5
            idx = (idx + 1) % d
            wet_sum[i] = y
    return [s + w * wet * 0.25 for s, w in zip(src, wet_sum)]


def crossfade_loop(x, overlap):
    """Folds the last `overlap` seconds over the start, so the sound loops without a seam."""
    m = count(overlap)
    body = x[: len(x) - m]
    for i in range(m):
        u = i / m
        body[i] = body[i] * math.sin(0.5 * math.pi * u) + x[len(x) - m + i] * math.cos(0.5 * math.pi * u)
    return body


def finish(x, peak_db, fade_in=0.001, loop=False, floor_db=-50.0):
    """Removes DC, scales the peak to peak_db dBFS and, unless the sound loops, smooths its start and
    trims the tail once it stays below floor_db under the peak (inaudible in a fight anyway)."""
    y = highpass1(x, 25.0)
    peak = max(abs(v) for v in y) or 1.0
    y = [v * 10 ** (peak_db / 20.0) / peak for v in y]
    if loop:
        return y
    a = count(fade_in)
    for i in range(min(a, len(y))):
        y[i] *= i / a
    floor = 10 ** ((peak_db + floor_db) / 20.0)
    end = len(y)
    while end > 1 and abs(y[end - 1]) < floor:
        end -= 1
    y = y[: min(len(y), end + count(0.01))]
    return taper(y, 0.03)


NOTE_INDEX = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0,
              "A#": 1, "B": 2}


def note(name):
    """'A4' is 440 Hz; sharps as 'F#4'."""
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE_INDEX[pitch] + 12 * (octave - 4)) / 12.0)


# ---------------------------------------------------------------------------------------------------------
# The sounds. Each returns the finished samples; the rng is seeded by the sound's name.

def hit_light(rng):
    out = []
    add(out, mul(drive(osc(glide(280, 110, 0.07, 2.0), 0.16), 1.4), decay(0.16, 0.04)), gain=0.8)
    slap = biquad(noise(0.08, rng), "bp", 1900, 0.9)
    add(out, mul(slap, decay(0.08, 0.014)), gain=1.4)
    add(out, mul(highpass1(noise(0.02, rng), 4000), decay(0.02, 0.003)), gain=0.35)
    return finish(out, -1.0)


def hit_heavy(rng):
    out = []
    thump = drive(osc(glide(170, 42, 0.16, 2.5), 0.42), 2.6)
    add(out, mul(thump, decay(0.42, 0.13)), gain=1.0)
    crunch = biquad(noise(0.2, rng), "lp", glide(3200, 350, 0.2, 2.0), 0.9)
    add(out, mul(crunch, decay(0.2, 0.05)), gain=1.1)
    body = osc(96, 0.25, "tri")
    add(out, mul(body, decay(0.25, 0.07)), gain=0.35)
    rumble = biquad(noise(0.45, rng), "lp", 220, 0.7)
    add(out, mul(rumble, decay(0.45, 0.16, 0.01)), gain=0.9)
    add(out, mul(highpass1(noise(0.02, rng), 3000), decay(0.02, 0.004)), gain=0.4)
    return finish(out, -0.8)


def hit_crit(rng):
    out = []
    add(out, mul(drive(osc(glide(220, 55, 0.12, 2.2), 0.3), 2.2), decay(0.3, 0.09)), gain=0.9)
    add(out, mul(highpass1(noise(0.04, rng), 2500), decay(0.04, 0.008)), gain=0.9)
    crunch = biquad(noise(0.12, rng), "lp", glide(5000, 600, 0.12), 0.8)
    add(out, mul(crunch, decay(0.12, 0.03)), gain=0.7)
    ring = modes(0.75, [(1320, 0.45, 0.42), (1323.5, 0.3, 0.42), (3062, 0.3, 0.28), (5610, 0.16, 0.16),
                        (8750, 0.08, 0.09)], rng)
    add(out, ring, at=0.004, gain=0.55)
    add(out, mul(osc(glide(1800, 3600, 0.07), 0.08, "tri"), decay(0.08, 0.03)), at=0.01, gain=0.12)
    return finish(reverb(out, wet=0.18, tail=0.3), -0.8)


def clash(rng):
    out = []
    add(out, mul(highpass1(noise(0.05, rng), 3200), decay(0.05, 0.01)), gain=0.8)
    parts = [(2630, 0.5, 0.3), (2637, 0.35, 0.3), (3910, 0.4, 0.22), (3921, 0.25, 0.2)]
    for _ in range(6):
        f = rng.uniform(1800, 7800)
        parts.append((f, rng.uniform(0.08, 0.22) * math.sqrt(2600 / f), rng.uniform(0.05, 0.2)))
    add(out, modes(0.55, parts, rng), at=0.002, gain=0.6)
    scrape = biquad(noise(0.09, rng), "bp", glide(6000, 3000, 0.09), 2.0)
    add(out, mul(scrape, decay(0.09, 0.03)), at=0.005, gain=0.4)
    return finish(reverb(out, wet=0.14, tail=0.25), -1.0)


def swoosh(rng):
    sec = 0.32
    n = count(sec)
    centre = [0.0] * n
    env = [0.0] * n
    for i in range(n):
        u = i / n
        # Rises to the fastest point of the swing a little after the middle, then falls away.
        if u < 0.58:
            centre[i] = 380 * (2400 / 380) ** math.sin(0.5 * math.pi * u / 0.58)
        else:
            centre[i] = 2400 * (850 / 2400) ** ((u - 0.58) / 0.42)
        env[i] = math.sin(math.pi * u) ** 2.2
    # Two band-passes in a row: a narrower band reads as air rushing past an edge rather than as hiss.
    body = biquad(biquad(noise(sec, rng), "bp", centre, 1.8), "bp", centre, 1.8)
    air = biquad(noise(sec, rng), "bp", [2 * c for c in centre], 2.5)
    out = mul(body, env)
    add(out, mul(air, env), gain=0.12)
    return finish(out, -2.0, fade_in=0.01)


def thud(rng):
    out = []
    add(out, mul(drive(osc(glide(115, 46, 0.09, 2.0), 0.32), 2.0), decay(0.32, 0.1)), gain=1.0)
    add(out, mul(biquad(noise(0.12, rng), "lp", 420, 0.8), decay(0.12, 0.045)), gain=1.3)
    add(out, mul(biquad(noise(0.06, rng), "bp", 720, 3.0), decay(0.06, 0.022)), gain=0.9)
    return finish(out, -1.0)


def burn(rng):
    sec = 1.2
    n = count(sec)
    # Flicker: slow random movement of the flame's loudness.
    flicker = []
    level, target = 0.8, 0.8
    for i in range(n):
        if i % 600 == 0:
            target = rng.uniform(0.55, 1.0)
        level += (target - level) * 0.004
        flicker.append(level)
    out = mul(biquad(noise(sec, rng), "lp", 650, 0.6), flicker)
    out = [v * 1.1 for v in out]
    add(out, mul(highpass1(noise(sec, rng), 3200), flicker), gain=0.08)
    t = 0.0
    while t < sec - 0.01:
        size = rng.random()
        length = 0.001 + 0.004 * size
        pop = biquad(noise(length + 0.01, rng), "bp", rng.uniform(1400, 6000), 1.5)
        add(out, mul(pop, decay(length + 0.01, length * 0.5, 0.0003)), at=t, gain=0.4 + 1.0 * size)
        if size > 0.8:  # a snapping ember: a quick double pop
            add(out, mul(pop, decay(length + 0.01, length * 0.4, 0.0003)), at=t + 0.006, gain=0.6)
        t += rng.expovariate(34.0)
    return finish(crossfade_loop(out[:n], 0.2), -4.0, loop=True)


def stun(rng):
    sec = 0.95
    wobble = [2 ** (0.22 * math.sin(TAU * 6.5 * i / SR)) for i in range(count(sec))]
    wobble2 = [2 ** (0.22 * math.sin(TAU * 6.5 * i / SR + math.pi)) for i in range(count(sec))]
    a = osc([920 * w for w in wobble], sec, "tri")
    b = osc([1380 * w for w in wobble2], sec, "sine")
    trem = [0.75 + 0.25 * math.sin(TAU * 13 * i / SR) for i in range(count(sec))]
    env = adsr(sec, 0.03, 0.1, 0.8, 0.3)
    out = mul(mul(a, trem), env)
    add(out, mul(mul(b, trem), env), gain=0.55)
    for k in range(4):  # little stars circling the head
        add(out, chime(rng.uniform(2600, 3400), 0.25, rng, tau=0.1), at=0.08 + 0.2 * k + rng.uniform(0, 0.05),
            gain=0.22)
    return finish(reverb(out, wet=0.15, tail=0.25), -4.0, fade_in=0.005)


def death(rng):
    sec = 0.95
    f = vibrato(glide(520, 82, sec, 0.8), sec, 9.0, 0.06, delay=0.15)
    tone = biquad(osc(f, sec, "square", width=0.4), "lp", [4 * v for v in f], 0.9)
    out = mul(tone, adsr(sec, 0.01, 0.2, 0.7, 0.35))
    out = [v * 0.55 for v in out]
    add(out, mul(drive(osc(glide(150, 50, 0.1), 0.2), 1.8), decay(0.2, 0.06)), gain=0.7)
    add(out, mul(drive(osc(glide(95, 42, 0.1), 0.3), 2.0), decay(0.3, 0.09)), at=0.86, gain=1.0)
    add(out, mul(biquad(noise(0.1, rng), "lp", 380), decay(0.1, 0.035)), at=0.86, gain=1.0)
    return finish(reverb(out, wet=0.12, tail=0.3), -3.0)


def revive(rng):
    out = []
    for k, name in enumerate(["C5", "E5", "G5", "C6", "E6"]):
        add(out, chime(note(name), 0.9, rng, tau=0.55), at=0.085 * k, gain=0.45)
    pad = osc(glide(262, 1046, 0.6, 1.2), 0.75, "sine")
    add(out, mul(pad, adsr(0.75, 0.35, 0.1, 0.6, 0.35)), gain=0.22)
    sparkle = biquad(noise(0.7, rng), "bp", glide(2500, 7000, 0.7), 4.0)
    add(out, mul(sparkle, adsr(0.7, 0.4, 0.1, 0.5, 0.25)), gain=0.25)
    return finish(reverb(out, wet=0.28, tail=0.6), -2.0, fade_in=0.004)


def heal(rng):
    sec = 0.8
    out = []
    env = adsr(sec, 0.09, 0.2, 0.6, 0.4)
    for name in ["A4", "C#5", "E5"]:
        for cents in (-5, 5):
            f = note(name) * 2 ** (cents / 1200)
            add(out, mul(osc(glide(f, f * 1.06, sec), sec, "sine"), env), gain=0.16)
    for _ in range(8):  # sparkles from an A-major pentatonic, high up
        f = note(rng.choice(["A6", "B6", "C#7", "E7", "F#6"]))
        add(out, chime(f, 0.2, rng, tau=0.07), at=rng.uniform(0.05, 0.6), gain=0.12)
    return finish(reverb(out, wet=0.3, tail=0.5), -4.0, fade_in=0.01)


def click(rng):
    out = mul(osc(glide(1900, 1150, 0.012), 0.04, "sine"), decay(0.04, 0.009, 0.0005))
    add(out, mul(highpass1(noise(0.01, rng), 3000), decay(0.01, 0.002, 0.0002)), gain=0.5)
    return finish(out, -6.0, fade_in=0.0005)


def open_panel(rng):
    sec = 0.22
    f = glide(340, 980, 0.13, 1.5)
    blip = osc(f, sec, "tri")
    add(blip, osc([2 * v for v in f], sec, "sine"), gain=0.2)
    out = mul(blip, decay(sec, 0.07, 0.004))
    air = biquad(noise(sec, rng), "bp", glide(800, 3200, sec), 1.5)
    add(out, mul(air, adsr(sec, 0.04, 0.05, 0.5, 0.14)), gain=0.3)
    return finish(out, -5.0)


def coin(rng):
    out = []
    first = mul(osc(note("B5"), 0.075, "square", width=0.5), adsr(0.075, 0.002, 0.02, 0.8, 0.01))
    add(out, lowpass1(first, 5500), gain=0.6)
    second = osc(note("E6"), 0.42, "square", width=0.5)
    add(second, osc(2 * note("E6"), 0.42, "sine"), gain=0.25)
    add(out, mul(lowpass1(second, 6000), decay(0.42, 0.13, 0.002)), at=0.075, gain=0.6)
    return finish(out, -7.0)


def gem(rng):
    out = []
    for k, name in enumerate(["E6", "B6", "E7"]):
        add(out, chime(note(name), 0.55, rng, tau=0.38, bright=0.8), at=0.045 * k, gain=0.5)
    sparkle = biquad(noise(0.4, rng), "bp", 8000, 5.0)
    add(out, mul(sparkle, decay(0.4, 0.12, 0.02)), at=0.06, gain=0.2)
    return finish(reverb(out, wet=0.25, tail=0.4), -3.0, fade_in=0.002)


def chest_open(rng):
    out = []
    # Creak: the hinge sticks and slips, a stream of tiny impulses ringing the lid's wood.
    t, rate = 0.0, 55.0
    impulses = [0.0] * count(0.36)
    while t < 0.34:
        i = count(t)
        if i < len(impulses):
            impulses[i] = rng.uniform(0.6, 1.0)
        rate *= 1.025
        t += (1.0 / rate) * rng.uniform(0.8, 1.2)
    wood = biquad(impulses, "bp", 880, 4.0)
    add(wood, biquad(impulses, "bp", 1870, 5.0), gain=0.7)
    add(wood, biquad(impulses, "bp", 430, 3.0), gain=0.5)
    add(out, mul(wood, adsr(0.36, 0.05, 0.1, 0.8, 0.08)), gain=5.0)
    add(out, mul(drive(osc(glide(130, 60, 0.08), 0.25), 1.8), decay(0.25, 0.07)), at=0.36, gain=0.8)
    add(out, mul(biquad(noise(0.1, rng), "lp", 700), decay(0.1, 0.03)), at=0.36, gain=0.8)
    for k, name in enumerate(["G5", "C6", "E6", "G6"]):
        add(out, chime(note(name), 0.6, rng, tau=0.4), at=0.39 + 0.035 * k, gain=0.3)
    add(out, mul(biquad(noise(0.5, rng), "bp", 6500, 3.0), adsr(0.5, 0.1, 0.1, 0.5, 0.3)), at=0.4, gain=0.15)
    return finish(reverb(out, wet=0.2, tail=0.4), -2.0)


def brass(freq, sec, rng, level=1.0):
    """A bright horn: two detuned saws through a filter that opens on the attack, as a player's lips do."""
    f = vibrato(freq, sec, 5.5, 0.008, delay=0.18)
    tone = osc(f, sec, "saw")
    add(tone, osc([v * 1.004 for v in f], sec, "saw", phase=rng.random()), gain=0.6)
    cutoff = ramp([(0, 500), (0.04, 4200), (0.16, 2200), (sec, 1800)], sec)
    tone = biquad(tone, "lp", cutoff, 1.1)
    return [v * level for v in mul(tone, adsr(sec, 0.015, 0.12, 0.75, min(0.12, sec * 0.4)))]


def victory(rng):
    out = []
    # (start, melody, harmony a third or so below, length): da-da-da DAA, da DAAAA.
    phrase = [(0.00, "G4", "E4", 0.11), (0.12, "C5", "G4", 0.11), (0.24, "E5", "C5", 0.11),
              (0.36, "G5", "E5", 0.32), (0.70, "E5", "C5", 0.13), (0.85, "G5", "E5", 0.95)]
    for at, melody, harmony, sec in phrase:
        add(out, brass(note(melody), sec, rng), at=at, gain=0.3)
        add(out, brass(note(harmony), sec, rng), at=at, gain=0.14)
    for name in ["C4", "E4", "G4", "C5"]:
        add(out, brass(note(name), 0.93, rng), at=0.87, gain=0.09)
    for at in (0.36, 0.85):  # snare hits on the long notes
        snare = mul(biquad(noise(0.2, rng), "bp", 2200, 0.7), decay(0.2, 0.05))
        add(snare, mul(osc(190, 0.2, "tri"), decay(0.2, 0.03)), gain=0.5)
        add(out, snare, at=at, gain=0.25)
    add(out, mul(highpass1(noise(1.0, rng), 5000), decay(1.0, 0.3, 0.003)), at=0.85, gain=0.22)  # cymbal
    add(out, mul(drive(osc(glide(110, 60, 0.2), 0.5), 1.5), decay(0.5, 0.18)), at=0.85, gain=0.4)  # timpani
    return finish(reverb(out, wet=0.25, tail=0.5), -1.5)


def defeat(rng):
    out = []
    notes = [(0.0, "G4", 0.27), (0.3, "F#4", 0.27), (0.6, "F4", 0.27), (0.9, "E4", 0.55)]
    for k, (at, name, sec) in enumerate(notes):
        f = note(name)
        if k == len(notes) - 1:  # the last one sags and wobbles
            f = vibrato(glide(f, f * 0.94, sec, 0.7), sec, 6.0, 0.025, delay=0.1)
        tone = osc(f, sec, "saw")
        add(tone, osc(f, sec, "square", width=0.3), gain=0.4)
        # A plunger mute opening and closing on each note: the "wah".
        cutoff = ramp([(0, 350), (0.08, 1500), (sec * 0.7, 900), (sec, 400)], sec)
        tone = biquad(tone, "lp", cutoff, 2.2)
        add(out, mul(tone, adsr(sec, 0.02, 0.08, 0.8, 0.1)), at=at, gain=0.4)
    return finish(reverb(out, wet=0.15, tail=0.3), -2.0)


def countdown(rng):
    sec = 0.2
    tone = osc(880, sec, "sine")
    add(tone, osc(1760, sec, "sine"), gain=0.3)
    add(tone, lowpass1(osc(880, sec, "square"), 3500), gain=0.15)
    return finish(mul(tone, adsr(sec, 0.003, 0.04, 0.75, 0.05)), -6.0, fade_in=0.002)


def fight(rng):
    sec = 1.8
    base = 138.0
    ratios = [1.0, 1.52, 2.03, 2.47, 2.98, 3.58, 4.13, 4.82, 5.52, 6.31, 7.12, 8.3, 9.6, 11.2, 13.1, 15.4,
              18.2, 21.5]
    n = count(sec)
    out = [0.0] * n
    for k, r in enumerate(ratios):
        # Higher partials bloom a moment after the strike and die sooner: the gong's swelling shimmer.
        attack = 0.003 + 0.012 * k
        tau = 1.3 / (1.0 + 0.18 * k)
        amp = rng.uniform(0.6, 1.0) / (1.0 + 0.2 * k)
        beat = 0.6 + 0.25 * k  # two nearly equal modes of the plate beating against each other
        f = glide(base * r, base * r * 1.03, 0.4, 1.5)  # the pitch rises as the metal settles
        partial = osc(f, sec, "sine", phase=rng.random())
        env = [min(1.0, i / (attack * SR)) * math.exp(-i / (tau * SR))
               * (0.65 + 0.35 * math.cos(TAU * beat * i / SR)) for i in range(n)]
        add(out, mul(partial, taper(env, 0.3)), gain=amp * 0.6)
    wash = biquad(noise(sec, rng), "bp", 4200, 1.2)
    add(out, mul(wash, taper(adsr(sec, 0.12, 0.3, 0.4, 1.2), 0.3)), gain=0.12)
    add(out, mul(biquad(noise(0.1, rng), "lp", 3000), decay(0.1, 0.015)), gain=1.2)  # mallet
    add(out, mul(drive(osc(glide(90, 55, 0.3), 0.6), 1.5), decay(0.6, 0.2)), gain=0.8)  # boom
    return finish(reverb(out, wet=0.3, room=0.82, tail=0.6), -1.0)


def rope_snap(rng):
    out = []
    add(out, mul(highpass1(noise(0.03, rng), 2200), decay(0.03, 0.005, 0.0003)), gain=1.0)
    twang = pluck(glide(330, 175, 0.25, 1.5), 0.3, rng, damping=0.993, brightness=0.7)
    add(out, mul(twang, decay(0.3, 0.12, 0.002)), at=0.004, gain=0.55)
    recoil = biquad(noise(0.09, rng), "bp", glide(3200, 700, 0.09), 1.8)
    add(out, mul(recoil, adsr(0.09, 0.01, 0.02, 0.6, 0.06)), at=0.02, gain=0.45)
    return finish(out, -1.5, fade_in=0.0003)


def pickup(rng):
    out = []
    clink = modes(0.15, [(2240, 0.5, 0.06), (3150, 0.4, 0.05), (5320, 0.25, 0.035)], rng)
    add(out, clink, gain=0.5)
    add(out, mul(osc(note("E5"), 0.06, "tri"), adsr(0.06, 0.004, 0.02, 0.7, 0.015)), at=0.02, gain=0.5)
    add(out, mul(osc(note("B5"), 0.16, "tri"), decay(0.16, 0.06, 0.004)), at=0.075, gain=0.55)
    add(out, mul(osc(2 * note("B5"), 0.16, "sine"), decay(0.16, 0.04, 0.004)), at=0.075, gain=0.12)
    return finish(out, -3.0)


def wheel_tick(rng):
    out = mul(biquad(noise(0.03, rng), "bp", 2600, 4.0), decay(0.03, 0.005, 0.0003))
    add(out, mul(osc(1500, 0.03, "sine"), decay(0.03, 0.004, 0.0003)), gain=0.5)
    return finish(out, -6.0, fade_in=0.0003)


def reward(rng):
    out = []
    rise = biquad(noise(0.35, rng), "bp", glide(600, 5000, 0.35), 2.0)
    add(out, mul(rise, adsr(0.35, 0.3, 0.01, 1.0, 0.05)), gain=0.25)
    for k, name in enumerate(["C6", "E6", "G6", "C7", "E7"]):
        add(out, chime(note(name), 0.8, rng, tau=0.5), at=0.3 + 0.045 * k, gain=0.32)
    pad_env = adsr(0.9, 0.05, 0.25, 0.5, 0.45)
    for name in ["C5", "E5", "G5", "C6"]:
        for cents in (-6, 6):
            f = note(name) * 2 ** (cents / 1200)
            tone = lowpass1(osc(f, 0.9, "saw", phase=rng.random()), 2500)
            add(out, mul(tone, pad_env), at=0.3, gain=0.06)
    for _ in range(10):
        add(out, chime(rng.uniform(3000, 6000), 0.2, rng, tau=0.06), at=rng.uniform(0.35, 1.0), gain=0.1)
    return finish(reverb(out, wet=0.3, tail=0.6), -2.0, fade_in=0.01)


# ---------------------------------------------------------------------------------------------------------
# Music: loops built on a beat grid. Every note is painted once and mixed into three periods in a row; the
# room is run over all three and the middle period is kept, so notes and echoes that ring past the end of
# the loop are heard again at its start, exactly as the next pass would play them: no seam.

def music_loop(events, sec, peak_db, wet=0.2, room=0.8, squash=0.0):
    """events: (start in seconds, samples, gain). Returns one period of `sec` seconds; `squash` > 0 tames
    the drum peaks (soft saturation) so the whole mix can sit louder."""
    n = count(sec)
    buf = [0.0] * (3 * n)
    for at, samples, gain in events:
        for k in range(3):
            off = count(at) + k * n
            stop = min(len(samples), 3 * n - off)
            for i in range(stop):
                buf[off + i] += samples[i] * gain
    if wet:
        buf = reverb(buf, wet=wet, room=room, tail=0.0)[: 3 * n]
    buf = highpass1(buf, 25.0)
    if squash:
        peak = max(abs(v) for v in buf) or 1.0
        buf = drive([v / peak for v in buf], squash)
    out = buf[n:2 * n]
    peak = max(abs(v) for v in out) or 1.0
    return [v * 10 ** (peak_db / 20.0) / peak for v in out]


CHORDS = {"C": ["C", "E", "G"], "Am": ["A", "C", "E"], "F": ["F", "A", "C"], "G": ["G", "B", "D"],
          "Em": ["E", "G", "B"], "Dm": ["D", "F", "A"], "E": ["E", "G#", "B"]}


def chord_notes(chord, octave):
    """The chord's notes rising from its root in `octave`."""
    names = CHORDS[chord]
    out, base = [], NOTE_INDEX[names[0]]
    for name in names:
        out.append(note(name + str(octave + (1 if NOTE_INDEX[name] < base else 0))))
    return out


def soft_pad(freq, sec, rng):
    tone = [0.0] * count(sec)
    for cents in (-7, 0, 7):
        f = freq * 2 ** (cents / 1200)
        add(tone, osc(f, sec, "saw", phase=rng.random()), gain=0.33)
    tone = biquad(tone, "lp", ramp([(0, 700), (sec * 0.5, 1400), (sec, 900)], sec), 0.8)
    return mul(tone, adsr(sec, 0.35, 0.4, 0.8, 0.6))


def kick(rng, punch=1.0):
    body = mul(osc(glide(150 * punch, 48, 0.12, 1.6), 0.32), decay(0.32, 0.11, 0.002))
    click_ = mul(highpass1(noise(0.012, rng), 1800), decay(0.012, 0.003, 0.0002))
    add(body, click_, gain=0.3)
    return drive(body, 1.4)


def snare(rng, sec=0.22):
    out = mul(biquad(noise(sec, rng), "bp", 2400, 0.6), decay(sec, 0.06, 0.001))
    add(out, mul(osc(glide(240, 180, 0.05), sec, "tri"), decay(sec, 0.035)), gain=0.6)
    return out


def hat(rng, open_=False):
    sec = 0.2 if open_ else 0.05
    return mul(highpass1(biquad(noise(sec, rng), "hp", 7000, 0.7), 6000), decay(sec, 0.06 if open_ else 0.012))


def music_menu(rng):
    """The menu: calm and hopeful, 100 beats a minute, eight bars of C, Am, F, G, C, Em, F, G."""
    beat = 0.6
    bar = 4 * beat
    progression = ["C", "Am", "F", "G", "C", "Em", "F", "G"]
    events = []
    for b, chord in enumerate(progression):
        t0 = b * bar
        pad = chord_notes(chord, 3)
        for f in pad:
            events.append((t0, soft_pad(f, bar + 0.5, rng), 0.10))
        root = note(CHORDS[chord][0] + "2")
        for half in range(2):
            bass = osc(root * (1.5 if half else 1.0), beat * 2, "tri")
            add(bass, osc(root * (1.5 if half else 1.0), beat * 2, "sine"), gain=0.8)
            events.append((t0 + half * 2 * beat, mul(bass, adsr(beat * 2, 0.02, 0.3, 0.6, 0.2)), 0.30))
        # A plucked arpeggio on the eighths: up the chord and back.
        arp = chord_notes(chord, 4)
        order = [0, 1, 2, 1, 0, 1, 2, 1] if b % 2 == 0 else [0, 2, 1, 2, 0, 2, 1, 2]
        for k, idx in enumerate(order):
            f = arp[idx] * (2 if k == 6 and b % 4 == 3 else 1)
            string = mul(pluck(f, 0.7, rng, damping=0.995, brightness=0.35), decay(0.7, 0.3, 0.002))
            events.append((t0 + k * beat / 2, string, 0.16 if k % 2 == 0 else 0.11))
        events.append((t0, kick(rng, 0.8), 0.28))
        events.append((t0 + 2 * beat, kick(rng, 0.8), 0.22))
        for k in range(8):
            events.append((t0 + k * beat / 2, hat(rng), 0.05 if k % 2 else 0.035))
    # A bell tune over the second half, answering the arpeggio.
    tune = [(4, 0, "E5", 1), (4, 1, "G5", 1), (4, 2, "C6", 2), (5, 0, "B5", 1), (5, 1, "G5", 1),
            (5, 2, "E5", 2), (6, 0, "F5", 1), (6, 1, "A5", 1), (6, 2, "C6", 1), (6, 3, "A5", 1),
            (7, 0, "G5", 2), (7, 2, "D5", 2)]
    for b, at, name, beats in tune:
        events.append((b * bar + at * beat, chime(note(name), beats * beat + 0.6, rng, tau=0.7, bright=0.6), 0.12))
    return music_loop(events, 8 * bar, -7.0, wet=0.28, room=0.8)


def music_battle(rng):
    """A battle: driving, 140 beats a minute, eight bars of Am, Am, F, G, Am, Am, F, E."""
    beat = 60.0 / 140
    bar = 4 * beat
    progression = ["Am", "Am", "F", "G", "Am", "Am", "F", "E"]
    events = []
    for b, chord in enumerate(progression):
        t0 = b * bar
        root = note(CHORDS[chord][0] + "2")
        # Eighth-note bass, the octave jumping up on the offbeats of beat 4.
        for k in range(8):
            f = root * (2 if k in (6, 7) else 1)
            tone = osc(f, beat / 2, "saw")
            add(tone, osc(f / 2, beat / 2, "square", width=0.4), gain=0.5)
            tone = biquad(tone, "lp", ramp([(0, 2200), (beat / 2, 500)], beat / 2), 1.4)
            events.append((t0 + k * beat / 2, mul(tone, adsr(beat / 2, 0.004, 0.08, 0.6, 0.04)), 0.22))
        # Brass stabs on 1 and the "and" of 2.
        for at, length in ((0, beat * 0.9), (1.5 * beat, beat * 0.45)):
            for f in chord_notes(chord, 3):
                events.append((t0 + at, brass(f, length, rng), 0.07))
        for k in range(4):
            events.append((t0 + k * beat, kick(rng), 0.34))
        for k in (1, 3):
            events.append((t0 + k * beat, snare(rng), 0.26))
        for k in range(8):
            events.append((t0 + k * beat / 2, hat(rng, open_=(k == 7)), 0.06 if k % 2 else 0.04))
    # The lead in the second half: a brassy call and its answer.
    lead = [(4, 0, "A4", 1.5), (4, 1.5, "C5", 0.5), (4, 2, "E5", 2), (5, 0, "D5", 1), (5, 1, "C5", 1),
            (5, 2, "B4", 1), (5, 3, "C5", 1), (6, 0, "A4", 1.5), (6, 1.5, "C5", 0.5), (6, 2, "F5", 2),
            (7, 0, "E5", 3), (7, 3, "G#4", 1)]
    for b, at, name, beats in lead:
        events.append((b * bar + at * beat, brass(note(name), beats * beat * 0.95, rng), 0.16))
    # Toms rolling into the top of the loop.
    for k, f in enumerate((220, 196, 165, 147, 131, 110)):
        tom = mul(osc(glide(f * 1.3, f, 0.08), 0.3, "sine"), decay(0.3, 0.12, 0.002))
        events.append((7 * bar + 2 * beat + k * beat / 3, drive(tom, 1.3), 0.25))
    return music_loop(events, 8 * bar, -7.0, wet=0.14, room=0.72, squash=2.0)


def dialog(rng):
    # A hint appears: two soft wooden notes rising, like a page turned toward the player.
    out = []
    for k, name in enumerate(["G5", "D6"]):
        tone = osc(note(name), 0.3, "sine")
        add(tone, osc(note(name) * 3.93, 0.3, "sine"), gain=0.12)  # the marimba's woody overtone
        add(out, mul(tone, decay(0.3, 0.08 + 0.03 * k, 0.002)), at=0.07 * k, gain=0.6)
    return finish(reverb(out, wet=0.2, tail=0.3), -7.0, fade_in=0.002)


def sword_draw(rng):
    # A blade leaves its sheath: a rising scrape that ends in a ring.
    sec = 0.75
    scrape = biquad(noise(0.28, rng), "bp", glide(1800, 7000, 0.28), 3.0)
    out = mul(scrape, adsr(0.28, 0.18, 0.05, 0.8, 0.05))
    ring = modes(sec, [(1870, 0.5, 0.35), (2950, 0.4, 0.25), (4410, 0.3, 0.18), (6230, 0.15, 0.1)], rng)
    add(out, ring, at=0.24, gain=0.6)
    return finish(reverb(out, wet=0.25, tail=0.4), -3.0)


def wrap_loop(x, length):
    """Folds whatever rings past `length` seconds back onto the start: a rhythm loop without a gap."""
    n = count(length)
    out = [0.0] * n
    for i, v in enumerate(x):
        out[i % n] += v
    return out


def ambient_yard(rng):
    # The calm before the first fight: a soft wind that swells and falls, and now and then a bird.
    sec = 8.0
    n = count(sec)
    wind = biquad(noise(sec + 0.6, rng), "lp", 420, 0.7)
    swell = [0.55 + 0.3 * math.sin(TAU * i / (SR * 4.0)) + 0.15 * math.sin(TAU * i / (SR * 1.6) + 1.0)
             for i in range(len(wind))]
    out = mul(wind, swell)
    t = 0.4
    while t < sec - 0.3:
        f0 = rng.uniform(2600, 3600)
        for k in range(rng.randint(2, 4)):
            chirp = osc(glide(f0, f0 * rng.uniform(1.25, 1.5), 0.07, 2.0), 0.08, "sine")
            add(out, mul(chirp, adsr(0.08, 0.01, 0.03, 0.5, 0.03)), at=t + 0.11 * k, gain=0.18)
        t += rng.uniform(1.2, 2.4)
    return finish(crossfade_loop(out, 0.6)[:n], -10.0, loop=True)  # the scene plays it softly


def battle_drums(rng):
    # The fight is on: two bars of low drums at 120 beats a minute under a quick stick, looping.
    beat = 0.5
    length = 8 * beat
    out = []
    pattern = [(0.0, 1.0), (1.0, 0.6), (1.5, 0.5), (2.0, 0.9), (3.0, 0.6), (3.25, 0.4), (3.5, 0.7),
               (4.0, 1.0), (5.0, 0.6), (5.5, 0.5), (6.0, 0.9), (6.5, 0.5), (7.0, 0.7), (7.5, 0.8)]
    for at, level in pattern:
        f = glide(95, 52, 0.25, 1.5)
        drum = mul(drive(osc(f, 0.6, "sine"), 1.8), decay(0.6, 0.18, 0.002))
        add(drum, mul(biquad(noise(0.05, rng), "lp", 1800), decay(0.05, 0.01)), gain=0.5)
        add(out, drum, at=at * beat, gain=level)
    for k in range(16):
        stick = mul(biquad(noise(0.03, rng), "bp", 3400, 2.5), decay(0.03, 0.006, 0.0003))
        add(out, stick, at=k * beat / 2 + beat / 4, gain=0.25 if k % 2 else 0.15)
    return finish(wrap_loop(out, length), -8.0, loop=True)


SOUNDS = {
    "hit_light": hit_light, "hit_heavy": hit_heavy, "hit_crit": hit_crit, "clash": clash, "swoosh": swoosh,
    "thud": thud, "burn": burn, "stun": stun, "death": death, "revive": revive, "heal": heal,
    "click": click, "open_panel": open_panel, "coin": coin, "gem": gem, "chest_open": chest_open,
    "victory": victory, "defeat": defeat, "countdown": countdown, "fight": fight, "rope_snap": rope_snap,
    "pickup": pickup, "wheel_tick": wheel_tick, "reward": reward, "dialog": dialog, "sword_draw": sword_draw,
    "ambient_yard": ambient_yard, "battle_drums": battle_drums, "music_menu": music_menu,
    "music_battle": music_battle,
}


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(frames)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("names", nargs="*", help="sounds to write (default: all)")
    parser.add_argument("--out", default=OUT_DIR, help="output folder (default: content/sounds)")
    args = parser.parse_args(argv)
    unknown = [n for n in args.names if n not in SOUNDS]
    if unknown:
        parser.error("unknown sound(s): " + ", ".join(unknown) + "; known: " + ", ".join(sorted(SOUNDS)))
    os.makedirs(args.out, exist_ok=True)
    total = 0
    for name in args.names or SOUNDS:
        samples = SOUNDS[name](random.Random("tetherblade:" + name))
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        total += os.path.getsize(path)
        print("%-12s %5.2f s" % (name, len(samples) / SR))
    print("%d bytes" % total)


if __name__ == "__main__":
    main(sys.argv[1:])
