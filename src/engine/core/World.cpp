/*
 * Builds and clones trees of scene objects, drives their components' callbacks and takes the trees
 * down again. The world owns its root objects and each object owns its children and components, so
 * removing a root frees everything below it. Flags on each component (awoken, enable called,
 * started) record which callbacks have run, and they change before the callback does, so a nested
 * call does not run it twice. Destruction normally has two steps: a request only marks the target,
 * and a later flush runs the callbacks and frees the memory.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/CallbackGuard.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/core/ScratchVector.h"

namespace engine {

namespace {
World* gCurrentWorld = nullptr;

// Storage of the per-frame component snapshots, kept between frames.
std::vector<Ref<Component>>& SnapshotPool() {
    // One pool per thread, shared by the update and late update passes. A pass started inside
    // another finds it empty and fills a vector of its own.
    static thread_local std::vector<Ref<Component>> pool;
    return pool;
}

// Runs a component callback, timed under its kind and the component's type while the frame profile is on.
template <class F> void TimedCall(const char* pKind, const Component& pComponent, F&& pCall) {
    if (!FrameProfile::Enabled()) {
        pCall();
        return;
    }
    // Read before the call, so the component is not touched once its callback has run.
    std::string_view type = pComponent.TypeName();
    double start = FrameProfile::ThreadCpuMs();
    pCall();
    FrameProfile::AddCallback(pKind, type, FrameProfile::ThreadCpuMs() - start);
}

// Re-points references that target objects of the source tree to their copies.
class RemapVisitor final : public FieldVisitor {
public:
    explicit RemapVisitor(const std::unordered_map<const Object*, Object*>& pMap) : mMap(pMap) {}
    // Plain values cannot point at an object, so these overloads leave them alone.
    void Field(std::string_view, bool&) override {}
    void Field(std::string_view, int&) override {}
    void Field(std::string_view, float&) override {}
    void Field(std::string_view, std::string&) override {}
    void Field(std::string_view, Vec2&) override {}
    void Field(std::string_view, Vec3&) override {}
    void Field(std::string_view, Color&) override {}
    void Field(std::string_view, std::vector<int>&) override {}
    void Field(std::string_view, std::vector<float>&) override {}
    void Field(std::string_view, std::vector<std::string>&) override {}
    void Field(std::string_view, std::vector<Vec3>&) override {}
    // A target missing from the map lies outside the cloned tree, and the reference keeps pointing
    // at it.
    void Reference(std::string_view, RefField& pRef) override {
        if (auto it = mMap.find(pRef.Target()); it != mMap.end()) pRef.Assign(it->second);
    }
    void References(std::string_view, RefListField& pRefs) override {
        for (size_t i = 0; i < pRefs.Size(); ++i)
            if (auto it = mMap.find(pRefs.TargetAt(i)); it != mMap.end()) pRefs.AssignAt(i, it->second);
    }

private:
    const std::unordered_map<const Object*, Object*>& mMap;
};
} // namespace

World* World::Current() { return gCurrentWorld; }
void World::SetCurrent(World* pWorld) { gCurrentWorld = pWorld; }

World::~World() {
    // Runs while this world can still be the current one, so destroy callbacks that ask for
    // Current() find it.
    DestroyAll();
    if (gCurrentWorld == this) gCurrentWorld = nullptr;
}

SceneObject* World::CreateObject(std::string pName, SceneObject* pParent) {
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(pName)));
    SceneObject* raw = object.get();
    if (pParent) {
        raw->mParent = pParent;
        pParent->mChildren.push_back(std::move(object));
    } else {
        AdoptRoot(std::move(object));
    }
    return raw;
}

void World::AdoptRoot(std::unique_ptr<SceneObject> pObject) {
    pObject->mParent = nullptr;
    mRoots.push_back(std::move(pObject));
}

// Clones in three steps: copy the tree, re-point the references, then let callbacks run. If B, a
// child of A, has a component referring to A and to an outside object C, the copy under B' refers
// to A' and still to C.
SceneObject* World::Instantiate(const SceneObject& pSource, SceneObject* pParent) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<Component*> copies;
    // Until the matching resume, RefreshComponent returns at once, so it cannot wake a copy whose
    // references still lead into the source tree.
    SuspendLifecycle();
    auto cloneTree = [&](auto& self, const SceneObject& src, SceneObject* parent) -> SceneObject* {
        SceneObject* dst = CreateObject(src.mName, parent);
        // The persistent flag is not copied: a clone placed at the root of the world goes with the
        // next DestroySceneObjects unless KeepAcrossLoads is called for it.
        dst->mActiveSelf = src.mActiveSelf;
        dst->mLayer = src.mLayer;
        dst->mHidden = src.mHidden;
        dst->mTransform = src.mTransform;
        map[&src] = dst;
        for (auto& c : src.mComponents) {
            if (!c->IsAlive()) continue;
            std::unique_ptr<Component> copy = c->CloneComponent();
            map[c.get()] = copy.get();
            copies.push_back(copy.get());
            dst->AttachComponent(std::move(copy));
        }
        for (auto& child : src.mChildren)
            if (child->IsAlive()) self(self, *child, dst);
        return dst;
    };
    SceneObject* root = cloneTree(cloneTree, pSource, pParent);
    // Needs the complete map, because a component may refer to an object that was cloned after it.
    RemapVisitor remap(map);
    for (Component* c : copies)
        c->Reflect(remap);
    ResumeLifecycle(root);
    return root;
}

// Marks a scene object with its whole tree, but a component alone. Pointers stay valid until the
// flush, and a repeated request does nothing.
void World::RequestDestroy(Object* pTarget) {
    if (!pTarget || !pTarget->IsAlive()) return;
    if (auto* object = dynamic_cast<SceneObject*>(pTarget)) {
        object->MarkTreeDestroyRequested();
    } else {
        pTarget->MarkDestroyRequested();
    }
    mHasPendingDestroy = true;
}

void World::DestroyImmediate(SceneObject* pObject) {
    if (!pObject) return;
    DestroyTreeNow(pObject->DetachFromParent());
}

// Marks the topmost ancestor, since DestroySceneObjects looks at the flag on roots only. The whole
// tree around pObject is therefore kept.
void World::KeepAcrossLoads(SceneObject* pObject) {
    if (!pObject) return;
    SceneObject* root = pObject;
    while (root->mParent)
        root = root->mParent;
    root->mPersistent = true;
}

// Finds inactive roots too; among equal names the earliest in the list wins.
SceneObject* World::FindRoot(std::string_view pName) const {
    for (auto& root : mRoots)
        if (root->IsAlive() && root->mName == pName) return root.get();
    return nullptr;
}

// Compares the component's state with the callbacks already made and runs those that are due. A
// component on an inactive object gets nothing; activating the object brings Awake and then
// OnEnable, deactivating it OnDisable, and activating it again only OnEnable. A disabled component
// on an active object still gets Awake.
void World::RefreshComponent(Component& pComponent) {
    if (mLifecycleSuspended > 0) return;
    SceneObject* owner = pComponent.mOwner;
    if (!owner) return;
    bool active = owner->ActiveInHierarchy() && pComponent.IsAlive();
    if (active && !pComponent.mAwoken) {
        pComponent.mAwoken = true;
        TimedCall("Awake", pComponent, [&] { GuardedCall("Awake", &pComponent, [&] { pComponent.Awake(); }); });
        // Awake may have deactivated the object or requested its destruction, in which case
        // OnEnable must not follow.
        active = owner->ActiveInHierarchy() && pComponent.IsAlive();
    }
    bool shouldEnable = active && pComponent.mEnabled;
    if (shouldEnable && !pComponent.mEnableCalled) {
        pComponent.mEnableCalled = true;
        TimedCall("OnEnable", pComponent,
                  [&] { GuardedCall("OnEnable", &pComponent, [&] { pComponent.OnEnable(); }); });
    } else if (!shouldEnable && pComponent.mEnableCalled) {
        pComponent.mEnableCalled = false;
        GuardedCall("OnDisable", &pComponent, [&] { pComponent.OnDisable(); });
    }
}

// Descends into inactive children as well, because they may still be owed an OnDisable.
void World::RefreshLifecycle(SceneObject& pObject) {
    if (mLifecycleSuspended > 0) return;
    // Indexes are re-read each step: callbacks may add components or children.
    for (size_t i = 0; i < pObject.mComponents.size(); ++i)
        RefreshComponent(*pObject.mComponents[i]);
    for (size_t i = 0; i < pObject.mChildren.size(); ++i)
        RefreshLifecycle(*pObject.mChildren[i]);
}

void World::CollectComponents(std::vector<Ref<Component>>& pOut) const {
    auto walk = [&](auto& self, const SceneObject& o) -> void {
        // An inactive object cuts off its whole subtree, so the walk needs no look at the
        // ancestors. Parents come before their children in the result.
        if (!o.mActiveSelf || !o.IsAlive()) return;
        for (auto& c : o.mComponents)
            if (c->mEnabled && c->IsAlive()) pOut.emplace_back(c.get());
        for (auto& child : o.mChildren)
            self(self, *child);
    };
    for (auto& root : mRoots)
        walk(walk, *root);
}

// Works on a snapshot, so callbacks may add or remove components while it runs. One added during
// the pass gets its Start in a later pass.
void World::UpdateComponents() {
    ScratchVector<Ref<Component>> snapshot(SnapshotPool());
    CollectComponents(snapshot.Items());
    for (auto& ref : snapshot) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (!c->mStarted) {
            c->mStarted = true;
            TimedCall("Start", *c, [&] { GuardedCall("Start", ref, [c] { c->Start(); }); });
            // Start may have destroyed or disabled the component. Its first Update is then
            // skipped, and Start is not repeated when it becomes active again.
            if (!ref.Get() || !c->IsActiveAndEnabled()) continue;
        }
        TimedCall("Update", *c, [&] { GuardedCall("Update", ref, [c] { c->Update(); }); });
    }
}

void World::LateUpdateComponents() {
    ScratchVector<Ref<Component>> snapshot(SnapshotPool());
    CollectComponents(snapshot.Items());
    for (auto& ref : snapshot) {
        Component* c = ref.Get();
        // A component added during the update pass is already in this snapshot but has not
        // started, so it waits for its first Update.
        if (c && c->mStarted && c->IsActiveAndEnabled())
            TimedCall("LateUpdate", *c, [&] { GuardedCall("LateUpdate", ref, [c] { c->LateUpdate(); }); });
    }
}

void World::BroadcastFocus(bool pFocus) {
    std::vector<Ref<Component>> snapshot;
    CollectComponents(snapshot);
    for (auto& ref : snapshot) {
        Component* c = ref.Get();
        if (c && c->IsActiveAndEnabled())
            GuardedCall("OnApplicationFocus", ref, [c, pFocus] { c->OnApplicationFocus(pFocus); });
    }
}

// Runs OnDisable before OnDestroy, and a parent's callbacks before its children's. A component
// that was never awoken gets no OnDestroy.
void World::RunDestroyCallbacks(SceneObject& pObject) {
    for (size_t i = 0; i < pObject.mComponents.size(); ++i) {
        Component& c = *pObject.mComponents[i];
        // Also covers a component that a callback added after the tree was marked.
        c.MarkDestroyRequested();
        if (c.mEnableCalled) {
            c.mEnableCalled = false;
            GuardedCall("OnDisable", &c, [&c] { c.OnDisable(); });
        }
        if (c.mAwoken) {
            c.mAwoken = false;
            GuardedCall("OnDestroy", &c, [&c] { c.OnDestroy(); });
        }
    }
    for (size_t i = 0; i < pObject.mChildren.size(); ++i)
        RunDestroyCallbacks(*pObject.mChildren[i]);
}

// Memory is released only after the callbacks of the whole tree, so a callback can still reach the
// other objects in it.
void World::DestroyTreeNow(std::unique_ptr<SceneObject> pObject) {
    if (!pObject) return;
    pObject->MarkTreeDestroyRequested();
    RunDestroyCallbacks(*pObject);
    pObject.reset();
}

// Removes what is marked below a living object. Dead components get their callbacks and are erased
// here, while dead children are moved whole into pFreed for the caller to finish. Returns whether
// anything was removed.
bool World::FlushTree(SceneObject& pObject, std::vector<std::unique_ptr<SceneObject>>& pFreed) {
    bool any = false;
    for (size_t i = 0; i < pObject.mComponents.size();) {
        Component& c = *pObject.mComponents[i];
        if (c.IsAlive()) {
            // The index advances only past a component that stays. With A, dead B and C, erasing B
            // at index 1 moves C to index 1, which is looked at next.
            ++i;
            continue;
        }
        if (c.mEnableCalled) {
            c.mEnableCalled = false;
            GuardedCall("OnDisable", &c, [&c] { c.OnDisable(); });
        }
        if (c.mAwoken) {
            c.mAwoken = false;
            GuardedCall("OnDestroy", &c, [&c] { c.OnDestroy(); });
        }
        pObject.mComponents.erase(pObject.mComponents.begin() + static_cast<long>(i));
        any = true;
    }
    for (size_t i = 0; i < pObject.mChildren.size();) {
        SceneObject& child = *pObject.mChildren[i];
        if (!child.IsAlive()) {
            std::unique_ptr<SceneObject> detached = std::move(pObject.mChildren[i]);
            pObject.mChildren.erase(pObject.mChildren.begin() + static_cast<long>(i));
            // The old parent no longer owns the object, so walks up the hierarchy must end here.
            detached->mParent = nullptr;
            pFreed.push_back(std::move(detached));
            any = true;
            continue;
        }
        any |= FlushTree(child, pFreed);
        ++i;
    }
    return any;
}

void World::FlushDestroyed() {
    // Destruction callbacks may request more destruction: repeat, within reason.
    for (int round = 0; mHasPendingDestroy && round < 16; ++round) {
        // Cleared before the walk, so a request made by a callback sets it again and earns another
        // round. Requests left after 16 rounds keep it set for the next flush.
        mHasPendingDestroy = false;
        std::vector<std::unique_ptr<SceneObject>> freed;
        for (size_t i = 0; i < mRoots.size();) {
            if (!mRoots[i]->IsAlive()) {
                freed.push_back(std::move(mRoots[i]));
                mRoots.erase(mRoots.begin() + static_cast<long>(i));
                continue;
            }
            FlushTree(*mRoots[i], freed);
            ++i;
        }
        for (auto& object : freed)
            DestroyTreeNow(std::move(object));
    }
}

void World::DestroySceneObjects() {
    std::vector<std::unique_ptr<SceneObject>> doomed;
    for (size_t i = 0; i < mRoots.size();) {
        if (!mRoots[i]->mPersistent) {
            mRoots[i]->MarkTreeDestroyRequested();
            // Doomed roots leave the list before any of their callbacks run, so a root created by
            // such a callback is not swept up with them.
            doomed.push_back(std::move(mRoots[i]));
            mRoots.erase(mRoots.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (auto& object : doomed)
        DestroyTreeNow(std::move(object));
    // Handles requests the callbacks made against surviving objects, along with those still
    // pending from before.
    FlushDestroyed();
}

// Takes persistent roots too. Each round empties the list, and another follows only if callbacks
// created new roots, up to 16.
void World::DestroyAll() {
    for (int round = 0; !mRoots.empty() && round < 16; ++round) {
        std::vector<std::unique_ptr<SceneObject>> doomed = std::move(mRoots);
        mRoots.clear();
        for (auto& object : doomed)
            object->MarkTreeDestroyRequested();
        for (auto& object : doomed)
            DestroyTreeNow(std::move(object));
    }
    if (!mRoots.empty()) Log::Error("World: objects kept being created during shutdown");
    // Leftover roots are released without RunDestroyCallbacks, which could create still more
    // objects.
    mRoots.clear();
}

} // namespace engine
