"""Checks that the UI art checker rejects broken pictures and passes sound ones."""
import contextlib
import io
import sys
import tempfile
import unittest
from pathlib import Path

from PIL import Image

TOOL = Path(__file__).resolve().parents[2] / "tools" / "ui_art_sheet.py"
sys.path.insert(0, str(TOOL.parent))
import ui_art_sheet  # noqa: E402  (the tool lives outside any package)

HEAD = '<svg xmlns="http://www.w3.org/2000/svg" '
GOOD = HEAD + 'width="40" height="20" viewBox="0 0 40 20"><rect x="2" y="2" width="36" height="16" fill="#8AC926"/></svg>'

BAD = {
    "no_viewbox": HEAD + 'width="40" height="20"><rect width="40" height="20"/></svg>',
    "viewbox_mismatch": HEAD + 'width="40" height="20" viewBox="0 0 80 40"><rect width="40" height="20"/></svg>',
    "width_not_a_number": HEAD + 'width="wide" height="20" viewBox="0 0 40 20"><rect width="40" height="20"/></svg>',
    "no_height": HEAD + 'width="40" viewBox="0 0 40 20"><rect width="40" height="20"/></svg>',
    "text_inside": HEAD + 'width="40" height="20" viewBox="0 0 40 20"><rect width="40" height="20"/>'
                          '<text x="2" y="15">Hi</text></svg>',
    "three_stop_gradient": HEAD + 'width="40" height="20" viewBox="0 0 40 20"><defs><linearGradient id="g">'
                                  '<stop offset="0" stop-color="#000"/><stop offset="0.5" stop-color="#fff"/>'
                                  '<stop offset="1" stop-color="#000"/></linearGradient></defs>'
                                  '<rect width="40" height="20" fill="url(#g)"/></svg>',
    "filter": HEAD + 'width="40" height="20" viewBox="0 0 40 20"><defs><filter id="b"/></defs>'
                     '<rect width="40" height="20" filter="url(#b)"/></svg>',
    "renders_empty": HEAD + 'width="40" height="20" viewBox="0 0 40 20"><rect width="40" height="20" opacity="0"/></svg>',
    "not_xml": HEAD + 'width="40" height="20" viewBox="0 0 40 20"><rect width="40"',
    "not_svg": '<html width="40" height="20" viewBox="0 0 40 20"></html>',
}


def run_tool(*args):
    err = io.StringIO()
    with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
        code = ui_art_sheet.main(list(args))
    return code, err.getvalue()


class UiArtSheetTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = Path(self.dir.name) / "UI"
        self.root.mkdir()

    def tearDown(self):
        self.dir.cleanup()

    def test_sound_pictures_pass_and_fill_the_sheet(self):
        (self.root / "Good.svg").write_text(GOOD)
        (self.root / "Sub").mkdir()
        (self.root / "Sub" / "Big.svg").write_text(GOOD.replace('"40"', '"800"').replace("0 0 40 20", "0 0 800 20"))
        out = Path(self.dir.name) / "sheet.png"
        code, err = run_tool("--root", str(self.root), "--out", str(out))
        self.assertEqual((code, err), (0, ""))
        with Image.open(out) as sheet:
            self.assertGreater(sheet.width, ui_art_sheet.TILE * 2)  # one row of tiles at least two wide

    def test_each_fault_fails_and_names_the_file(self):
        for name, text in BAD.items():
            with self.subTest(name):
                for old in self.root.glob("*.svg"):
                    old.unlink()
                (self.root / "Good.svg").write_text(GOOD)
                (self.root / f"{name}.svg").write_text(text)
                code, err = run_tool("--root", str(self.root), "--check")
                self.assertEqual(code, 1)
                self.assertIn(f"{name}.svg", err)
                self.assertNotIn("Good.svg", err)

    def test_a_failure_still_writes_the_sheet(self):
        (self.root / "Bad.svg").write_text(BAD["no_viewbox"])
        out = Path(self.dir.name) / "sheet.png"
        code, _ = run_tool("--root", str(self.root), "--out", str(out))
        self.assertEqual(code, 1)
        self.assertTrue(out.exists())

    def test_an_empty_folder_fails(self):
        code, err = run_tool("--root", str(self.root), "--check")
        self.assertEqual(code, 1)
        self.assertIn("no SVG files", err)


if __name__ == "__main__":
    unittest.main()
