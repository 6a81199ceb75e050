#!/usr/bin/python3
"""Checks the draw levels' pictures and answer paths, and renders a contact sheet of them.

For every level of assets/Image/LevelDraw/levels.json: both pictures exist at 1080x1080,
win.svg holds exactly one path with id "answer" (absolute M/L/C/Q only, unfilled, 22 wide,
stroke in the level's draw colour), idle.svg holds none, and the answer path is 400 to 1300 units long with at least
5 hit points at 80-unit spacing. When the level objects exist (assets/Games/draw/LevelDraw/LevelDraw_<id>.json,
made by `quenbrollet-tool make-draw-levels`), each must hold at least 5 hit points and a recorded hint path that
follows the answer line. The sheet shows each level's idle picture with its recorded hint path (dashed) and hit
points (green circles of the hit radius) read from the level object, beside the win picture; a level without a
level object shows the sampled answer path instead, in red.

Needs rsvg-convert (librsvg2-bin) and PIL (python3-pil). Exits non-zero on any failure.
"""
import argparse
import io
import json
import math
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

CANVAS = 1080
SAMPLE_STEP = 8.0
HIT_SPACING = 80.0
MIN_LENGTH = 400.0
MAX_LENGTH = 1300.0
MIN_HITS = 5
TILE = 300
# Level objects: world units to picture units (the picture frame is centred on the world origin, one picture unit
# per canvas unit, 1920 canvas units over 23 world units), the recorded hint's allowed distance from the answer.
WORLD_TO_PICTURE = 1920.0 / 23.0
HINT_TOLERANCE = 12.0
RIDDLE_EN_MAX = 40
ANSWER_WIDTH = 22


class LevelError(Exception):
    pass


# ---------------------------------------------------------------- path geometry

