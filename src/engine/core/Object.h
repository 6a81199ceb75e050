// Base of scene objects and components: a life token that weak references observe.
#pragma once

#include <memory>

namespace engine {

class Object {
public:
    Object() = default;
    // A copy is a new object with its own life.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    // True until Destroy was requested for this object (or its scene object).
    bool IsAlive() const { return !mDestroyRequested; }

    std::weak_ptr<const char> Token() const { return mToken; }

protected:
    void MarkDestroyRequested() { mDestroyRequested = true; }

private:
    std::shared_ptr<const char> mToken = std::make_shared<const char>(0);
    bool mDestroyRequested = false;
    friend class SceneObject;
    friend class World;
};

// A non-owning reference that turns null once its target is freed or marked for destruction.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* pTarget) { Reset(pTarget); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& pOther) {
        Reset(pOther.Get());
    }

    void Reset(T* pTarget = nullptr) {
        mTarget = pTarget;
        mToken = pTarget ? static_cast<const Object*>(pTarget)->Token() : std::weak_ptr<const char>();
    }
    T* Get() const {
        if (!mTarget || mToken.expired()) return nullptr;
        return static_cast<const Object*>(mTarget)->IsAlive() ? mTarget : nullptr;
    }
    // The target while it is still allocated, even if marked for destruction (for end-of-frame code).
    T* GetAllocated() const { return mToken.expired() ? nullptr : mTarget; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }

private:
    T* mTarget = nullptr;
    std::weak_ptr<const char> mToken;
};

} // namespace engine
