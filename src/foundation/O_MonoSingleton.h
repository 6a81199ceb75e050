// Component singleton placed in a scene, then kept across scene loads.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

template <class T> class O_MonoSingleton : public engine::Component {
public:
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
        engine::DontDestroyOnLoad(Owner());
        Initialize();
    }
    void OnDestroy() override {
        if (sInstance.GetAllocated() == this) sInstance.Reset();
    }

private:
    inline static engine::Ref<T> sInstance;
};