_TOKEN = re.compile(r"[A-Za-z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
_ARGS = {"M": 2, "L": 2, "Q": 4, "C": 6}


def parse_path(d):
    """Parses an absolute M/L/Q/C path into segments: lists of control points
    (2 for a line, 3 for a quadratic, 4 for a cubic). Raises LevelError on anything else."""
    leftover = _TOKEN.sub(" ", d).replace(",", " ").strip()
    if leftover:
        raise LevelError(f"answer path has unexpected characters: {leftover[:20]!r}")
    tokens = _TOKEN.findall(d)
    segments = []
    cmd = None
    current = None
    start = None
    i = 0
    while i < len(tokens):
        tok = tokens[i]
        if tok.isalpha():
            if tok not in _ARGS:
                raise LevelError(f"answer path uses command {tok!r}; only absolute M, L, C, Q are allowed")
            cmd = tok
            i += 1
            if i >= len(tokens) or tokens[i].isalpha():
                raise LevelError(f"answer path command {cmd} has no coordinates")
            continue
        if cmd is None:
            raise LevelError("answer path does not start with M")
        n = _ARGS[cmd]
        if i + n > len(tokens) or any(t.isalpha() for t in tokens[i:i + n]):
            raise LevelError(f"answer path command {cmd} has an incomplete coordinate list")
        nums = [float(t) for t in tokens[i:i + n]]
        i += n
        pts = [(nums[k], nums[k + 1]) for k in range(0, n, 2)]
        if cmd == "M":
            if current is not None:
                raise LevelError("answer path has more than one subpath (a second M)")
            current = start = pts[0]
            cmd = "L"  # further pairs after M are implicit line-tos
            continue
        if current is None:
            raise LevelError("answer path does not start with M")
        segments.append([current] + pts)
        current = pts[-1]
    if start is None:
        raise LevelError("answer path is empty")
    if not segments:
        raise LevelError("answer path has no drawing segment")
    return segments


def _bezier_point(ctrl, t):
    pts = list(ctrl)
    while len(pts) > 1:
        pts = [((1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1]) for a, b in zip(pts, pts[1:])]
    return pts[0]


def flatten(segments):
    """A dense polyline along the segments (pieces of about one unit)."""
    poly = [segments[0][0]]
    for ctrl in segments:
        hull = sum(math.dist(a, b) for a, b in zip(ctrl, ctrl[1:]))
        n = 1 if len(ctrl) == 2 else max(8, int(math.ceil(hull)))
        for k in range(1, n + 1):
            poly.append(_bezier_point(ctrl, k / n))
    return poly


def resample(poly, step):
    """Points every `step` units along the polyline, starting at its first point and ending
    with its last one; also returns the polyline's length."""
    out = [poly[0]]
    total = 0.0
    next_at = step
    for a, b in zip(poly, poly[1:]):
        seg = math.dist(a, b)
        if seg == 0:
            continue
        while total + seg >= next_at:
            t = (next_at - total) / seg
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            next_at += step
        total += seg
    if math.dist(out[-1], poly[-1]) > 1e-6:
        out.append(poly[-1])
    return out, total


def hit_points(samples, step, spacing):
    """Hit points as the level editor places them: every `spacing` along the samples while
    below the last index, then the last sample."""
    stride = max(1, int(round(spacing / step)))
    idx = list(range(0, len(samples) - 1, stride)) + [len(samples) - 1]
    return [samples[i] for i in idx]


# ---------------------------------------------------------------- SVG checks

def _local(tag):
    return tag.rsplit("}", 1)[-1]


def load_svg(path):
    if not os.path.isfile(path):
        raise LevelError(f"missing {path}")
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        raise LevelError(f"{path} is not valid XML: {e}") from None
    if _local(root.tag) != "svg":
        raise LevelError(f"{path}: root element is not <svg>")
    size = (root.get("width"), root.get("height"))
    if size != (str(CANVAS), str(CANVAS)):
        raise LevelError(f"{path}: size is {size[0]}x{size[1]}, expected {CANVAS}x{CANVAS}")
    try:
        vb = [float(v) for v in (root.get("viewBox") or "").replace(",", " ").split()]
    except ValueError:
        vb = []
    if vb != [0, 0, CANVAS, CANVAS]:
        raise LevelError(f"{path}: viewBox is {root.get('viewBox')!r}, expected '0 0 {CANVAS} {CANVAS}'")
    return root


def answers_in(root):
    return [el for el in root.iter() if el.get("id") == "answer"]


def check_level(level_dir, level):
    """Returns (samples, hits, length) of the level's answer path, or raises LevelError."""
    idle = load_svg(os.path.join(level_dir, "idle.svg"))
    win = load_svg(os.path.join(level_dir, "win.svg"))
    if answers_in(idle):
        raise LevelError("idle.svg holds an 'answer' element")
    found = answers_in(win)
    if len(found) != 1:
        raise LevelError(f"win.svg holds {len(found)} elements with id 'answer', expected 1")
    el = found[0]
    if _local(el.tag) != "path":
        raise LevelError(f"win.svg's 'answer' is a <{_local(el.tag)}>, expected a <path>")
    if el.get("transform") is not None:
        raise LevelError("win.svg's 'answer' path must not carry a transform")
    stroke = (el.get("stroke") or "").upper()
    if stroke != level["drawColor"].upper():
        raise LevelError(f"answer stroke {stroke or 'none'} differs from drawColor {level['drawColor']}")
    if el.get("stroke-width") != str(ANSWER_WIDTH) or el.get("fill") != "none":
        raise LevelError(f"answer path must have fill=\"none\" and stroke-width=\"{ANSWER_WIDTH}\"")
    samples, length = resample(flatten(parse_path(el.get("d") or "")), SAMPLE_STEP)
    hits = hit_points(samples, SAMPLE_STEP, HIT_SPACING)
    if not MIN_LENGTH <= length <= MAX_LENGTH:
        raise LevelError(f"answer length {length:.0f} outside {MIN_LENGTH:.0f}..{MAX_LENGTH:.0f}")
    if len(hits) < MIN_HITS:
        raise LevelError(f"answer has {len(hits)} hit points, expected at least {MIN_HITS}")
    for x, y in samples:
        if not (0 <= x <= CANVAS and 0 <= y <= CANVAS):
            raise LevelError(f"answer leaves the picture at ({x:.0f}, {y:.0f})")
    return samples, hits, length


def check_table_entry(level, expected_id):
    if level.get("id") != expected_id:
        raise LevelError(f"levels.json entry {expected_id} has id {level.get('id')!r}; ids must run 1, 2, 3...")
    for key in ("riddleEN", "riddleCN", "riddleJA"):
        if not isinstance(level.get(key), str) or not level[key].strip():
            raise LevelError(f"{key} is missing or empty")
    if len(level["riddleEN"]) > RIDDLE_EN_MAX:
        raise LevelError(f"riddleEN is {len(level['riddleEN'])} characters, at most {RIDDLE_EN_MAX}")
    if not re.fullmatch(r"#[0-9A-Fa-f]{6}", str(level.get("drawColor", ""))):
        raise LevelError(f"drawColor {level.get('drawColor')!r} is not #RRGGBB")


# ---------------------------------------------------------------- level objects

def _child(node, name):
    for child in node.get("children", []):
        if child.get("name") == name:
            return child
    return None


def _fields(node, component_type):
    for component in node.get("components", []):
        if component.get("type") == component_type:
            return component.get("fields", {})
    return None


def load_level_object(path):
    """Returns (hint, hits) in picture units (origin top-left, y down) from a level object, or raises LevelError."""
    try:
        with open(path, encoding="utf-8") as fh:
            root = json.load(fh)
    except (OSError, ValueError) as e:
        raise LevelError(f"level object {os.path.basename(path)} cannot be read: {e}") from None
    part = _fields(root, "LevelDrawPart")
    tip = _child(root, "TipLine")
    container = _child(root, "DrawPath")
    line = _fields(tip, "LineRenderer") if tip else None
    if part is None or line is None or container is None:
        raise LevelError("level object lacks its LevelDrawPart, TipLine or DrawPath")
    c = CANVAS / 2
    hint = [(c + p[0] * WORLD_TO_PICTURE, c - p[1] * WORLD_TO_PICTURE) for p in line.get("positions", [])]
    hits = []
    for point in container.get("children", []):
        rect = _fields(point, "RectTransform") or {}
        ax, ay = rect.get("anchoredPosition", [0, 0])[:2]
        hits.append((c + ax, c - ay))
    return hint, hits


def _distance_to_polyline(p, poly):
    best = float("inf")
    for a, b in zip(poly, poly[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        seg = dx * dx + dy * dy
        t = 0.0 if seg == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / seg))
        best = min(best, math.dist(p, (a[0] + t * dx, a[1] + t * dy)))
    return best


def check_level_object(hint, hits, samples):
    if len(hits) < MIN_HITS:
        raise LevelError(f"level object has {len(hits)} hit points, expected at least {MIN_HITS}")
    if len(hint) < 2:
        raise LevelError("level object has no recorded hint path")
    worst = max(_distance_to_polyline(p, samples) for p in hint + hits)
    if worst > HINT_TOLERANCE:
        raise LevelError(f"recorded hint strays {worst:.0f} units from the answer line; run make-draw-levels again")


# ---------------------------------------------------------------- contact sheet

def render_png(svg_path, width):
    from PIL import Image
    out = subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(width), "-f", "png", svg_path],
                         check=True, capture_output=True).stdout
    return Image.open(io.BytesIO(out)).convert("RGBA")


