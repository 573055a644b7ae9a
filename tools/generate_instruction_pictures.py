#!/usr/bin/env python3
"""Draws the pictures of the instruction pages: a phone screen with the step it
shows (a file handed to the game, an import message, a pack switched on, a list of
worlds, a skin picker). Same bytes every run; standard library only.

    python3 tools/generate_instruction_pictures.py      # writes assets/pictures/instructions/
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_assets import Canvas, shade  # noqa: E402

W, H = 640, 360
BACK = (24, 33, 43, 255)
PANEL = (34, 48, 61, 255)
ACCENT = {"mcaddon": (31, 111, 235, 255), "mcpack": (45, 125, 70, 255),
          "mcworld": (210, 140, 40, 255), "mcskins": (170, 60, 200, 255)}


def frame(kind):
    c = Canvas(W, H, BACK)
    c.rect(170, 10, 470, 350, (12, 17, 22, 255))      # the phone
    c.rect(180, 20, 460, 340, PANEL)                  # its screen
    c.rect(180, 20, 460, 50, shade(ACCENT[kind], 0.8))  # title bar
    return c


def file_icon(c, x, y, colour):
    c.rect(x, y, x + 70, y + 90, (230, 235, 240, 255))
    c.rect(x + 50, y, x + 70, y + 20, shade(colour, 0.7))
    c.rect(x + 10, y + 40, x + 60, y + 50, colour)
    c.rect(x + 10, y + 60, x + 50, y + 68, colour)


def cube(c, x, y, size, colour):
    c.rect(x, y, x + size, y + size, colour)
    c.rect(x, y, x + size, y + size // 4, shade(colour, 1.25))
    c.rect(x + size - size // 4, y, x + size, y + size, shade(colour, 0.75))


def arrow_right(c, x, y, colour):
    c.rect(x, y + 12, x + 50, y + 24, colour)
    for k in range(18):
        c.rect(x + 50 + k, y + k, x + 51 + k, y + 36 - k, colour)


def picture(kind, step):
    a = ACCENT[kind]
    c = frame(kind)
    if step == "open":
        file_icon(c, 205, 130, a)
        arrow_right(c, 290, 160, (200, 210, 220, 255))
        cube(c, 370, 140, 70, a)
    elif step == "import":
        c.rect(200, 150, 440, 230, (230, 235, 240, 255))
        c.rect(215, 170, 425, 182, shade(a, 0.6))
        c.rect(215, 170, 380, 182, a)
        c.rect(215, 195, 330, 205, (120, 130, 140, 255))
    elif step in ("activate", "global_resources"):
        for row in range(3):
            y = 80 + row * 80
            cube(c, 200, y, 50, shade(a, 1.0 - row * 0.15))
            c.rect(265, y + 15, 360, y + 27, (200, 210, 220, 255))
            on = row == 0
            c.rect(380, y + 10, 440, y + 40, a if on else (90, 100, 110, 255))
            knob = 412 if on else 382
            c.rect(knob, y + 13, knob + 25, y + 37, (240, 240, 240, 255))
    elif step == "worlds":
        for row in range(3):
            y = 80 + row * 85
            c.rect(200, y, 440, y + 70, shade(PANEL, 1.35))
            c.rect(210, y + 10, 290, y + 60, shade(a, 1.0 - row * 0.2))
            c.rect(305, y + 20, 420, y + 32, (200, 210, 220, 255))
    elif step == "dressing_room":
        c.rect(280, 80, 360, 150, (230, 190, 150, 255))   # head
        c.rect(270, 150, 370, 260, a)                     # body
        c.rect(250, 150, 270, 240, shade(a, 0.8))
        c.rect(370, 150, 390, 240, shade(a, 0.8))
        c.rect(280, 260, 315, 330, (60, 70, 110, 255))
        c.rect(325, 260, 360, 330, (60, 70, 110, 255))
    return c


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "pictures", "instructions")
    os.makedirs(root, exist_ok=True)
    pictures = {
        "mcaddon": ["open", "import", "activate"],
        "mcpack": ["open", "import", "global_resources"],
        "mcworld": ["open", "import", "worlds"],
        "mcskins": ["open", "import", "dressing_room"],
    }
    for kind, steps in pictures.items():
        for step in steps:
            picture(kind, step).save(os.path.join(root, f"{kind}_{step}.png"))


if __name__ == "__main__":
    main()
