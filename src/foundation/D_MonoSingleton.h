// Component singleton created on first use and kept across scene loads.
#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

template <class T> class D_MonoSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* alive = sInstance.Get()) return alive;
        auto* object = engine::SceneObject::Create("MonoSingleton:" + std::string(T::kTypeName));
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
