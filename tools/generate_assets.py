#!/usr/bin/env python3
"""Generates the bundled demo pictures and sounds of assets/.

The output is deterministic (fixed seeds, no timestamps), so running it again
gives the same bytes and the generated files can be committed:

    tools/generate_assets.py            # writes into assets/
    tools/generate_assets.py OUT_DIR    # somewhere else

Only the Python standard library is used: PNGs are written with zlib, WAVs with
the wave module.
"""

import math
import os
import random
import struct
import sys
import wave
import zlib


def write_png(path, width, height, pixels):
    """pixels: a bytearray of width * height RGBA bytes, top row first."""
    rows = bytearray()
    stride = width * 4
    for y in range(height):
        rows.append(0)  # no filter
        rows.extend(pixels[y * stride:(y + 1) * stride])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = bytearray(bytes(fill) * (width * height))

    def set(self, x, y, colour):
        if len(colour) == 3:
            colour = tuple(colour) + (255,)
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 4
            self.pixels[i:i + 4] = bytes(colour)

    def blend(self, x, y, colour, coverage):
        if coverage <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        i = (y * self.width + x) * 4
        r, g, b, a = colour
        a = a * min(coverage, 1.0) / 255.0
        old = self.pixels[i:i + 4]
        out_a = a + old[3] / 255.0 * (1 - a)
        if out_a <= 0:
            return
        mixed = [int(round((c * a + o * (old[3] / 255.0) * (1 - a)) / out_a)) for c, o in zip((r, g, b), old[:3])]
        self.pixels[i:i + 4] = bytes(mixed + [int(round(out_a * 255))])

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.set(x, y, colour)

    def save(self, path):
        write_png(path, self.width, self.height, self.pixels)


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + (255,)


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


# Card pictures: a sky, a ground of blocks and a landmark, in the game's blocky look.
THEMES = {
    "castle": dict(sky=((110, 170, 235), (200, 230, 255)), ground=(95, 160, 70), under=(130, 95, 60), landmark="castle"),
    "forest": dict(sky=((90, 150, 220), (190, 225, 250)), ground=(70, 140, 55), under=(120, 85, 55), landmark="trees"),
    "desert": dict(sky=((230, 170, 90), (250, 225, 170)), ground=(225, 200, 120), under=(200, 170, 95), landmark="pyramid"),
    "ocean": dict(sky=((80, 160, 220), (180, 220, 245)), ground=(40, 110, 190), under=(30, 80, 150), landmark="ship"),
    "snow": dict(sky=((150, 180, 215), (225, 235, 245)), ground=(240, 245, 250), under=(150, 160, 175), landmark="igloo"),
    "nether": dict(sky=((70, 15, 20), (140, 40, 30)), ground=(120, 35, 35), under=(230, 110, 20), landmark="portal"),
}


