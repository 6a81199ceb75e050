#!/usr/bin/python3
"""Checks the erase-level pictures and renders them into one contact sheet.

For every level of assets/Games/erase/Table/TableLevel.json it renders idle.svg, idle with its erasable parts
composited over it (erase1.svg, the cover, and the decoys erase2.svg..erase4.svg), a map of the parts (the cover
green, the decoys red) and win.svg, and checks that:
  - the three pictures exist and are 1080x1080 (attributes, viewBox and rendered size);
  - idle and win fill the whole frame, and win clearly differs from idle;
  - the cover's counted area (alpha >= 0.33, the cut-off the erase progress uses) is 2 % to 15 % of the
    frame, forms one compact blob (bounding box, fill of the box, no part thinner than 120 units) and
    leaves no stray marks away from it;
  - compositing the cover changes the picture only inside the cover's bounds;
  - when idle.svg marks the answer with id="answer", the cover hides every pixel of it;
  - each decoy is drawn in frame coordinates and cropped to its bounds (its viewBox, within the frame, is its size),
    its counted area is 1 % to 15 % of the frame, it changes the picture only inside its bounds, hides no pixel of
    the answer and keeps at least a brush radius away from the cover;
  - a level with decoys has its own level object (Games/erase/LevelErase/LevelErase_<id>.json) whose erasable parts
    are the cover first, marked correct and unmoved, then one wrong part per decoy placed where its picture lies.
Prints one line per level and exits with status 1 when any check fails.

Needs /usr/bin/python3 with python3-pil and rsvg-convert (librsvg2-bin).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FRAME = 1080
CUTOFF = round(0.33 * 255)  # alpha that counts as cover
MIN_AREA, MAX_AREA = 0.02, 0.15
MIN_SIDE, MAX_SIDE = 150, 480  # bounding box of the cover, frame units
MIN_BOX_FILL = 0.45  # cover area / bounding-box area
MIN_THICKNESS = 120  # frame units
MIN_KEPT_BY_OPENING = 0.90  # share of the cover left after an opening with a disc of MIN_THICKNESS
MAX_STRAY_MARGIN = 64  # visible cover pixels may reach this far beyond the counted blob
MIN_WIN_CHANGE = 0.03  # share of pixels that must change between idle and win
MAX_TIP_EN = 40
TILE = 300
MAX_DECOYS = 3  # erase2.svg .. erase4.svg
MIN_DECOY_AREA = 0.01
BRUSH_RADIUS = 70  # frame units: half the eraser's brush at the shipped eraser size
UNITS_PER_WORLD_UNIT = 1920 / 23  # a part's position in the level object is in world units
SCALE = 4  # analysis grid: one cell per SCALE x SCALE frame units
SVG_NS = "{http://www.w3.org/2000/svg}"


def render(svg_path, png_path):
    """Renders an SVG at its own size; returns the RGBA image."""
    subprocess.run(["rsvg-convert", svg_path, "-o", png_path], check=True, capture_output=True)
    return Image.open(png_path).convert("RGBA")


def svg_frame_problem(svg_path):
    try:
        root = ET.parse(svg_path).getroot()
    except ET.ParseError as err:
        return f"not valid XML ({err})"
    if root.tag != SVG_NS + "svg":
        return "root element is not <svg> in the SVG namespace"
    width = root.get("width", "").removesuffix("px")
    height = root.get("height", "").removesuffix("px")
    view_box = (root.get("viewBox") or "").replace(",", " ").split()
    if width != str(FRAME) or height != str(FRAME):
        return f"size {root.get('width')}x{root.get('height')}, expected {FRAME}x{FRAME}"
    try:
        view_box_ok = [float(v) for v in view_box] == [0, 0, FRAME, FRAME]
    except ValueError:
        view_box_ok = False
    if not view_box_ok:
        return f"viewBox {root.get('viewBox')!r}, expected '0 0 {FRAME} {FRAME}'"
    return None


def answer_only_svg(idle_path, out_path):
    """Writes a copy of idle.svg that shows only the element with id="answer"; False when there is none."""
    tree = ET.parse(idle_path)
    root = tree.getroot()
    target = None
    for el in root.iter():
        if el.get("id") == "answer":
            target = el
            break
    if target is None:
        return False
    root.set("visibility", "hidden")
    target.set("visibility", "visible")
    ET.register_namespace("", SVG_NS[1:-1])
    tree.write(out_path)
    return True


def bbox_of(mask_img):
    return mask_img.getbbox()  # (x0, y0, x1, y1) or None


def grid(mask_img):
    """The mask on the analysis grid as a list of rows of booleans (a cell counts when mostly covered)."""
    small = mask_img.resize((FRAME // SCALE, FRAME // SCALE), Image.BOX)
    w, h = small.size
    px = small.load()
    return [[px[x, y] >= 128 for x in range(w)] for y in range(h)]


def components(cells):
    """Sizes of the 4-connected components, largest first."""
    h, w = len(cells), len(cells[0])
    seen = [[False] * w for _ in range(h)]
    sizes = []
    for y in range(h):
        for x in range(w):
            if cells[y][x] and not seen[y][x]:
                stack, n = [(x, y)], 0
                seen[y][x] = True
                while stack:
                    cx, cy = stack.pop()
                    n += 1
                    for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                        if 0 <= nx < w and 0 <= ny < h and cells[ny][nx] and not seen[ny][nx]:
                            seen[ny][nx] = True
                            stack.append((nx, ny))
                sizes.append(n)
    return sorted(sizes, reverse=True)


def chamfer_distance(inside):
    """Approximate Euclidean distance (in cells x 3) from each cell to the nearest cell where inside is False."""
    h, w = len(inside), len(inside[0])
    big = 10**9
    d = [[big if inside[y][x] else 0 for x in range(w)] for y in range(h)]
    for y in range(h):
        row, up = d[y], d[y - 1] if y else None
        for x in range(w):
            if row[x]:
                best = row[x]
                if x:
                    best = min(best, row[x - 1] + 3)
                if up is not None:
                    best = min(best, up[x] + 3)
                    if x:
                        best = min(best, up[x - 1] + 4)
                    if x + 1 < w:
                        best = min(best, up[x + 1] + 4)
                else:
                    best = min(best, 3 * (y + 1))
                row[x] = best
    for y in range(h - 1, -1, -1):
        row, down = d[y], d[y + 1] if y + 1 < h else None
        for x in range(w - 1, -1, -1):
            if row[x]:
                best = row[x]
                if x + 1 < w:
                    best = min(best, row[x + 1] + 3)
                if down is not None:
                    best = min(best, down[x] + 3)
                    if x + 1 < w:
                        best = min(best, down[x + 1] + 4)
                    if x:
                        best = min(best, down[x - 1] + 4)
                row[x] = best
    return d


def kept_by_opening(cells, radius_cells):
    """Share of the mask that survives an opening (erode, then dilate) with a disc of the given radius."""
    total = sum(map(sum, cells))
    if not total:
        return 0.0
    r3 = 3 * radius_cells
    dist_in = chamfer_distance(cells)
    core = [[v >= r3 for v in row] for row in dist_in]
    # dilation of the core: cells within the radius of a core cell
    dist_core = chamfer_distance([[not c for c in row] for row in core])
    kept = sum(1 for y, row in enumerate(cells) for x, c in enumerate(row) if c and dist_core[y][x] <= r3)
    return kept / total


def alpha_mask(img, threshold):
    return img.getchannel("A").point(lambda a: 255 if a >= threshold else 0)


def check_level(level_dir, work):
    """Returns (problems, notes, tiles) for one level directory."""
    problems, notes = [], []
    paths = {name: os.path.join(level_dir, name + ".svg") for name in ("idle", "erase1", "win")}
    imgs = {}
    for name, p in paths.items():
        if not os.path.isfile(p):
            problems.append(f"{name}.svg missing")
            continue
        frame_problem = svg_frame_problem(p)
        if frame_problem:
            problems.append(f"{name}.svg {frame_problem}")
            continue
        try:
            img = render(p, os.path.join(work, name + ".png"))
        except subprocess.CalledProcessError as err:
            problems.append(f"{name}.svg does not render ({err.stderr.decode(errors='replace').strip()})")
            continue
        if img.size != (FRAME, FRAME):
            problems.append(f"{name}.svg renders at {img.size[0]}x{img.size[1]}")
            continue
        imgs[name] = img
    idle, cover, win = imgs.get("idle"), imgs.get("erase1"), imgs.get("win")
    for name in ("idle", "win"):
        if name in imgs and imgs[name].getchannel("A").getextrema()[0] < 255:
            problems.append(f"{name} does not fill the frame (transparent pixels)")

    composite = None
    if cover is not None:
        counted = alpha_mask(cover, CUTOFF)
        area = sum(1 for v in counted.getdata() if v) / (FRAME * FRAME)
        box = bbox_of(counted)
        visible_box = bbox_of(alpha_mask(cover, 1))
        if not box:
            problems.append("cover is empty")
        else:
            bw, bh = box[2] - box[0], box[3] - box[1]
            notes.append(f"cover {area * 100:.1f}% box ({box[0]},{box[1]})-({box[2]},{box[3]}) {bw}x{bh}")
            if not MIN_AREA <= area <= MAX_AREA:
                problems.append(f"cover area {area * 100:.1f}% outside {MIN_AREA * 100:.0f}-{MAX_AREA * 100:.0f}%")
            if not (MIN_SIDE <= bw <= MAX_SIDE and MIN_SIDE <= bh <= MAX_SIDE):
                problems.append(f"cover box {bw}x{bh} not within {MIN_SIDE}-{MAX_SIDE} units a side")
            box_fill = area * FRAME * FRAME / (bw * bh)
            if box_fill < MIN_BOX_FILL:
                problems.append(f"cover fills only {box_fill * 100:.0f}% of its box (not compact)")
            cells = grid(counted)
            sizes = components(cells)
            if sizes and sizes[0] < 0.97 * sum(sizes):
                problems.append(f"cover is in {len(sizes)} pieces (largest {sizes[0] * 100 // sum(sizes)}%)")
            kept = kept_by_opening(cells, MIN_THICKNESS / 2 / SCALE)
            notes.append(f"thick {kept * 100:.0f}%")
            if kept < MIN_KEPT_BY_OPENING:
                problems.append(f"cover has thin parts: only {kept * 100:.0f}% is at least {MIN_THICKNESS} units thick")
            margin = max(box[0] - visible_box[0], box[1] - visible_box[1],
                         visible_box[2] - box[2], visible_box[3] - box[3])
            if margin > MAX_STRAY_MARGIN:
                problems.append(f"faint cover marks reach {margin} units beyond the blob")
        if idle is not None:
            composite = Image.alpha_composite(idle, cover)
            diff_box = bbox_of(diff_mask(idle, composite).point(lambda v: 255 if v else 0))
            if diff_box and visible_box and not _inside(diff_box, visible_box):
                problems.append(f"composite differs from idle outside the cover bounds {diff_box}")
            answer_svg = os.path.join(work, "answer.svg")
            if answer_only_svg(paths["idle"], answer_svg):
                answer = render(answer_svg, os.path.join(work, "answer.png"))
                shown = sum(1 for a, c in zip(answer.getchannel("A").getdata(), cover.getchannel("A").getdata())
                            if a > 25 and c < 242)
                notes.append("answer hidden" if not shown else f"answer shows ({shown} px)")
                if shown:
                    problems.append(f"{shown} pixels of the answer are not under the opaque cover")
            else:
                notes.append("answer not marked")
    decoys, rects = [], []
    for k in range(2, 2 + MAX_DECOYS):
        path = os.path.join(level_dir, f"erase{k}.svg")
        if not os.path.isfile(path):
            break
        decoy, rect, decoy_problems = decoy_check(path, k, work, idle, cover, paths["idle"])
        problems += decoy_problems
        if decoy is not None:
            decoys.append(decoy)
            rects.append(rect)
    if os.path.isfile(os.path.join(level_dir, f"erase{2 + MAX_DECOYS}.svg")):
        problems.append(f"more than {MAX_DECOYS} decoys")
    if decoys:
        notes.append(f"{len(decoys)} decoy" + ("s" if len(decoys) > 1 else ""))
    if composite is not None:
        for decoy in decoys:
            composite = Image.alpha_composite(composite, decoy)
    parts_map = None
    if idle is not None and cover is not None:
        parts_map = Image.blend(idle.convert("RGB"), Image.new("RGB", idle.size, "#FFFFFF"), 0.6).convert("RGBA")
        for part, colour in [(cover, (82, 183, 136))] + [(d, (255, 89, 94)) for d in decoys]:
            tint = Image.new("RGBA", idle.size, colour + (255,))
            tint.putalpha(alpha_mask(part, CUTOFF).point(lambda v: 200 if v else 0))
            parts_map = Image.alpha_composite(parts_map, tint)
    if idle is not None and win is not None:
        changed = sum(1 for p in diff_mask(idle, win).getdata() if p > 24) / (FRAME * FRAME)
        if changed < MIN_WIN_CHANGE:
            problems.append(f"win differs from idle in only {changed * 100:.1f}% of the frame")
    tiles = [t.resize((TILE, TILE), Image.LANCZOS) if t is not None else None
             for t in (idle, composite, parts_map, win)]
    return problems, notes, tiles, rects


def decoy_frame(svg_path):
    """The frame rectangle (x, y, w, h) a decoy picture covers, from its viewBox: a decoy is drawn in frame
    coordinates and cropped to its own bounds (smaller pictures, smaller masks). Returns (rect, problem)."""
    try:
        root = ET.parse(svg_path).getroot()
    except ET.ParseError as err:
        return None, f"not valid XML ({err})"
    if root.tag != SVG_NS + "svg":
        return None, "root element is not <svg> in the SVG namespace"
    try:
        x, y, w, h = [float(v) for v in (root.get("viewBox") or "").replace(",", " ").split()]
        width = float(root.get("width", "").removesuffix("px"))
        height = float(root.get("height", "").removesuffix("px"))
    except ValueError:
        return None, "needs a viewBox of four numbers and a width and height"
    if (width, height) != (w, h) or not all(v == int(v) for v in (x, y, w, h)):
        return None, f"size {width:g}x{height:g} must equal its viewBox {w:g}x{h:g}, in whole units"
    if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > FRAME or y + h > FRAME:
        return None, f"viewBox {x:g} {y:g} {w:g} {h:g} is not within the {FRAME}x{FRAME} frame"
    return (int(x), int(y), int(w), int(h)), None


def decoy_check(path, number, work, idle, cover, idle_path):
    """Checks one decoy picture; returns (its image placed on the frame or None, its frame rectangle, problems)."""
    name = f"erase{number}.svg"
    rect, frame_problem = decoy_frame(path)
    if frame_problem:
        return None, None, [f"{name} {frame_problem}"]
    try:
        cropped = render(path, os.path.join(work, f"erase{number}.png"))
    except subprocess.CalledProcessError as err:
        return None, None, [f"{name} does not render ({err.stderr.decode(errors='replace').strip()})"]
    if cropped.size != (rect[2], rect[3]):
        return None, None, [f"{name} renders at {cropped.size[0]}x{cropped.size[1]}"]
    img = Image.new("RGBA", (FRAME, FRAME), (0, 0, 0, 0))
    img.paste(cropped, (rect[0], rect[1]))
    problems = []
    counted = alpha_mask(img, CUTOFF)
    area = sum(1 for v in counted.getdata() if v) / (FRAME * FRAME)
    if not MIN_DECOY_AREA <= area <= MAX_AREA:
        problems.append(f"{name} area {area * 100:.1f}% outside {MIN_DECOY_AREA * 100:.0f}-{MAX_AREA * 100:.0f}%")
    visible_box = bbox_of(alpha_mask(img, 1))
    if idle is not None and visible_box:
        diff_box = bbox_of(diff_mask(idle, Image.alpha_composite(idle, img)).point(lambda v: 255 if v else 0))
        if diff_box and not _inside(diff_box, visible_box):
            problems.append(f"{name} changes the picture outside its bounds {diff_box}")
    answer_svg = os.path.join(work, "answer.svg")
    if answer_only_svg(idle_path, answer_svg):
        answer = render(answer_svg, os.path.join(work, "answer.png"))
        hidden = sum(1 for a, c in zip(answer.getchannel("A").getdata(), img.getchannel("A").getdata())
                     if a > 25 and c >= CUTOFF)
        if hidden:
            problems.append(f"{name} hides {hidden} pixels of the answer")
    if cover is not None:
        near = grid_mask(alpha_mask(cover, CUTOFF)).filter(ImageFilter.MaxFilter(2 * (BRUSH_RADIUS // SCALE) + 1))
        touching = sum(1 for a, b in zip(near.getdata(), grid_mask(counted).getdata()) if a and b)
        if touching:
            problems.append(f"{name} lies within a brush radius ({BRUSH_RADIUS} units) of the cover")
    return img, rect, problems


def grid_mask(mask_img):
    """A mask on the analysis grid (a cell is set when any of its pixels is)."""
    return mask_img.resize((FRAME // SCALE, FRAME // SCALE), Image.BOX).point(lambda v: 255 if v else 0)


def level_object_problems(assets, level_id, rects):
    """Problems of the level's own level object against its decoy pictures: one wrong part per decoy after the
    cover, each placed where its picture's rectangle lies on the frame."""
    decoys = len(rects)
    path = os.path.join(assets, "Games", "erase", "LevelErase", f"LevelErase_{level_id}.json")
    if not os.path.isfile(path):
        return [f"{decoys} decoys but no level object LevelErase_{level_id}.json"] if decoys else []
    try:
        with open(path, encoding="utf-8") as fh:
            tree = json.load(fh)
    except (OSError, ValueError) as err:
        return [f"LevelErase_{level_id}.json cannot be read ({err})"]
    parts = []
    for child in _children(tree, "Gob_Idle"):
        for container in _children(child, "Ctn_ErasableParts"):
            for part in container.get("children", []):
                for component in part.get("components", []):
                    if component.get("type") == "ErasablePicture":
                        position = part.get("transform", {}).get("position", [0, 0, 0])
                        parts.append((bool(component.get("fields", {}).get("mIsCorrectPart")), position))
    expected = [True] + [False] * decoys
    if [correct for correct, _ in parts] != expected:
        return [f"LevelErase_{level_id}.json has parts {[c for c, _ in parts]} (correct or not), expected {expected}"]
    problems = []
    if parts[0][1][:2] != [0, 0]:
        problems.append(f"LevelErase_{level_id}.json moves the cover")
    for k, ((_, position), (x, y, w, h)) in enumerate(zip(parts[1:], rects)):
        want = ((x + w / 2 - FRAME / 2) / UNITS_PER_WORLD_UNIT, -(y + h / 2 - FRAME / 2) / UNITS_PER_WORLD_UNIT)
        if abs(position[0] - want[0]) > 0.01 or abs(position[1] - want[1]) > 0.01:
            problems.append(f"LevelErase_{level_id}.json places decoy {k + 1} at {position[:2]}, its picture lies at "
                            f"[{want[0]:.4f}, {want[1]:.4f}]")
    return problems


