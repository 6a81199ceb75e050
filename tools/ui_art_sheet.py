#!/usr/bin/python3
"""Checks the UI pictures under assets/Image/UI/ and renders them onto one labelled contact sheet.

Every SVG must parse, carry width, height and a viewBox of "0 0 width height", keep to what the game's
renderer draws (shapes, paths, two-stop gradients, opacity; no text, images, filters, masks or patterns)
and render to a non-empty picture with rsvg-convert. Exits 1 when any file fails, 2 on a usage error.

    /usr/bin/python3 tools/ui_art_sheet.py             # check and write docs/ui-art.png
    /usr/bin/python3 tools/ui_art_sheet.py --check     # check only
"""
import argparse
import io
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

REPO = Path(__file__).resolve().parent.parent
SVG_NS = "{http://www.w3.org/2000/svg}"
TILE = 260          # tile edge, pixels
PICTURE_BOX = 220   # room for the picture inside a tile, above its label
COLUMNS = 6
CHECKER = 12
FORBIDDEN = {"text", "tspan", "textPath", "image", "filter", "mask", "pattern", "foreignObject", "use", "style",
             "script"}
NUMBER = re.compile(r"^\s*([0-9]+(?:\.[0-9]+)?)(?:px)?\s*$")


class ArtError(Exception):
    pass


def parse_size(root):
    """Returns (width, height) after checking width, height and viewBox agree."""
    sizes = []
    for attr in ("width", "height"):
        value = root.get(attr)
        if value is None:
            raise ArtError(f"no {attr}")
        match = NUMBER.match(value)
        if not match or float(match.group(1)) <= 0:
            raise ArtError(f"{attr} is not a positive number of units: {value!r}")
        sizes.append(float(match.group(1)))
    view_box = root.get("viewBox")
    if view_box is None:
        raise ArtError("no viewBox")
    try:
        box = [float(v) for v in view_box.replace(",", " ").split()]
    except ValueError:
        raise ArtError(f"viewBox is not four numbers: {view_box!r}") from None
    if len(box) != 4:
        raise ArtError(f"viewBox is not four numbers: {view_box!r}")
    if box != [0.0, 0.0, sizes[0], sizes[1]]:
        raise ArtError(f"viewBox {view_box!r} does not match width/height {sizes[0]:g}x{sizes[1]:g}")
    return sizes[0], sizes[1]


def check_elements(root):
    for element in root.iter():
        tag = element.tag.replace(SVG_NS, "")
        if tag in FORBIDDEN:
            raise ArtError(f"uses <{tag}>, which the UI art must not contain")
        if tag in ("linearGradient", "radialGradient"):
            stops = [child for child in element if child.tag.replace(SVG_NS, "") == "stop"]
            if len(stops) != 2:
                raise ArtError(f"gradient {element.get('id')!r} has {len(stops)} stops, not 2")


def render(path, width, height):
    """Renders the SVG at width x height pixels through rsvg-convert and returns an RGBA image."""
    try:
        result = subprocess.run(
            ["rsvg-convert", "--format=png", f"--width={width}", f"--height={height}", str(path)],
            capture_output=True, timeout=60)
    except FileNotFoundError:
        raise ArtError("rsvg-convert not found (install librsvg2-bin)") from None
    if result.returncode != 0:
        raise ArtError("rsvg-convert failed: " + result.stderr.decode(errors="replace").strip())
    image = Image.open(io.BytesIO(result.stdout)).convert("RGBA")
    if image.getchannel("A").getbbox() is None:
        raise ArtError("renders empty (fully transparent)")
    return image


def check_file(path):
    """Checks one SVG and returns (size in units, picture scaled to fit a tile)."""
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        raise ArtError(f"does not parse: {error}") from None
    if root.tag != SVG_NS + "svg":
        raise ArtError(f"root element is {root.tag!r}, not an SVG <svg>")
    width, height = parse_size(root)
    check_elements(root)
    scale = min(1.0, PICTURE_BOX / width, PICTURE_BOX / height)
    picture = render(path, max(1, round(width * scale)), max(1, round(height * scale)))
    return (width, height), picture


def checkerboard(width, height):
    board = Image.new("RGBA", (width, height), (255, 255, 255, 255))
    draw = ImageDraw.Draw(board)
    for y in range(0, height, CHECKER):
        for x in range((y // CHECKER) % 2 * CHECKER, width, 2 * CHECKER):
            draw.rectangle([x, y, x + CHECKER - 1, y + CHECKER - 1], fill=(214, 214, 214, 255))
    return board


def load_font(size):
    for name in ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans.ttf"):
        try:
            return ImageFont.truetype(name, size)
        except OSError:
            continue
    return ImageFont.load_default()


def build_sheet(entries):
    """entries: (relative name, size or None, picture or None, error or None)."""
    rows = (len(entries) + COLUMNS - 1) // COLUMNS
    gap = 8
    sheet = Image.new("RGBA", (COLUMNS * (TILE + gap) + gap, rows * (TILE + gap) + gap), (43, 45, 66, 255))
    font = load_font(14)
    for index, (name, size, picture, error) in enumerate(entries):
        left = gap + (index % COLUMNS) * (TILE + gap)
        top = gap + (index // COLUMNS) * (TILE + gap)
        tile = checkerboard(TILE, TILE)
        if picture is not None:
            x = (TILE - picture.width) // 2
            y = (PICTURE_BOX - picture.height) // 2 + 4
            tile.alpha_composite(picture, (x, y))
        draw = ImageDraw.Draw(tile)
        draw.rectangle([0, PICTURE_BOX + 6, TILE, TILE], fill=(255, 248, 231, 255))
        label = name if size is None else f"{name}  {size[0]:g}x{size[1]:g}"
        draw.text((6, PICTURE_BOX + 10), label, fill=(43, 45, 66, 255), font=font)
        if error is not None:
            draw.rectangle([0, 0, TILE - 1, TILE - 1], outline=(255, 89, 94, 255), width=4)
            draw.text((6, PICTURE_BOX + 28), "FAILED", fill=(217, 56, 62, 255), font=font)
        sheet.alpha_composite(tile, (left, top))
    return sheet


def main(argv=None):
    parser = argparse.ArgumentParser(description="Check the UI art and render its contact sheet.")
    parser.add_argument("--root", type=Path, default=REPO / "assets/Image/UI", help="folder of the SVGs")
    parser.add_argument("--out", type=Path, default=REPO / "docs/ui-art.png", help="contact sheet to write")
    parser.add_argument("--check", action="store_true", help="check only, write no sheet")
    args = parser.parse_args(argv)

    files = sorted(args.root.rglob("*.svg"))
    if not files:
        print(f"error: no SVG files under {args.root}", file=sys.stderr)
        return 1
    entries, failures = [], 0
    for path in files:
        name = path.relative_to(args.root).with_suffix("").as_posix()
        try:
            size, picture = check_file(path)
            entries.append((name, size, picture, None))
        except ArtError as error:
            failures += 1
            print(f"error: {path.relative_to(args.root)}: {error}", file=sys.stderr)
            entries.append((name, None, None, str(error)))
    if not args.check:
        args.out.parent.mkdir(parents=True, exist_ok=True)
        build_sheet(entries).convert("RGB").save(args.out, optimize=True)
        print(f"wrote {args.out} ({len(files)} pictures)")
    if failures:
        print(f"{failures} of {len(files)} pictures failed", file=sys.stderr)
        return 1
    print(f"all {len(files)} pictures pass")
    return 0


if __name__ == "__main__":
    sys.exit(main())
