// Object trees as JSON files ("prefabs", and the views of the UI): names, activity, layers, transforms, rectangles,
// components and their fields, other view files included, procedural pieces from named builders.
//
// Format (docs/views.md): {"name", "active", "layer" (by name; default: the parent's), "transform": {"position",
//          "rotation", "scale"}, "rect": {"anchor" | "anchorMin" + "anchorMax", "pivot", "pos", "size", "stretch"},
//          "components": [{"type": declared name, "fields": {...}}], "builder": name, "args": {...},
//          "children": [...]}; a child {"view": resource path, "name", "active", "layer", "rect"} builds that file's
//          tree there with the overrides given.
// References to objects of the tree are slash paths from the root of the file they are written in ("." is that root
// itself); a component reference names the object that holds the component. Assets are resource paths (text fields).
// Unknown keys, unknown fields and references that do not resolve fail the whole tree.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

class Prefab {
public:
    // Builds the tree under pParent (nullptr: at the root). On malformed input nothing is built,
    // the reason is logged with pSourceName, and nullptr is returned.
    // pError (optional) receives the logged reason.
    static SceneObject* Instantiate(const nlohmann::json& pPrefab, SceneObject* pParent,
                                    const std::string& pSourceName = "prefab", std::string* pError = nullptr);
    // The tree as prefab JSON. References that leave the tree are written as null (and logged).
    static nlohmann::json Write(const SceneObject& pRoot);

    // A procedural piece: fills in the object (components, children) from the node's "args". Throws on bad args.
    using Builder = std::function<void(SceneObject& pObject, const nlohmann::json& pArgs)>;
    static void RegisterBuilder(const std::string& pName, Builder pBuilder);
};

// A prefab loaded from a resource path ("LevelErase/LevelErase_General" → its .json file).
struct PrefabAsset {
    std::string path;
    nlohmann::json data;
    static std::shared_ptr<PrefabAsset> Load(const std::string& pPath);
    SceneObject* Instantiate(SceneObject* pParent = nullptr, std::string* pError = nullptr) const;
};

} // namespace engine
