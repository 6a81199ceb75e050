// Component singleton placed in a scene: lives and dies with it; a second instance destroys itself.
#pragma once

#include "engine/core/SceneObject.h"

template <class T> class S_MonoSingleton : public engine::Component {
public:
    // The registered instance, or nullptr outside the scene that holds it.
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
        Initialize();
    }
    void OnDestroy() override {
        if (sInstance.GetAllocated() == this) sInstance.Reset();
    }

private:
    inline static engine::Ref<T> sInstance;
};
