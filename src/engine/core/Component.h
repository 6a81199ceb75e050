// Base of every behaviour attached to a scene object, with the engine's lifecycle callbacks.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class SceneObject;
struct Transform;

class Component : public Object {
public:
    Component() = default;
    // Copies carry the enabled flag only: owner and lifecycle state belong to the original.
    Component(const Component& pOther) : Object(pOther), mEnabled(pOther.mEnabled) {}
    Component& operator=(const Component&) = delete;

    // The declared type name ("GameManager", "MMO.MMOAPIRequestManager").
    virtual std::string_view TypeName() const = 0;
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    // Exposes serialised fields and references (cloning re-points references through it).
    virtual void Reflect(FieldVisitor&) {}

    SceneObject* Owner() const { return mOwner; }
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool pEnabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return mStarted; }

protected:
    // Creation: when added to an active object, or when its object first becomes active.
    virtual void Awake() {}
    virtual void OnEnable() {}
    // Before the first per-frame step the component receives.
    virtual void Start() {}
    virtual void Update() {}
    // End of frame: after every Update and the frame's tasks.
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    // Destruction: only components that were created (Awake) receive it.
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool) {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* mOwner = nullptr;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mEnableCalled = false;
    bool mStarted = false;
};

} // namespace engine

// Declares a concrete component's type name and its cloning. Place at the top of the class body.
#define QB_COMPONENT(ClassName, NameText)                                                                              \
public:                                                                                                                \
    static constexpr std::string_view kTypeName = NameText;                                                            \
    std::string_view TypeName() const override { return kTypeName; }                                                   \
    std::unique_ptr<::engine::Component> CloneComponent() const override { return std::make_unique<ClassName>(*this); }

// Declares the type name of an abstract component base.
#define QB_ABSTRACT_COMPONENT(NameText)                                                                                \
public:                                                                                                                \
    static constexpr std::string_view kTypeName = NameText;
