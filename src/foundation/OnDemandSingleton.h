// Shared core of the component singletons created on first use and kept across scene loads.
#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace detail {

// Prefix: the text before the type name in the created object's name ("MonoSingleton:").
template <class T, const char* Prefix> class OnDemandSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* alive = sInstance.Get()) return alive;
        auto* object = engine::SceneObject::Create(std::string(Prefix) + std::string(T::kTypeName));
        engine::DontDestroyOnLoad(object);
        object->transform() = engine::Transform{};
        // Adding the component runs Initialize before the slot is set.
        T* created = object->AddComponent<T>();
        sInstance.Reset(created);
        return created;
    }
    static bool HasInstance() { return sInstance.Get() != nullptr; }

protected:
    virtual void Initialize() {}
    virtual void Dispose() {}

    void Awake() override { Initialize(); }
    void OnDestroy() override {
        if (sInstance.GetAllocated() == this) sInstance.Reset();
        Dispose();
    }

private:
    inline static engine::Ref<T> sInstance;
};

inline constexpr char kMonoSingletonPrefix[] = "MonoSingleton:";
inline constexpr char kMMOSingletonPrefix[] = "MMOSingleton:";

} // namespace detail
