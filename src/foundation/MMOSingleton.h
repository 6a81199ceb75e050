// The reward module's own on-demand, scene-persistent component singleton.
#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace MMO {

template <class T> class MMOSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* alive = sInstance.Get()) return alive;
        auto* object = engine::SceneObject::Create("MMOSingleton:" + std::string(T::kTypeName));
        engine::DontDestroyOnLoad(object);
        object->transform() = engine::Transform{};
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

} // namespace MMO
