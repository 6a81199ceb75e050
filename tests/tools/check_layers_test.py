"""Checks that the layer checker reports forbidden includes and passes the repository as it is."""
import contextlib
import io
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools"))
import check_layers  # noqa: E402  (the tool lives outside any package)


class FixtureTree:
    """A small tree with the repository's layer table and the files given."""

    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        self.root = Path(self.dir.name)
        (self.root / "docs").mkdir()
        shutil.copy(REPO / "docs" / "architecture.md", self.root / "docs" / "architecture.md")
        for name, text in files.items():
            path = self.root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")

    def __enter__(self):
        return self.root

    def __exit__(self, *exc):
        self.dir.cleanup()


class CheckLayersTest(unittest.TestCase):
    def test_the_repository_keeps_its_layers(self):
        self.assertEqual(check_layers.check(REPO), [])

    def test_forbidden_includes_are_reported_with_file_line_and_layers(self):
        cases = [
            # (including file, included file, expected report or None when allowed)
            ("src/foundation/Record.cpp", "src/ui/Panel.h", "src/foundation/Record.cpp:2: foundation may not include ui"),
            ("src/engine/core/Loop.cpp", "src/foundation/Timer.h", "engine may not include foundation"),
            ("src/reward/Module.cpp", "src/monetisation/Ads.h", "reward may not include sdk"),
            ("src/ui/widgets/Counter.cpp", "src/ui/Panel.h", "widgets may not include ui"),
            ("src/common/Json.h", "src/engine/core/Log.h", "common may not include engine"),
            ("src/foundation/Record.cpp", "src/foundation/flow/Boot.h", "foundation may not include flow"),
            ("src/ui/Panel.cpp", "src/ui/widgets/Counter.h", None),
            ("src/foundation/flow/Boot.cpp", "src/puzzles/Puzzle.h", None),
            ("tools/tool/Main.cpp", "src/app/App.h", None),
        ]
        for including, included, expected in cases:
            with self.subTest(including=including, included=included):
                name = included.split("/", 1)[1] if included.startswith("src/") else included
                files = {including: f"// x\n#include \"{name}\"\n#include <vector>\n", included: "#pragma once\n"}
                with FixtureTree(files) as root:
                    problems = check_layers.check(root)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(expected, problems[0])
                    self.assertIn(f'"{name}"', problems[0])

    def test_an_include_of_no_file_is_reported(self):
        with FixtureTree({"src/ui/Panel.cpp": '#include "ui/Missing.h"\n'}) as root:
            self.assertEqual(check_layers.check(root), ['src/ui/Panel.cpp:1: "ui/Missing.h" names no file of the tree'])

    def test_the_command_exits_1_on_a_forbidden_include_and_prints_it(self):
        files = {"src/sdk/Bridge.cpp": '#include "reward/Module.h"\n', "src/reward/Module.h": "#pragma once\n"}
        with FixtureTree(files) as root:
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                code = check_layers.main(["--root", str(root)])
        self.assertEqual(code, 1)
        self.assertIn("src/sdk/Bridge.cpp:1: sdk may not include reward", out.getvalue())


if __name__ == "__main__":
    unittest.main()
