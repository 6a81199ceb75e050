// Fuzzes the object-tree loader: JSON text read as a level or view file and built into the scene, then destroyed.
#include <memory>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/io/EngineComponents.h"
#include "engine/io/JsonLimits.h"
#include "engine/io/Prefab.h"
#include "engine/io/Resources.h"

FuzzVerdict FuzzObjectTree(const uint8_t* pData, size_t pSize) {
    InitFuzzProcess();
    static std::unique_ptr<engine::Engine> sEngine = [] {
        auto engine = std::make_unique<engine::Engine>();
        engine::RegisterEngineComponents();
        // Included views are looked up in an empty folder.
        engine::Resources::SetRoot(FuzzDataDir());
        return engine;
    }();
    engine::Resources::SetRoot(FuzzDataDir());
    nlohmann::json tree;
    try {
        tree = engine::ParseBoundedJson(AsText(pData, pSize));
    } catch (const std::exception&) { return FuzzVerdict::Rejected; }
    engine::SceneObject* root = engine::Prefab::Instantiate(tree, nullptr, "fuzz.json");
    if (!root) return FuzzVerdict::Rejected;
    engine::Prefab::Write(*root);
    sEngine->GetWorld().DestroyImmediate(root);
    return FuzzVerdict::Accepted;
}
