// Resource loaders for the platform's asset types: pictures and level objects.
#pragma once

#include "engine/io/Prefab.h"
#include "engine/render/Sprite.h"
#include "foundation/ResourceLoader.h"

template <> struct ResourceLoader<engine::Sprite> {
    // The cache gives back the pixels of what no scene uses at each level start: a scene change does not keep them.
    static std::shared_ptr<engine::Sprite> Load(const std::string& pPath) {
        auto sprite = engine::Sprite::Load(pPath);
        if (sprite) sprite->SetKeptAcrossScenes(false);
        return sprite;
    }
    static void ReleaseUnused(engine::Sprite& pSprite) { pSprite.ReleaseRasters(); }
};

template <> struct ResourceLoader<engine::PrefabAsset> {
    static std::shared_ptr<engine::PrefabAsset> Load(const std::string& pPath) {
        return engine::PrefabAsset::Load(pPath);
    }
};
