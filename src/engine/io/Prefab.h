// Object trees as JSON files ("prefabs"): names, activity, layers, transforms, components and their fields.
//
// Format: {"name", "active", "layer" (by name), "transform": {"position", "rotation", "scale"},
//          "components": [{"type": declared name, "fields": {...}}], "children": [...]}.
// References to objects of the tree are slash paths from the tree's root ("." is the root itself);
// a component reference names the object that holds the component. Assets are resource paths (text fields).
#pragma once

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
    static SceneObject* Instantiate(const nlohmann::json& pPrefab, SceneObject* pParent,
                                    const std::string& pSourceName = "prefab");
    // The tree as prefab JSON. References that leave the tree are written as null (and logged).
    static nlohmann::json Write(const SceneObject& pRoot);
};

// A prefab loaded from a resource path ("LevelErase/LevelErase_General" → its .json file).
struct PrefabAsset {
    std::string path;
    nlohmann::json data;
    static std::shared_ptr<PrefabAsset> Load(const std::string& pPath);
    SceneObject* Instantiate(SceneObject* pParent = nullptr) const;
};

} // namespace engine
