// Scene object: name, active state, parent and children, transform, layer and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class World;

struct Transform {
    Vec3 localPosition{0, 0, 0};
    Vec3 localEulerAngles{0, 0, 0}; // degrees; 2D rendering uses z only
    Vec3 localScale{1, 1, 1};
};

class SceneObject final : public Object {
public:
    // Creates an object in the running engine's world, under pParent or at the root.
    static SceneObject* Create(std::string pName, SceneObject* pParent = nullptr);
    // Clones an object tree (components included); references inside the tree point to the copies.
    static SceneObject* Instantiate(const SceneObject& pSource, SceneObject* pParent = nullptr);
    // Requests destruction at the end of the frame.
    static void Destroy(Object* pTarget);

    ~SceneObject() override;

    const std::string& Name() const { return mName; }
    void SetName(std::string pName) { mName = std::move(pName); }
    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool pActive);
    int Layer() const { return mLayer; }
    void SetLayer(int pLayer) { mLayer = pLayer; }
    bool HiddenInHierarchy() const { return mHidden; }
    void SetHiddenInHierarchy(bool pHidden) { mHidden = pHidden; }
    bool Persistent() const;

    Transform& transform() { return mTransform; }
    const Transform& transform() const { return mTransform; }
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 pPosition);
    float WorldRotationZ() const;
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 pLocal) const;
    Vec3 InverseTransformPoint(Vec3 pWorld) const;

    SceneObject* Parent() const { return mParent; }
    // Moves the object under pParent (nullptr: root). Keeps the world position when asked.
    void SetParent(SceneObject* pParent, bool pKeepWorldPosition = false);
    size_t ChildCount() const { return mChildren.size(); }
    SceneObject* Child(size_t pIndex) const { return mChildren[pIndex].get(); }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t pIndex);
    void SetAsLastSibling();
    // Child by slash-separated path of names ("Panel/BtnTip"), or nullptr.
    SceneObject* Find(std::string_view pPath) const;
    // Slash-separated path from the root (or from pRelativeTo when it is an ancestor).
    std::string PathFrom(const SceneObject* pRelativeTo = nullptr) const;
    bool IsDescendantOf(const SceneObject* pAncestor) const;

    template <class T, class... Args> T* AddComponent(Args&&... pArgs) {
        auto component = std::make_unique<T>(std::forward<Args>(pArgs)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> pComponent);

    template <class T> T* GetComponent() const {
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
        return out;
    }
    // Depth-first from this object; inactive objects are skipped unless asked for.
    template <class T> T* GetComponentInChildren(bool pIncludeInactive = false) const {
        if (!pIncludeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : mChildren)
            if (child->IsAlive())
                if (auto* t = child->GetComponentInChildren<T>(pIncludeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool pIncludeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, pIncludeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->mParent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }

private:
    friend class World;
    friend class Component;
    SceneObject(World& pWorld, std::string pName);

    template <class T> void CollectInChildren(std::vector<T*>& pOut, bool pIncludeInactive) const {
        if (!pIncludeInactive && !ActiveInHierarchy()) return;
        for (auto* t : GetComponents<T>())
            pOut.push_back(t);
        for (auto& child : mChildren)
            if (child->IsAlive()) child->CollectInChildren<T>(pOut, pIncludeInactive);
    }
    std::unique_ptr<SceneObject> DetachFromParent();
    void MarkTreeDestroyRequested();
    void GetWorldAffine(float pOut[6]) const;

    World& mWorld;
    std::string mName;
    bool mActiveSelf = true;
    bool mHidden = false;
    bool mPersistent = false;
    int mLayer = 0;
    Transform mTransform;
    SceneObject* mParent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
};

} // namespace engine
