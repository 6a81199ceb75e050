// Shared core of the component singletons placed in a scene: the first instance registers, a second destroys itself.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace detail {

template <class T, bool KeepAcrossLoads> class PlacedSingleton : public engine::Component {
public:
    // The registered instance, or nullptr while no such object exists.
    static T* Instance() { return sInstance.Get(); }

protected:
    virtual void Initialize() {}

    void Awake() override {
        T* current = sInstance.Get();
        if (current && current != this) {
            engine::SceneObject::Destroy(Owner());
            return;
        }
        sInstance.Reset(static_cast<T*>(this));
        if constexpr (KeepAcrossLoads) engine::DontDestroyOnLoad(Owner());
        Initialize();
    }
    void OnDestroy() override {
        if (sInstance.GetAllocated() == this) sInstance.Reset();
    }

private:
    inline static engine::Ref<T> sInstance;
};

} // namespace detail