def card_picture(name, theme, width=480, height=300, block=20):
    rng = random.Random(name)
    c = Canvas(width, height)
    top, bottom = theme["sky"]
    for y in range(height):
        colour = lerp(top, bottom, y / (height - 1)) + (255,)
        for x in range(width):
            c.set(x, y, colour)
    # Hills of blocks: a column height per block column.
    columns = width // block
    base = height * 2 // 3
    level = 0
    heights = []
    for _ in range(columns):
        level = max(-2, min(2, level + rng.choice((-1, 0, 0, 1))))
        heights.append(base - level * block)
    for i, h in enumerate(heights):
        for y in range(h, height, block):
            colour = theme["ground"] if y == h else theme["under"]
            colour = shade(colour, 0.9 + rng.random() * 0.2)
            c.rect(i * block, y, (i + 1) * block, y + block, colour)
            c.rect(i * block, y, (i + 1) * block, y + 1, shade(colour, 0.75))
            c.rect(i * block, y, i * block + 1, y + block, shade(colour, 0.75))
    landmark = theme["landmark"]
    mid = columns // 2
    ground = heights[mid]
    if landmark == "castle":
        stone = (150, 150, 160)
        c.rect((mid - 4) * block, ground - 5 * block, (mid + 4) * block, ground, stone)
        for tower in (mid - 5, mid + 3):
            c.rect(tower * block, ground - 8 * block, (tower + 2) * block, ground, shade(stone, 0.9))
            for k in range(0, 2):
                c.rect((tower + k) * block, ground - 9 * block, (tower + k) * block + block // 2, ground - 8 * block,
                       shade(stone, 0.9))
        c.rect((mid - 1) * block, ground - 3 * block, (mid + 1) * block, ground, (90, 60, 35, 255))
    elif landmark == "trees":
        for t in (mid - 7, mid - 2, mid + 4):
            g = heights[max(0, min(columns - 1, t))]
            c.rect(t * block, g - 4 * block, (t + 1) * block, g, (110, 75, 40, 255))
            c.rect((t - 2) * block, g - 7 * block, (t + 3) * block, g - 4 * block, (40, 110, 45, 255))
            c.rect((t - 1) * block, g - 8 * block, (t + 2) * block, g - 7 * block, (50, 125, 50, 255))
    elif landmark == "pyramid":
        for k in range(6):
            c.rect((mid - 6 + k) * block, ground - (k + 1) * block, (mid + 6 - k) * block, ground - k * block,
                   shade((215, 180, 100), 1.0 - k * 0.04))
    elif landmark == "ship":
        c.rect((mid - 5) * block, ground - 2 * block, (mid + 5) * block, ground, (110, 70, 40, 255))
        c.rect(mid * block, ground - 8 * block, mid * block + block // 2, ground - 2 * block, (90, 60, 35, 255))
        c.rect((mid - 3) * block, ground - 7 * block, mid * block, ground - 3 * block, (240, 240, 230, 255))
    elif landmark == "igloo":
        for k in range(4):
            c.rect((mid - 4 + k) * block, ground - (k + 1) * block, (mid + 4 - k) * block, ground - k * block,
                   (225, 235, 245, 255))
        c.rect((mid - 1) * block, ground - block, (mid + 1) * block, ground, (60, 70, 90, 255))
    elif landmark == "portal":
        obsidian = (35, 20, 55, 255)
        c.rect((mid - 3) * block, ground - 7 * block, (mid + 3) * block, ground, obsidian)
        c.rect((mid - 2) * block, ground - 6 * block, (mid + 2) * block, ground - block, (170, 60, 230, 255))
    return c


def circle(size, colour, ring=None):
    c = Canvas(size, size)
    r = size / 2 - 1
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2)
            coverage = max(0.0, min(1.0, r - d + 0.5))
            c.blend(x, y, colour, coverage)
            if ring and d > r - ring[1]:
                c.blend(x, y, ring[0], coverage)
    return c


def checkmark(size, colour):
    c = Canvas(size, size)
    pts = [(0.2, 0.52), (0.42, 0.74), (0.82, 0.28)]
    width = size * 0.12
    for y in range(size):
        for x in range(size):
            px, py = (x + 0.5) / size, (y + 0.5) / size
            best = 9.0
            for (ax, ay), (bx, by) in zip(pts, pts[1:]):
                dx, dy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
                best = min(best, math.hypot(px - ax - t * dx, py - ay - t * dy) * size)
            c.blend(x, y, colour, width / 2 - best + 0.5)
    return c


def arrow(size, colour):
    c = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            px, py = (x + 0.5) / size, (y + 0.5) / size
            # A triangle pointing down between y 0.3 and 0.7.
            if 0.3 <= py <= 0.7:
                half = (0.7 - py) / 0.4 * 0.35
                edge = half - abs(px - 0.5)
                c.blend(x, y, colour, edge * size + 0.5)
    return c


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def strokes(size, colour, segments, width):
    """Round-capped strokes between points given in fractions of the picture."""
    c = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            px, py = (x + 0.5) / size, (y + 0.5) / size
            d = min(segment_distance(px, py, *s) for s in segments)
            c.blend(x, y, colour, (width / 2 - d) * size + 0.5)
    return c


