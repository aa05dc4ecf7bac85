#!/usr/bin/env python3
"""Writes notifi.wav, the chat alert: two short rising tones (E6 then B6),
each with a soft attack and an exponential fade, 22,050 Hz, 16-bit mono,
about 0.3 s. Standard library only; the output is the same on every run.
Usage: python3 assets/sound/make_notifi.py [output path]"""
import math, struct, sys, wave

RATE = 22050

def tone(freq, secs, gain):
    n = int(RATE * secs)
    out = []
    for i in range(n):
        t = i / RATE
        attack = min(1.0, t / 0.008)
        fade = math.exp(-t * 14.0)
        # A little of the octave above gives the tone a bell-like edge.
        v = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
        out.append(gain * attack * fade * v / 1.25)
    return out

samples = tone(1318.5, 0.11, 0.45) + tone(1975.5, 0.19, 0.40)
path = sys.argv[1] if len(sys.argv) > 1 else "notifi.wav"
with wave.open(path, "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
