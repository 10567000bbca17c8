#!/usr/bin/env python3
"""Writes the picker's click: 30 ms of a damped 3.2 kHz tick over a short noise transient.

Usage: click.py OUT.wav  (44.1 kHz, mono, 16-bit; the same bytes on every run)
"""

import math
import random
import struct
import sys
import wave

RATE = 44100
LENGTH_MS = 30


def samples():
    noise = random.Random(7)  # fixed seed: the file is reproducible
    count = RATE * LENGTH_MS // 1000
    for i in range(count):
        t = i / RATE
        tick = math.sin(2 * math.pi * 3200 * t) * math.exp(-t / 0.004)
        body = math.sin(2 * math.pi * 1100 * t) * math.exp(-t / 0.008) * 0.5
        transient = (noise.random() * 2 - 1) * math.exp(-t / 0.0015) * 0.6
        attack = min(1.0, i / 24)  # 0.5 ms ramp, so the start does not pop
        yield max(-1.0, min(1.0, (tick + body + transient) * attack * 0.7))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "Effect.wav"
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples()))


if __name__ == "__main__":
    main()