def back_arrow(size, colour):
    # An arrow pointing left: a shaft and a head of two strokes.
    return strokes(size, colour, [(0.2, 0.5, 0.82, 0.5), (0.2, 0.5, 0.46, 0.24), (0.2, 0.5, 0.46, 0.76)], 0.11)


def cross(size, colour):
    return strokes(size, colour, [(0.24, 0.24, 0.76, 0.76), (0.24, 0.76, 0.76, 0.24)], 0.1)


def rounded_rect(width, height, radius, colour):
    c = Canvas(width, height)
    for y in range(height):
        for x in range(width):
            cx = min(max(x + 0.5, radius), width - radius)
            cy = min(max(y + 0.5, radius), height - radius)
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            c.blend(x, y, colour, radius - d + 0.5)
    return c


def click_sound(path, rate=22050, seconds=0.06):
    frames = bytearray()
    count = int(rate * seconds)
    for i in range(count):
        t = i / rate
        envelope = math.exp(-t * 70)
        value = math.sin(2 * math.pi * 1400 * t) * 0.6 + math.sin(2 * math.pi * 700 * t) * 0.3
        frames += struct.pack("<h", int(max(-1, min(1, value * envelope)) * 26000))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def flag(stripes, width=96, height=64, vertical=False, cross=None):
    """stripes: [(share, colour)], top to bottom (left to right when vertical)."""
    c = Canvas(width, height)
    total = sum(share for share, _ in stripes)
    length = width if vertical else height
    edges, at = [], 0.0
    for share, colour in stripes:
        edges.append((at, at + share / total * length, colour))
        at += share / total * length
    for y in range(height):
        for x in range(width):
            along = x + 0.5 if vertical else y + 0.5
            for start, end, colour in edges:
                if start <= along < end:
                    c.set(x, y, colour)
                    break
    if cross:
        colour, thickness = cross
        half = thickness / 2
        for y in range(height):
            for x in range(width):
                if abs(x + 0.5 - width / 2) <= half or abs(y + 0.5 - height / 2) <= half:
                    c.set(x, y, colour)
    return c


def speaker(size, colour, muted):
    """A loudspeaker with sound waves, or with a cross when muted."""
    c = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            px, py = (x + 0.5) / size, (y + 0.5) / size
            body = 0.14 <= px <= 0.32 and 0.38 <= py <= 0.62
            cone = 0.32 <= px <= 0.52 and abs(py - 0.5) <= 0.12 + (px - 0.32) * 1.4
            if body or cone:
                c.set(x, y, colour)
                continue
            if muted:
                for sign in (1, -1):
                    d = abs((px - 0.76) * sign - (py - 0.5)) / math.sqrt(2)
                    if abs(px - 0.76) <= 0.14 and abs(py - 0.5) <= 0.14:
                        c.blend(x, y, colour, 0.05 * size - d * size + 0.5)
            else:
                d = math.hypot(px - 0.5, py - 0.5)
                for radius in (0.2, 0.33):
                    if px > 0.56 and abs(py - 0.5) < (px - 0.5) * 1.3:
                        c.blend(x, y, colour, 0.035 * size - abs(d - radius) * size + 0.5)
    return c


def spark(size):
    """A soft round dot, white, for tinted particles."""
    c = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            if d < 1:
                c.set(x, y, (255, 255, 255, int(255 * (1 - d) ** 0.8)))
    return c


def adchoices(size):
    """The small 'about this ad' mark of a native ad: a blue triangle with a white dot."""
    c = Canvas(size, size)
    blue = (0, 150, 220, 255)
    for y in range(size):
        for x in range(size):
            px, py = (x + 0.5) / size, (y + 0.5) / size
            # A triangle pointing right, its left edge on the left side.
            edge = min(px - 0.12, (0.5 - abs(py - 0.5)) * 1.6 - (px - 0.12) * 0.9)
            c.blend(x, y, blue, edge * size + 0.5)
            d = math.hypot(px - 0.38, py - 0.5)
            c.blend(x, y, (255, 255, 255, 255), 0.09 * size - d * size + 0.5)
    return c


