#!/usr/bin/python3
"""Checks every #include of src/ and tools/ against the layer table of docs/architecture.md.

A quoted include is resolved against src/, then tools/, then the including file's folder; the layer of a file is
the one whose folder is the longest prefix of its path. An include of a layer that the including file's layer may
not use is reported with file, line and both layers; so is a quoted include that names no file of the tree.
Exits 1 when anything is reported, 2 on a usage error.

    /usr/bin/python3 tools/check_layers.py [--root DIR]
"""
import argparse
import re
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


class TableError(Exception):
    pass


def read_layers(doc):
    """Returns ({layer: set of layers it may include}, [(folder, layer)]) from the doc's layer table."""
    rows = []
    in_table = False
    for line in doc.read_text(encoding="utf-8").splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.strip().startswith("|") else None
        if cells and cells[0] == "Layer" and "Folders" in cells and "May include" in cells:
            header = cells
            in_table = True
            continue
        if in_table:
            if not cells:
                break
            if set(cells[0]) <= {"-", ":"}:
                continue
            rows.append(dict(zip(header, cells)))
    if not rows:
        raise TableError(f"{doc}: no layer table (a header row with Layer, Folders and May include)")
    allowed, folders = {}, []
    for row in rows:
        layer = row["Layer"]
        allowed[layer] = {name.strip() for name in row["May include"].split(",") if name.strip()}
        for folder in re.findall(r"`([^`]+)`", row["Folders"]):
            folders.append((folder.rstrip("/") + "/", layer))
    for layer, names in allowed.items():
        unknown = names - allowed.keys()
        if unknown:
            raise TableError(f"{doc}: layer {layer} may include unknown layers {sorted(unknown)}")
    folders.sort(key=lambda entry: len(entry[0]), reverse=True)
    return allowed, folders


def layer_of(relative, folders):
    for folder, layer in folders:
        if relative.startswith(folder):
            return layer
    return None


def resolve(root, including, name):
    for base in (root / "src", root / "tools", including.parent):
        candidate = base / name
        if candidate.is_file():
            return candidate.resolve()
    return None


def check(root):
    """Returns the list of problems found under root (src/ and tools/ against root's docs/architecture.md)."""
    allowed, folders = read_layers(root / "docs" / "architecture.md")
    root = root.resolve()
    problems = []
    for top in ("src", "tools"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            layer = layer_of(relative, folders)
            if layer is None:
                problems.append(f"{relative}: in no layer of docs/architecture.md")
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, path, match.group(1))
                if target is None:
                    problems.append(f"{relative}:{number}: \"{match.group(1)}\" names no file of the tree")
                    continue
                target_layer = layer_of(target.relative_to(root).as_posix(), folders)
                if target_layer is None or target_layer == layer:
                    continue
                if target_layer not in allowed[layer]:
                    problems.append(f"{relative}:{number}: {layer} may not include {target_layer} "
                                    f"(\"{match.group(1)}\")")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=REPO, help="the tree to check (default: this repository)")
    args = parser.parse_args(argv)
    try:
        problems = check(args.root)
    except (TableError, OSError) as error:
        print(error, file=sys.stderr)
        return 2
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
