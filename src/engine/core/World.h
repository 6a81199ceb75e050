// The set of live scene objects: creation, deferred destruction, lifecycle dispatch.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class World {
public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // The world of the running engine (set by Engine); nullptr when none runs.
    static World* Current();
    static void SetCurrent(World* pWorld);

    SceneObject* CreateObject(std::string pName, SceneObject* pParent);
    SceneObject* Instantiate(const SceneObject& pSource, SceneObject* pParent);
    void RequestDestroy(Object* pTarget);
    // Marks a root object (or the root of pObject) to survive scene loads.
    void KeepAcrossLoads(SceneObject* pObject);

    size_t RootCount() const { return mRoots.size(); }
    SceneObject* Root(size_t pIndex) const { return mRoots[pIndex].get(); }
    SceneObject* FindRoot(std::string_view pName) const;

    template <class T> T* FindComponent(bool pIncludeInactive = false) const {
        for (auto& root : mRoots)
            if (root->IsAlive())
                if (auto* t = root->GetComponentInChildren<T>(pIncludeInactive)) return t;
        return nullptr;
    }

    // Frame phases, driven by the engine.
    void UpdateComponents();
    void LateUpdateComponents();
    void BroadcastFocus(bool pFocus);
    // Frees everything whose destruction was requested this frame.
    void FlushDestroyed();
    // Frees at once every object that is not kept across loads (single-scene load).
    void DestroySceneObjects();
    void DestroyAll();

    // While suspended, new components receive no lifecycle calls (a tree under construction);
    // resuming runs them for the finished tree.
    void SuspendLifecycle() { ++mLifecycleSuspended; }
    void ResumeLifecycle(SceneObject* pRoot) {
        --mLifecycleSuspended;
        if (pRoot) RefreshLifecycle(*pRoot);
    }
    // Frees an object tree at once (a tree that failed to build); prefer SceneObject::Destroy.
    void DestroyImmediate(SceneObject* pObject);

    // Runs Awake/OnEnable/OnDisable so that each component matches its object's activity.
    void RefreshLifecycle(SceneObject& pObject);
    void RefreshComponent(Component& pComponent);

private:
    friend class SceneObject;
    void AdoptRoot(std::unique_ptr<SceneObject> pObject);
    void DestroyTreeNow(std::unique_ptr<SceneObject> pObject);
    void RunDestroyCallbacks(SceneObject& pObject);
    void CollectComponents(std::vector<Ref<Component>>& pOut) const;
    bool FlushTree(SceneObject& pObject, std::vector<std::unique_ptr<SceneObject>>& pFreed);

    std::vector<std::unique_ptr<SceneObject>> mRoots;
    bool mHasPendingDestroy = false;
    int mLifecycleSuspended = 0;
};

} // namespace engine