def native_icon(size):
    """The test advertiser's icon: a grass block on a rounded tile."""
    c = rounded_rect(size, size, size // 5, (46, 160, 67, 255))
    block = size // 8
    for y in range(2 * block, 6 * block):
        for x in range(2 * block, 6 * block):
            top = y < 3 * block
            colour = (95, 180, 70, 255) if top else (130, 95, 60, 255)
            if (x // (block // 2 or 1) + y // (block // 2 or 1)) % 3 == 0:
                colour = shade(colour, 0.85)
            c.set(x, y, colour)
    return c


def tap_sound(path, rate=22050, seconds=0.05):
    """A soft, short pop, quieter than the button click."""
    frames = bytearray()
    count = int(rate * seconds)
    for i in range(count):
        t = i / rate
        envelope = math.exp(-t * 90)
        frequency = 900 - 500 * t / seconds
        value = math.sin(2 * math.pi * frequency * t) * 0.5
        frames += struct.pack("<h", int(max(-1, min(1, value * envelope)) * 20000))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    root = os.path.normpath(root)
    for name, theme in THEMES.items():
        card_picture(name, theme).save(os.path.join(root, "pictures", "cards", name + ".png"))
    circle(96, (255, 255, 255, 255)).save(os.path.join(root, "pictures", "ui", "knob.png"))
    checkmark(64, (255, 255, 255, 255)).save(os.path.join(root, "pictures", "ui", "check.png"))
    arrow(48, (255, 255, 255, 255)).save(os.path.join(root, "pictures", "ui", "arrow.png"))
    back_arrow(64, (255, 255, 255, 255)).save(os.path.join(root, "pictures", "ui", "back.png"))
    cross(64, (255, 255, 255, 255)).save(os.path.join(root, "pictures", "ui", "close.png"))
    # Panels are drawn at their own size: pictures are stretched, not sliced, so
    # each rounded shape is made at the size the scene shows it.
    for name, (w, h, r) in {"card": (960, 300, 32), "button": (1000, 96, 28), "button_small": (200, 76, 22),
                            "track": (720, 24, 12), "field": (660, 80, 18), "box": (72, 72, 14)}.items():
        rounded_rect(w, h, r, (255, 255, 255, 255)).save(os.path.join(root, "pictures", "ui", name + ".png"))
    click_sound(os.path.join(root, "sounds", "click.wav"))
    tap_sound(os.path.join(root, "sounds", "tap.wav"))
    # One flag per interface language, for the picture language picker.
    white, red, blue = (255, 255, 255, 255), (206, 17, 38, 255), (0, 57, 166, 255)
    flags = {
        "en": flag([(1, white)], cross=(red, 12)),
        "ru": flag([(1, white), (1, blue), (1, (213, 43, 30, 255))]),
        "id": flag([(1, red), (1, white)]),
        "pt": flag([(2, (0, 102, 0, 255)), (3, (255, 0, 0, 255))], vertical=True),
        "es": flag([(1, (170, 21, 27, 255)), (2, (241, 191, 0, 255)), (1, (170, 21, 27, 255))]),
    }
    for name, picture in flags.items():
        picture.save(os.path.join(root, "pictures", "flags", name + ".png"))
    speaker(96, white, muted=False).save(os.path.join(root, "pictures", "ui", "sound_on.png"))
    speaker(96, white, muted=True).save(os.path.join(root, "pictures", "ui", "sound_off.png"))
    spark(32).save(os.path.join(root, "pictures", "ui", "spark.png"))
    # The content of network A's test native ads (its SDK stand-in reads them).
    native = os.path.join(root, "ads", "native")
    adchoices(40).save(os.path.join(native, "adchoices.png"))
    native_icon(128).save(os.path.join(native, "icon.png"))
    for i, theme in enumerate(("forest", "ocean", "nether"), start=1):
        card_picture("native" + str(i), THEMES[theme], width=600, height=314, block=20).save(
            os.path.join(native, "image%d.png" % i))
    print("generated pictures and sounds in", root)


if __name__ == "__main__":
    main()
