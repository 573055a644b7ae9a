#!/usr/bin/env python3
"""Renders the application's icon (packaging/icons/addon-catalogue.svg) into the PNG
sizes that the desktop and the window use:

    packaging/icons/48x48/addon-catalogue.png      (and 128x128, 256x256; the
                                                   window shows the 128 one)

Run it after changing the SVG and commit the pictures; the build only copies them.
It needs librsvg's `rsvg-convert` (scripts/setup installs it).
"""
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SVG = ROOT / "packaging" / "icons" / "addon-catalogue.svg"
SIZES = (48, 128, 256)


def render(size: int, out: pathlib.Path) -> None:
    out.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size), "--format", "png",
                    "--output", str(out), str(SVG)], check=True)


def main() -> int:
    for size in SIZES:
        render(size, ROOT / "packaging" / "icons" / f"{size}x{size}" / "addon-catalogue.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
