#!/usr/bin/env python3
"""Writes the sample add-ons of the bundled catalogue.

    tools/addon_samples/make_samples.py            # writes into assets/
    tools/addon_samples/make_samples.py OUT_DIR    # an assets folder elsewhere

For every sample of samples.py it writes assets/addons/<id>/: texts.txt (the
name and description in the five interface languages, in the format that
addon-author reads), the pictures 1.png, 2.png, ... (block-art scenes, 640 x 360,
a few KB each; 1.png is also the card picture) and pack/, the files the add-on
file is built from at build time (assets/addons/samples.cmake). Then it writes
assets/catalogue.json with one record per sample, in the order of samples.py.

The output is deterministic (fixed seeds, no timestamps), so running the tool
again gives the same bytes, and the files are committed. Only the Python standard
library is used.
"""

import json
import os
import random
import struct
import sys
import uuid
import zlib

sys.dont_write_bytecode = True  # nothing but the samples is written into the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from samples import LANGUAGES, SAMPLES, SERVE_PORT  # noqa: E402

WIDTH, HEIGHT = 640, 360
BLOCK = 20
COLS, ROWS = WIDTH // BLOCK, HEIGHT // BLOCK  # 32 x 18


def write_png(path, width, height, rgb_rows):
    """rgb_rows: a list of height bytearrays of width * 3 bytes, top row first."""
    raw = bytearray()
    for row in rgb_rows:
        raw.append(0)
        raw.extend(row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Grid:
    """A picture of COLS x ROWS blocks; each block one colour with a darker rim."""

    def __init__(self, seed):
        self.cells = [[(0, 0, 0)] * COLS for _ in range(ROWS)]
        self.random = random.Random(seed)

    def put(self, x, y, colour, jitter=10):
        if 0 <= x < COLS and 0 <= y < ROWS:
            j = self.random.randint(-jitter, jitter) if jitter else 0
            self.cells[y][x] = tuple(max(0, min(255, c + j)) for c in colour)

    def rect(self, x0, y0, x1, y1, colour, jitter=10):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour, jitter)

    def rows(self):
        out = []
        for by in range(ROWS):
            plain = bytearray()
            rim = bytearray()
            for bx in range(COLS):
                r, g, b = self.cells[by][bx]
                dark = (r * 7 // 8, g * 7 // 8, b * 7 // 8)
                plain.extend(bytes(dark) + bytes((r, g, b)) * (BLOCK - 1))
                rim.extend(bytes(dark) * BLOCK)
            out.append(rim)
            out.extend(bytearray(plain) for _ in range(BLOCK - 1))
        return out


SKIES = [
    ((110, 170, 240), (190, 225, 255)),  # day
    ((240, 150, 110), (255, 210, 160)),  # dusk
    ((20, 30, 70), (60, 70, 120)),       # night
    ((150, 190, 235), (235, 215, 200)),  # dawn
    ((90, 150, 210), (160, 200, 235)),   # clear
]


def sky(grid, variant, rows=ROWS):
    top, bottom = SKIES[variant % len(SKIES)]
    for y in range(rows):
        t = y / max(1, rows - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        grid.rect(0, y, COLS, y + 1, colour, jitter=0)
    if variant % len(SKIES) == 2:
        for _ in range(12):
            grid.put(grid.random.randrange(COLS), grid.random.randrange(rows // 2), (230, 230, 200), jitter=0)
    else:
        sun_x = 4 + (variant * 7) % 24
        grid.rect(sun_x, 2, sun_x + 2, 4, (255, 235, 120), jitter=0)


def ground(grid, level, top=(95, 160, 60), soil=(125, 85, 55), stone=(120, 120, 125)):
    grid.rect(0, level, COLS, level + 1, top)
    grid.rect(0, level + 1, COLS, level + 3, soil)
    grid.rect(0, level + 3, COLS, ROWS, stone)


def tree(grid, x, base):
    grid.rect(x, base - 3, x + 1, base, (110, 75, 45))
    grid.rect(x - 1, base - 5, x + 2, base - 3, (50, 130, 50))
    grid.put(x, base - 6, (60, 140, 55))


def look_castle(grid, v):
    sky(grid, v)
    ground(grid, 14)
    x0 = 6 + (v * 3) % 8
    stone = (150, 150, 155)
    grid.rect(x0, 8, x0 + 16, 14, stone)
    for tx in (x0 - 1, x0 + 14):
        grid.rect(tx, 5, tx + 3, 14, (135, 135, 140))
        for cx in range(tx, tx + 3, 2):
            grid.put(cx, 4, (135, 135, 140))
    for cx in range(x0 + 2, x0 + 14, 2):
        grid.put(cx, 7, stone)
    grid.rect(x0 + 7, 11, x0 + 9, 14, (70, 45, 30))
    grid.put(x0, 3, (200, 40, 40), jitter=0)
    grid.put(x0 + 15, 3, (40, 80, 200), jitter=0)
    tree(grid, 2, 14)


def look_dragon(grid, v):
    sky(grid, v)
    ground(grid, 15)
    grid.rect(20, 9, 32, 15, (110, 110, 115))
    grid.rect(23, 6, 30, 9, (120, 120, 125))
    colour = [(200, 60, 40), (60, 160, 220), (60, 150, 70)][v % 3]
    x, y = 5 + v * 3, 5 + v % 2
    grid.rect(x, y + 2, x + 7, y + 4, colour)
    grid.rect(x + 7, y + 1, x + 9, y + 3, colour)
    grid.put(x + 8, y + 1, (255, 230, 90), jitter=0)
    grid.rect(x - 3, y + 3, x, y + 4, colour)
    grid.rect(x + 2, y - 1, x + 5, y + 2, tuple(c * 3 // 4 for c in colour))
    grid.rect(x + 1, y + 4, x + 2, y + 5, colour)
    grid.rect(x + 5, y + 4, x + 6, y + 5, colour)


def look_furniture(grid, v):
    wall = [(190, 160, 120), (160, 190, 170)][v % 2]
    grid.rect(0, 0, COLS, 13, wall, jitter=6)
    grid.rect(0, 13, COLS, ROWS, (140, 100, 65), jitter=8)
    grid.rect(3, 3, 9, 8, (150, 200, 240))
    grid.rect(11, 9, 21, 12, (70, 90, 160))
    grid.rect(11, 7, 21, 9, (60, 80, 150))
    grid.rect(11, 12, 12, 13, (60, 40, 25))
    grid.rect(20, 12, 21, 13, (60, 40, 25))
    grid.rect(24, 10, 29, 11, (120, 80, 45))
    grid.rect(25, 11, 26, 13, (100, 65, 35))
    grid.rect(27, 11, 28, 13, (100, 65, 35))
    grid.rect(30, 4, 31, 13, (70, 70, 70))
    grid.rect(29, 2, 32, 4, (250, 220, 120), jitter=0)


def island(grid, x, y, width):
    grid.rect(x, y, x + width, y + 1, (95, 170, 60))
    depth = 1
    while width > 0:
        grid.rect(x, y + depth, x + width, y + depth + 1, (125, 85, 55))
        x, width, depth = x + 1, width - 2, depth + 1


def look_islands(grid, v):
    sky(grid, v)
    island(grid, 2 + v, 10, 9)
    tree(grid, 6 + v, 10)
    island(grid, 15, 6 + v % 3, 7)
    island(grid, 24 - v, 12, 6)
    grid.rect(11 + v, 10, 15, 11, (150, 110, 70), jitter=4)


def look_pastel(grid, v):
    palette = [(250, 200, 210), (200, 230, 250), (210, 245, 210), (250, 240, 200), (225, 210, 250)]
    sky(grid, 4 + v)
    for x in range(COLS):
        h = 10 + int(3 * ((x * (v + 2)) % 7) / 7)
        for y in range(h, ROWS):
            grid.put(x, y, palette[(x // 3 + y // 2 + v) % len(palette)], jitter=4)


def look_knight(grid, v):
    sky(grid, v)
    ground(grid, 15)
    armour = [(190, 195, 205), (205, 170, 80)][v % 2]
    x = 14
    grid.rect(x, 3, x + 4, 7, (230, 190, 150))
    grid.rect(x, 3, x + 4, 4, armour)
    grid.rect(x + 1, 5, x + 2, 6, (40, 40, 60), jitter=0)
    grid.rect(x + 2, 5, x + 3, 6, (40, 40, 60), jitter=0)
    grid.rect(x, 7, x + 4, 11, armour)
    grid.rect(x + 1, 8, x + 3, 10, (180, 40, 40) if v % 2 == 0 else (40, 60, 170))
    grid.rect(x - 2, 7, x, 11, armour)
    grid.rect(x + 4, 7, x + 6, 11, armour)
    grid.rect(x, 11, x + 2, 15, (90, 90, 100))
    grid.rect(x + 2, 11, x + 4, 15, (90, 90, 100))
    grid.rect(x + 6, 3, x + 7, 11, (220, 220, 230))
    grid.rect(x + 5, 10, x + 8, 11, (120, 80, 40))


def look_temple(grid, v):
    sky(grid, v)
    ground(grid, 14, top=(230, 205, 140), soil=(215, 185, 120), stone=(190, 160, 110))
    x0 = 5 + v * 2
    for step in range(8):
        colour = (215, 150, 80) if step % 3 == 1 else (225, 195, 130)
        grid.rect(x0 + step, 13 - step, x0 + 20 - step, 14 - step, colour)
    grid.rect(x0 + 9, 11, x0 + 11, 14, (60, 40, 30))
    grid.rect(2, 10, 3, 14, (70, 140, 60))
    grid.rect(1, 11, 2, 12, (70, 140, 60))
    grid.rect(3, 12, 4, 13, (70, 140, 60))


def look_vehicle(grid, v):
    sky(grid, v)
    grid.rect(0, 13, COLS, 14, (95, 160, 60))
    grid.rect(0, 14, COLS, ROWS, (60, 60, 65), jitter=4)
    for x in range(1, COLS, 4):
        grid.rect(x, 16, x + 2, 17, (230, 220, 120), jitter=0)
    body = [(210, 50, 50), (50, 110, 210), (240, 180, 40), (60, 170, 90)][v % 4]
    x = 6 + v * 4
    grid.rect(x, 11, x + 12, 14, body)
    grid.rect(x + 3, 9, x + 9, 11, body)
    grid.rect(x + 4, 9, x + 6, 10, (170, 220, 250), jitter=0)
    grid.rect(x + 7, 9, x + 8, 10, (170, 220, 250), jitter=0)
    grid.rect(x + 1, 14, x + 3, 15, (30, 30, 30), jitter=0)
    grid.rect(x + 9, 14, x + 11, 15, (30, 30, 30), jitter=0)


def look_snow(grid, v):
    sky(grid, 2 if v else 4)
    ground(grid, 14, top=(245, 248, 255), soil=(225, 232, 245), stone=(150, 150, 160))
    for hx, colour in ((4, (150, 90, 60)), (14, (170, 60, 60)), (23, (90, 110, 150))):
        grid.rect(hx, 10, hx + 6, 14, colour)
        grid.rect(hx - 1, 9, hx + 7, 10, (245, 248, 255))
        grid.rect(hx, 8, hx + 6, 9, (245, 248, 255))
        grid.rect(hx + 2, 12, hx + 4, 14, (70, 45, 30))
        grid.rect(hx + 4, 11, hx + 5, 12, (255, 220, 110) if v else (150, 200, 240), jitter=0)
    for px in (1, 11, 21, 30):
        grid.rect(px, 11, px + 1, 14, (90, 60, 40))
        grid.rect(px - 1, 9, px + 2, 11, (40, 100, 60))
    for _ in range(20):
        grid.put(grid.random.randrange(COLS), grid.random.randrange(8), (255, 255, 255), jitter=0)


LOOKS = {
    "castle": look_castle, "dragon": look_dragon, "furniture": look_furniture, "islands": look_islands,
    "pastel": look_pastel, "knight": look_knight, "temple": look_temple, "vehicle": look_vehicle, "snow": look_snow,
}


def texts_file(sample):
    blocks = []
    for (code, _), name, description in zip(LANGUAGES, sample["names"], sample["descriptions"]):
        blocks.append(f"{code}\n\n\n{name}\n\n\n{description}\n")
    # No line feed at the very end: the texts reader keeps one in the last text.
    return "\n---\n".join(blocks).rstrip("\n")


def stable_uuid(*parts):
    return str(uuid.uuid5(uuid.NAMESPACE_URL, "addon-catalogue-sample:" + ":".join(parts)))


def manifest(sample, kind, module_type):
    return {
        "format_version": 2,
        "header": {
            "name": sample["names"][0] + ("" if kind == "pack" else " " + kind),
            "description": sample["descriptions"][0],
            "uuid": stable_uuid(sample["id"], kind, "header"),
            "version": [1, 0, 0],
            "min_engine_version": [1, 16, 0],
        },
        "modules": [{"type": module_type, "uuid": stable_uuid(sample["id"], kind, "module"), "version": [1, 0, 0]}],
    }


def dump(value):
    return json.dumps(value, ensure_ascii=False, indent=2) + "\n"


def pack_files(sample):
    """The files of pack/, by path inside it: small stand-ins of real packs."""
    extension = sample["file"].rsplit(".", 1)[1]
    name = sample["names"][0]
    files = {}
    if extension == "mcaddon":
        files[f"{name} BP/manifest.json"] = dump(manifest(sample, "BP", "data"))
        files[f"{name} RP/manifest.json"] = dump(manifest(sample, "RP", "resources"))
    elif extension == "mcpack" and sample["look"] == "knight":
        files["manifest.json"] = dump(manifest(sample, "pack", "skin_pack"))
        files["skins.json"] = dump({
            "serialize_name": sample["id"],
            "localization_name": sample["id"],
            "skins": [{"localization_name": f"knight_{i}", "geometry": "geometry.humanoid.custom",
                       "texture": f"knight_{i}.png", "type": "free"} for i in range(1, 7)],
        })
    elif extension == "mcpack":
        files["manifest.json"] = dump(manifest(sample, "pack", "resources"))
    else:  # mcworld
        files["levelname.txt"] = name + "\n"
        files["world_resource_packs.json"] = dump([])
        files["world_behavior_packs.json"] = dump([])
    return files


def file_size_text(files):
    size = sum(len(text.encode("utf-8")) for text in files.values())
    return f"{max(0.01, round(size / 1_000_000, 2)):.2f}"


def record(sample, files):
    folder = f"addons/{sample['id']}"
    pictures = [f"{folder}/{i}.png" for i in range(1, sample["pictures"] + 1)]
    served = sample["served"]
    return {
        "AddonName": [{"Language": code, "Item": text} for (_, code), text in zip(LANGUAGES, sample["names"])],
        "ModMainImage": pictures[0],
        "LocalizedDescriptions": [{"Language": code, "Item": text}
                                  for (_, code), text in zip(LANGUAGES, sample["descriptions"])],
        "Images": pictures,
        "SupportedVersions": sample["versions"],
        "RewardAdType": sample["reward"],
        "ModFileName": "" if served else sample["file"],
        "FileSize": file_size_text(files),
        "IsLoadFromServer": served,
        "ServerPathToMod": f"http://127.0.0.1:{SERVE_PORT}/{sample['file']}" if served else "",
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets")
    records = []
    for index, sample in enumerate(SAMPLES):
        folder = os.path.join(assets, "addons", sample["id"])
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "texts.txt"), "w", encoding="utf-8", newline="\n") as f:
            f.write(texts_file(sample))
        for picture in range(1, sample["pictures"] + 1):
            grid = Grid(seed=index * 100 + picture)
            LOOKS[sample["look"]](grid, picture - 1)
            write_png(os.path.join(folder, f"{picture}.png"), WIDTH, HEIGHT, grid.rows())
        files = pack_files(sample)
        for path, text in files.items():
            target = os.path.join(folder, "pack", path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
        records.append(record(sample, files))
    with open(os.path.join(assets, "catalogue.json"), "w", encoding="utf-8", newline="\n") as f:
        f.write(dump({"addons": records}))


if __name__ == "__main__":
    main()
