// Resource loaders for the platform's asset types: pictures and level objects.
#pragma once

#include "engine/io/Prefab.h"
#include "engine/render/Sprite.h"
#include "foundation/ResourceLoader.h"

template <> struct ResourceLoader<engine::Sprite> {
    static std::shared_ptr<engine::Sprite> Load(const std::string& pPath) { return engine::Sprite::Load(pPath); }
    static void ReleaseUnused(engine::Sprite& pSprite) { pSprite.ReleaseRasters(); }
};

template <> struct ResourceLoader<engine::PrefabAsset> {
    static std::shared_ptr<engine::PrefabAsset> Load(const std::string& pPath) {
        return engine::PrefabAsset::Load(pPath);
    }
};