def _font(size):
    from PIL import ImageFont
    for name in ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans.ttf"):
        try:
            return ImageFont.truetype(name, size)
        except OSError:
            pass
    return ImageFont.load_default()


def _dashed(draw, pts, dash, gap, fill, width):
    on, left = True, dash
    for a, b in zip(pts, pts[1:]):
        seg = math.dist(a, b)
        pos = 0.0
        while seg - pos > 1e-9:
            take = min(left, seg - pos)
            t0, t1 = pos / seg, (pos + take) / seg
            p0 = (a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0)
            p1 = (a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1)
            if on:
                draw.line([p0, p1], fill=fill, width=width)
            pos += take
            left -= take
            if left <= 1e-9:
                on = not on
                left = dash if on else gap


def render_sheet(rows, out_path, columns, hit_radius):
    from PIL import Image, ImageDraw
    gap, caption = 24, 44
    cell_w, cell_h = 2 * TILE + 8, TILE + caption
    n_rows = (len(rows) + columns - 1) // columns
    sheet = Image.new("RGB", (gap + columns * (cell_w + gap), gap + n_rows * (cell_h + gap)), "#E9E4D8")
    draw = ImageDraw.Draw(sheet)
    font = _font(17)
    k = TILE / CANVAS
    for n, (level, level_dir, samples, hits, recorded) in enumerate(rows):
        x0 = gap + (n % columns) * (cell_w + gap)
        y0 = gap + (n // columns) * (cell_h + gap)
        idle = render_png(os.path.join(level_dir, "idle.svg"), TILE)
        win = render_png(os.path.join(level_dir, "win.svg"), TILE)
        over = Image.new("RGBA", idle.size, (0, 0, 0, 0))
        od = ImageDraw.Draw(over)
        if recorded:
            hint, points = recorded
            _dashed(od, [(x * k, y * k) for x, y in hint], 7, 5, (43, 45, 66, 255), 2)
            r = max(2.0, hit_radius * k)
            for x, y in points:
                od.ellipse([x * k - r, y * k - r, x * k + r, y * k + r], fill=(0, 200, 0, 45), outline=(0, 120, 0, 200))
                od.ellipse([x * k - 2, y * k - 2, x * k + 2, y * k + 2], fill=(0, 90, 0, 255))
        elif samples:
            _dashed(od, [(x * k, y * k) for x, y in samples], 7, 5, (255, 89, 94, 255), 2)
        idle = Image.alpha_composite(idle, over)
        sheet.paste(idle.convert("RGB"), (x0, y0))
        sheet.paste(win.convert("RGB"), (x0 + TILE + 8, y0))
        text = f"{level.get('id')}. {level.get('riddleEN', '')}"
        if not recorded:
            text += "  (no level object)"
        draw.text((x0 + 2, y0 + TILE + 10), text, fill="#2B2D42", font=font)
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    sheet.save(out_path, optimize=True)


# ---------------------------------------------------------------- main

def main(argv=None):
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--levels-dir", default=os.path.join(repo, "assets", "Image", "LevelDraw"))
    ap.add_argument("--out", default=os.path.join(repo, "docs", "draw-levels.png"))
    ap.add_argument("--columns", type=int, default=3)
    ap.add_argument("--level-objects", default=os.path.join(repo, "assets", "Games", "draw", "LevelDraw"))
    ap.add_argument("--config", default=os.path.join(repo, "assets", "Games", "draw", "Config", "GameConfig.json"))
    ap.add_argument("--no-sheet", action="store_true", help="check only, render nothing")
    args = ap.parse_args(argv)

    table_path = os.path.join(args.levels_dir, "levels.json")
    try:
        with open(table_path, encoding="utf-8") as fh:
            levels = json.load(fh)["levels"]
        if not isinstance(levels, list) or not levels:
            raise ValueError("'levels' is not a non-empty list")
    except (OSError, ValueError, KeyError, TypeError) as e:
        print(f"FAIL {table_path}: {e}")
        return 1

    failures = 0
    rows = []
    for expected_id, level in enumerate(levels, start=1):
        level = level if isinstance(level, dict) else {}
        level_dir = os.path.join(args.levels_dir, str(level.get("id", expected_id)))
        samples, hits, recorded = None, None, None
        object_path = os.path.join(args.level_objects, f"LevelDraw_{level.get('id', expected_id)}.json")
        try:
            check_table_entry(level, expected_id)
            samples, hits, length = check_level(level_dir, level)
            note = "no level object"
            if os.path.isfile(object_path):
                recorded = load_level_object(object_path)
                check_level_object(recorded[0], recorded[1], samples)
                note = f"recorded {len(recorded[1]):2d}"
            print(f"level {expected_id:2d}: ok    length {length:6.1f}  hit points {len(hits):2d}  ({note})  "
                  f"{level['riddleEN']}")
        except LevelError as e:
            failures += 1
            print(f"level {expected_id:2d}: FAIL  {e}")
        rows.append((level, level_dir, samples, hits, recorded))

    if not args.no_sheet:
        drawable = [r for r in rows if os.path.isfile(os.path.join(r[1], "idle.svg"))
                    and os.path.isfile(os.path.join(r[1], "win.svg"))]
        try:
            try:
                with open(args.config, encoding="utf-8") as fh:
                    hit_radius = float(json.load(fh).get("TipPointSize", 0))
            except (OSError, ValueError):
                hit_radius = 0.0
            render_sheet(drawable, args.out, max(1, args.columns), hit_radius)
            print(f"contact sheet: {args.out}")
        except (OSError, subprocess.CalledProcessError) as e:
            failures += 1
            print(f"FAIL contact sheet: {e}")

    print(f"all {len(levels)} levels ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
