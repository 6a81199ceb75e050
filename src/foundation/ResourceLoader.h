// How a resource path becomes an object of a requested type; one specialisation per loadable type.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"

// Specialise for each type the caches can load: `static std::shared_ptr<T> Load(const std::string&)`,
// returning nullptr when the resource is missing or unreadable. A type whose objects can drop memory they rebuild
// on demand also has `static void ReleaseUnused(T&)`, called while only the cache holds the object.
template <class T> struct ResourceLoader;

template <> struct ResourceLoader<nlohmann::json> {
    static std::shared_ptr<nlohmann::json> Load(const std::string& pPath) {
        auto json = engine::Resources::LoadJson(pPath);
        return json ? std::make_shared<nlohmann::json>(std::move(*json)) : nullptr;
    }
};

// The resource's text as it stands in the file.
template <> struct ResourceLoader<std::string> {
    static std::shared_ptr<std::string> Load(const std::string& pPath) {
        auto text = engine::Resources::LoadText(pPath);
        return text ? std::make_shared<std::string>(std::move(*text)) : nullptr;
    }
};

namespace detail {

// Path -> the object loaded for it. The first load of a path decides its type; a failed load is kept.
class ResourceCache {
public:
    template <class T> std::shared_ptr<T> Load(const std::string& pPath) {
        auto it = mEntries.find(pPath);
        if (it == mEntries.end()) {
            std::shared_ptr<T> loaded = ResourceLoader<T>::Load(pPath);
            if (!loaded) LogMissing(pPath);
            void (*release)(void*) = nullptr;
            if constexpr (requires(T & pObject) { ResourceLoader<T>::ReleaseUnused(pObject); })
                release = [](void* pObject) { ResourceLoader<T>::ReleaseUnused(*static_cast<T*>(pObject)); };
            it = mEntries.emplace(pPath, Entry{&typeid(T), std::move(loaded), release}).first;
        }
        Entry& entry = it->second;
        if (*entry.type != typeid(T)) {
            LogOtherType(pPath);
            return nullptr;
        }
        entry.idleReleases = 0;
        if (entry.dropped) {
            entry.dropped = false;
            entry.object = ResourceLoader<T>::Load(pPath);
            if (!entry.object) LogMissing(pPath);
        }
        return std::static_pointer_cast<T>(entry.object);
    }
    // ReleaseUnused calls in a row that may find an object that gives back memory unused before the cache lets it go
    // altogether; its entry stays, and the next request loads it again.
    static constexpr int kIdleReleasesBeforeDropped = 2;

    size_t Count() const { return mEntries.size(); }
    // Lets every cached object that nothing outside the cache holds drop what it can rebuild (a picture's pixels
    // and textures): the next request answers the same object. One found unused kIdleReleasesBeforeDropped times in
    // a row is let go (a picture's parsed document with it), so the objects of levels played long ago do not add up.
    void ReleaseUnused() {
        for (auto& [path, entry] : mEntries) {
            if (!entry.release || !entry.object) continue;
            if (entry.object.use_count() > 1) {
                entry.idleReleases = 0;
                continue;
            }
            entry.release(entry.object.get());
            if (++entry.idleReleases >= kIdleReleasesBeforeDropped) {
                entry.object.reset();
                entry.dropped = true;
            }
        }
    }

private:
    struct Entry {
        const std::type_info* type;
        std::shared_ptr<void> object;
        void (*release)(void*) = nullptr;
        int idleReleases = 0; // releases in a row that found the object unused
        bool dropped = false; // let go while unused: loaded again on request (a failed load stays null)
    };
    static void LogMissing(const std::string& pPath);
    static void LogOtherType(const std::string& pPath);

    std::unordered_map<std::string, Entry> mEntries;
};

} // namespace detail
