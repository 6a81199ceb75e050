// Configuration assets loaded on first use from "Config/" + the type name (JSON files).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace detail {
// Loads an asset of type T from a resource path; none (logged) when missing or malformed.
template <class T> std::shared_ptr<T> LoadJsonAsset(const std::string& pPath) {
    auto json = engine::Resources::LoadJson(pPath);
    if (!json) {
        engine::Log::Error("Asset missing: " + pPath);
        return nullptr;
    }
    try {
        auto asset = std::make_shared<T>();
        from_json(*json, *asset);
        return asset;
    } catch (const std::exception& e) {
        engine::Log::Error("Asset " + pPath + " cannot be read: " + e.what());
        return nullptr;
    }
}

inline std::string_view SimpleTypeName(std::string_view pFullName) {
    size_t dot = pFullName.rfind('.');
    return dot == std::string_view::npos ? pFullName : pFullName.substr(dot + 1);
}

// One loaded asset per class, reloaded after the resources were unloaded.
template <class T> struct AssetSlot {
    std::shared_ptr<T> asset;
    int generation = -1;
    T* Get(const std::string& pPath) {
        if (!asset || generation != engine::Resources::Generation()) {
            asset = LoadJsonAsset<T>(pPath);
            generation = asset ? engine::Resources::Generation() : -1;
        }
        return asset.get();
    }
};
} // namespace detail

template <class T> class ConfigBase {
public:
    static std::string ResourcePath() { return "Config/" + std::string(T::kTypeName); }
    // The loaded asset, or nullptr when it is missing (the next access tries again).
    static T* Instance() { return Slot().Get(ResourcePath()); }

private:
    static detail::AssetSlot<T>& Slot() {
        static detail::AssetSlot<T> sSlot;
        return sSlot;
    }
};

namespace MMO {
template <class T> class MMOConfigBase {
public:
    static std::string ResourcePath() { return "MMOConfig/" + std::string(detail::SimpleTypeName(T::kTypeName)); }
    static T* Instance() { return Slot().Get(ResourcePath()); }

private:
    static detail::AssetSlot<T>& Slot() {
        static detail::AssetSlot<T> sSlot;
        return sSlot;
    }
};
} // namespace MMO