def _children(node, name):
    return [c for c in node.get("children", []) if isinstance(c, dict) and c.get("name") == name]


def diff_mask(a, b):
    """Per pixel, the largest colour-channel difference between two pictures."""
    r, g, bl = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).split()
    return ImageChops.lighter(ImageChops.lighter(r, g), bl)


def _inside(inner, outer):
    return inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def load_rows(table_path):
    with open(table_path, encoding="utf-8") as fh:
        data = json.load(fh)
    rows = data.get("mDataList") if isinstance(data, dict) else None
    if not isinstance(rows, list):
        raise ValueError("no mDataList list")
    return rows


def row_problems(row, seen):
    problems = []
    level_id = row.get("LevelID")
    if not isinstance(level_id, int):
        return [f"LevelID {level_id!r} is not an integer"]
    if level_id in seen:
        problems.append("LevelID listed twice")
    for key in ("TipEN", "TipCN", "TipJA"):
        if not isinstance(row.get(key), str) or not row[key].strip():
            problems.append(f"{key} empty")
    if isinstance(row.get("TipEN"), str) and len(row["TipEN"]) > MAX_TIP_EN:
        problems.append(f"TipEN longer than {MAX_TIP_EN} characters")
    return problems


def font(size):
    for path in ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"):
        if os.path.isfile(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def contact_sheet(entries, out_path, columns):
    gap, caption = 10, 64
    cell_w = 4 * TILE + 3 * gap
    cell_h = TILE + caption
    rows = (len(entries) + columns - 1) // columns
    sheet = Image.new("RGB", (columns * cell_w + (columns + 1) * 30, rows * (cell_h + 20) + 30), "#FFF8E7")
    draw = ImageDraw.Draw(sheet)
    title, small = font(26), font(20)
    for i, (level_id, tip, tiles, problems, decoys) in enumerate(entries):
        x0 = 30 + (i % columns) * (cell_w + 30)
        y0 = 30 + (i // columns) * (cell_h + 20)
        for k, tile in enumerate(tiles):
            box = (x0 + k * (TILE + gap), y0)
            if tile is None:
                draw.rectangle([box, (box[0] + TILE - 1, box[1] + TILE - 1)], fill="#8D99AE")
            else:
                sheet.paste(tile.convert("RGB"), box)
        label = f"{level_id}  {tip}" + (f"   ({decoys} decoy{'s' if decoys > 1 else ''})" if decoys else "")
        draw.text((x0, y0 + TILE + 6), label, fill="#2B2D42", font=title)
        if problems:
            draw.text((x0, y0 + TILE + 36), "FAIL: " + problems[0][:90], fill="#D94448", font=small)
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    sheet.save(out_path, optimize=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="repository root (default: this tool's parent)")
    parser.add_argument("--out", help="contact sheet path (default: <root>/docs/erase-levels.png)")
    parser.add_argument("--columns", type=int, default=2, help="levels per row of the sheet")
    parser.add_argument("--no-sheet", action="store_true", help="only run the checks")
    parser.add_argument("levels", nargs="*", type=int, help="check only these level ids")
    args = parser.parse_args()
    assets = os.path.join(args.root, "assets")
    out = args.out or os.path.join(args.root, "docs", "erase-levels.png")
    try:
        rows = load_rows(os.path.join(assets, "Games", "erase", "Table", "TableLevel.json"))
    except (OSError, ValueError) as err:
        print(f"TableLevel.json: {err}")
        return 1
    failed, seen, entries = 0, set(), []
    with tempfile.TemporaryDirectory(prefix="erase_sheet_") as work:
        for row in rows:
            if not isinstance(row, dict):
                print(f"row {row!r}: not an object")
                failed += 1
                continue
            problems = row_problems(row, seen)
            level_id = row.get("LevelID")
            if not isinstance(level_id, int):
                print(f"row {row!r}: {'; '.join(problems)}")
                failed += 1
                continue
            seen.add(level_id)
            if args.levels and level_id not in args.levels:
                continue
            level_problems, notes, tiles, rects = check_level(
                os.path.join(assets, "Image", "Level", str(level_id)), work)
            problems += level_problems + level_object_problems(assets, level_id, rects)
            decoys = len(rects)
            status = "FAIL" if problems else "ok"
            print(f"level {level_id:>3} {status:4} {', '.join(notes)}" + (f" | {'; '.join(problems)}" if problems else ""))
            failed += bool(problems)
            entries.append((level_id, row.get("TipEN", ""), tiles, problems, decoys))
    if not args.no_sheet and entries:
        contact_sheet(entries, out, max(1, args.columns))
        print(f"contact sheet: {out}")
    with_decoys = sum(1 for entry in entries if entry[4])
    print(f"{len(entries)} levels checked, {with_decoys} with decoys, {failed} failing")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
