// Field visitor through which components expose their serialised fields and object references.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// Lets code walk an object's fields by name without knowing its type. A FieldVisitor receives
// plain values by reference, so a walk can read or write them, while object references go through
// VisitRef and VisitRefs, which wrap the typed Ref in an adapter. The adapter hides T and checks
// the type when a new target is assigned. Adapters live on the stack for one call, so a visitor
// must not keep their address.
class SceneObject;
class Component;

// A reference field seen without its static type: lets cloning and loaders re-point references.
class RefField {
public:
    virtual ~RefField() = default;
    virtual Object* Target() const = 0;
    // Points the field at pTarget (a SceneObject or Component); false when the type does not fit.
    virtual bool Assign(Object* pTarget) = 0;
    // "SceneObject" for object references, otherwise the referenced component's type name.
    virtual std::string_view TargetKind() const = 0;
};

// A writer calls Resize first and then AssignAt below the new size; RefListAdapter does not check
// indexes.
class RefListField {
public:
    virtual ~RefListField() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t pSize) = 0;
    virtual Object* TargetAt(size_t pIndex) const = 0;
    virtual bool AssignAt(size_t pIndex, Object* pTarget) = 0;
    virtual std::string_view TargetKind() const = 0;
};

// Values bind to non-const references, so a field must have exactly one of these types. Supporting
// another means a new pure virtual that each concrete visitor has to implement.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Field(std::string_view pName, bool& pValue) = 0;
    virtual void Field(std::string_view pName, int& pValue) = 0;
    virtual void Field(std::string_view pName, float& pValue) = 0;
    virtual void Field(std::string_view pName, std::string& pValue) = 0;
    virtual void Field(std::string_view pName, Vec2& pValue) = 0;
    virtual void Field(std::string_view pName, Vec3& pValue) = 0;
    virtual void Field(std::string_view pName, Color& pValue) = 0;
    virtual void Field(std::string_view pName, std::vector<int>& pValue) = 0;
    virtual void Field(std::string_view pName, std::vector<float>& pValue) = 0;
    virtual void Field(std::string_view pName, std::vector<std::string>& pValue) = 0;
    virtual void Field(std::string_view pName, std::vector<Vec3>& pValue) = 0;
    virtual void Reference(std::string_view pName, RefField& pRef) = 0;
    virtual void References(std::string_view pName, RefListField& pRefs) = 0;
};

// Chosen at compile time. A T without kTypeName yields "SceneObject", so a component type lacking
// that member would be reported as a scene object.
template <class T> constexpr std::string_view RefKindOf() {
    if constexpr (requires { T::kTypeName; })
        return T::kTypeName;
    else
        return "SceneObject";
}

template <class T> class RefAdapter final : public RefField {
public:
    explicit RefAdapter(Ref<T>& pRef) : mRef(pRef) {}
    // GetAllocated rather than Get, so a target marked for destruction but not yet freed is still
    // reported.
    Object* Target() const override { return mRef.GetAllocated(); }
    // Null clears the field and counts as success. A target of the wrong type returns false and
    // leaves the old reference in place.
    bool Assign(Object* pTarget) override {
        if (!pTarget) {
            mRef.Reset();
            return true;
        }
        T* typed = dynamic_cast<T*>(pTarget);
        if (!typed) return false;
        mRef.Reset(typed);
        return true;
    }
    std::string_view TargetKind() const override { return RefKindOf<T>(); }

private:
    Ref<T>& mRef;
};

template <class T> class RefListAdapter final : public RefListField {
public:
    explicit RefListAdapter(std::vector<Ref<T>>& pRefs) : mRefs(pRefs) {}
    size_t Size() const override { return mRefs.size(); }
    // Growing appends empty references; shrinking drops those at the end.
    void Resize(size_t pSize) override { mRefs.resize(pSize); }
    Object* TargetAt(size_t i) const override { return mRefs[i].GetAllocated(); }
    bool AssignAt(size_t i, Object* pTarget) override {
        // A temporary adapter on the element gives lists the same null and type rules as single
        // references.
        RefAdapter<T> a(mRefs[i]);
        return a.Assign(pTarget);
    }
    std::string_view TargetKind() const override { return RefKindOf<T>(); }

private:
    std::vector<Ref<T>>& mRefs;
};

template <class T> void VisitRef(FieldVisitor& pVisitor, std::string_view pName, Ref<T>& pRef) {
    RefAdapter<T> adapter(pRef);
    pVisitor.Reference(pName, adapter);
}

template <class T> void VisitRefs(FieldVisitor& pVisitor, std::string_view pName, std::vector<Ref<T>>& pRefs) {
    RefListAdapter<T> adapter(pRefs);
    pVisitor.References(pName, adapter);
}

} // namespace engine
