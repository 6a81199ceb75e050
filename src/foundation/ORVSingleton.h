// Component singleton found in the loaded scenes or created on demand (the SDK facade's base).
#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

// Answers the live instance from sInstance, else adopts a T already in the current world, else
// builds a hidden object that survives scene loads.
template <class T> class ORVSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* alive = sInstance.Get()) return alive;
        if (auto* world = engine::World::Current()) {
            // An adopted component is not passed to DontDestroyOnLoad; only a created one is.
            if (T* found = world->FindComponent<T>()) {
                sInstance.Reset(found);
                return found;
            }
        }
        auto* object = engine::SceneObject::Create(std::string(T::kTypeName));
        object->SetHiddenInHierarchy(true);
        // Awake, and so OnInstanceCreate, runs inside this call, before sInstance is set.
        T* created = object->AddComponent<T>();
        sInstance.Reset(created);
        engine::DontDestroyOnLoad(object);
        return created;
    }

protected:
    virtual void OnInstanceCreate() {}
    void Awake() override { OnInstanceCreate(); }

private:
    inline static engine::Ref<T> sInstance;
};
