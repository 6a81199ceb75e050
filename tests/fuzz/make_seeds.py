#!/usr/bin/python3
"""Writes the seeds of the configuration and asset targets into tests/fuzz/corpus.

Property lists (both forms) come from Debian's plistlib, properties files are written as the SDK ships them, and the
asset targets start from the shipped assets (the text table cut to a few keys). The protocol targets' seeds come
from the qb_fuzz_make_seeds program.

    /usr/bin/python3 tests/fuzz/make_seeds.py
"""
import datetime
import json
import plistlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
CORPUS = HERE / "corpus"
ASSETS = HERE.parent.parent / "assets"

CONFIG = {
    "app_name": "Quenbrollet",
    "package_name": "com.example.quenbrollet",
    "channel": "GW002",
    "ad_appid": "5087321",
    "ad_appkey": "k-93f1c2",
    "ad_reward_id": "946552",
    "qel_age": 12,
    "qel_theme": "Grüße 世界",
    "qel_url_privacy": "https://example.com/privacy",
}

PLISTS = {
    "config": CONFIG,
    "types": {
        "text": "plain",
        "unicode": "擦开云朵 ☁ 😀",
        "integer": -42,
        "large": 2**31 - 1,
        "real": 0.6,
        "flag": True,
        "off": False,
        "when": datetime.datetime(2024, 5, 6, 7, 8, 9),
        "bytes": bytes(range(0, 40, 3)),
        "empty": "",
    },
    "nested": {
        "levels": [1, 2, 3, [4, [5, {"deep": ["x", 1.5, False]}]]],
        "empty_array": [],
        "empty_dict": {},
        "same": ["repeat", "repeat", "repeat"],
    },
    "array_root": ["a", 1, 2.5, {"k": "v"}],
    "long_array": {"items": list(range(300))},
}

PROPERTIES = {
    "config.properties": "".join(f"{key} = {value}\n" for key, value in CONFIG.items()),
    "spacing.properties": "\ufeff# comment\n  app_name=Quenbrollet  \r\nchannel =GW002\r\nflag\n\nad_appid= 5087321\n",
    "repeats.properties": "um_app_key = first\num_app_key = second\na = b = c\nga_key=\tx\t\n",
}


# The components the platform layer registers: the object-tree target links no game layer.
ENGINE_COMPONENTS = {"AlphaGroup", "Animator", "Button", "Camera", "Canvas", "CircleCollider", "EraseProgressMeter",
                     "Image", "InputField", "LineRenderer", "Mask", "MaskEraser", "ParticleSystem", "RectTransform",
                     "SpriteRenderer", "Text"}
VIEWS = ["View/PanelTips.json", "View/PanelLoading.json", "View/PanelTopBar.json", "View/PanelBuyNoAds.json",
         "View/PanelSpecialLevel.json", "View/DrawPlayArea.json", "View/GameCanvas.json",
         "Games/erase/LevelErase/LevelErase_General.json"]


def engine_only(node):
    """The tree with the game's own components, builders and included views taken out."""
    if isinstance(node, list):
        return [engine_only(item) for item in node if not (isinstance(item, dict) and "view" in item)]
    if not isinstance(node, dict):
        return node
    out = {}
    for key, value in node.items():
        if key in ("builder", "args"):
            continue
        if key == "components":
            value = [c for c in value if c.get("type") in ENGINE_COMPONENTS]
        out[key] = engine_only(value)
    return out


def write(folder, name, data):
    path = CORPUS / folder / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    for name, value in PLISTS.items():
        write("plist_xml", f"{name}.plist", plistlib.dumps(value, fmt=plistlib.FMT_XML))
        write("plist_binary", f"{name}.plist", plistlib.dumps(value, fmt=plistlib.FMT_BINARY))
    for name, text in PROPERTIES.items():
        write("properties", name, text.encode("utf-8"))
    for view in VIEWS:
        tree = engine_only(json.loads((ASSETS / view).read_text(encoding="utf-8")))
        write("object_tree", Path(view).name, json.dumps(tree, ensure_ascii=False, indent=1).encode("utf-8"))
    write("tables", "TableLevel.json", (ASSETS / "Games/erase/Table/TableLevel.json").read_bytes())
    write("tables", "GameConfig.json", (ASSETS / "Games/erase/Config/GameConfig.json").read_bytes())
    write("tables", "AudioConfig.json", (ASSETS / "Config/AudioConfig.json").read_bytes())
    language = json.loads((ASSETS / "Config/LanguageConfig.json").read_text(encoding="utf-8"))
    language["Items"] = language["Items"][:4]
    write("tables", "LanguageConfig.json", json.dumps(language, ensure_ascii=False, indent=1).encode("utf-8"))


if __name__ == "__main__":
    main()
