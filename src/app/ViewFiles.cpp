/*
 * Builds a view's object tree from a prefab resource and finds objects in it by path; a failed
 * build or lookup ends in a std::runtime_error that names the view.
 */
#include "app/ViewFiles.h"

#include <stdexcept>

#include "engine/io/Prefab.h"

using engine::SceneObject;

SceneObject* InstantiateView(const std::string& pPath, SceneObject* pParent) {
    // Remains the reason when Load yields nothing; Instantiate gets its address to report its own.
    std::string error = "view file missing";
    auto view = engine::PrefabAsset::Load(pPath);
    SceneObject* root = view ? view->Instantiate(pParent, &error) : nullptr;
    if (!root) throw std::runtime_error("View " + pPath + " cannot be built: " + error);
    return root;
}

SceneObject* ObjectAt(SceneObject& pRoot, const std::string& pPath) {
    SceneObject* object = pPath == "." ? &pRoot : pRoot.Find(pPath);
    if (!object) throw std::runtime_error("View " + pRoot.Name() + " has no object at " + pPath);
    return object;
}

void ThrowMissingComponent(SceneObject& pRoot, const std::string& pPath, std::string_view pTypeName) {
    throw std::runtime_error("View " + pRoot.Name() + ": " + pPath + " has no " + std::string(pTypeName));
}
