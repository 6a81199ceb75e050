/*
 * Implements the scene tree: parents own their children, the world owns the roots, and mParent
 * points back without owning. World position, rotation and scale are not cached; each query walks
 * up the parents and combines local transforms, so moving a parent needs no update below it.
 * Changes of activity, parent or components end in a refresh call to the World, and Destroy only
 * hands it a request.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/World.h"

namespace engine {

namespace {
World& RequireWorld() {
    World* world = World::Current();
    if (!world) throw std::logic_error("no engine is running: scene objects need a world");
    return *world;
}

// 2D affine [a c tx; b d ty] of one transform.
void LocalAffine(const Transform& t, float m[6]) {
    // Only the z angle, in degrees, is used. Angle 90 with scale (2, 1) gives about {0, 2, -1, 0,
    // tx, ty}: the local x axis points along y, doubled.
    float r = t.localEulerAngles.z * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    m[0] = cs * t.localScale.x;
    m[1] = sn * t.localScale.x;
    m[2] = -sn * t.localScale.y;
    m[3] = cs * t.localScale.y;
    m[4] = t.localPosition.x;
    m[5] = t.localPosition.y;
}

// Applies l first and p second, so the parent goes on the left. The result is built in r because
// GetWorldAffine passes the same array as l and out.
void Multiply(const float p[6], const float l[6], float out[6]) {
    float r[6];
    r[0] = p[0] * l[0] + p[2] * l[1];
    r[1] = p[1] * l[0] + p[3] * l[1];
    r[2] = p[0] * l[2] + p[2] * l[3];
    r[3] = p[1] * l[2] + p[3] * l[3];
    r[4] = p[0] * l[4] + p[2] * l[5] + p[4];
    r[5] = p[1] * l[4] + p[3] * l[5] + p[5];
    std::copy(r, r + 6, out);
}
} // namespace

SceneObject::SceneObject(World& pWorld, std::string pName) : mWorld(pWorld), mName(std::move(pName)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string pName, SceneObject* pParent) {
    return RequireWorld().CreateObject(std::move(pName), pParent);
}

SceneObject* SceneObject::Instantiate(const SceneObject& pSource, SceneObject* pParent) {
    return RequireWorld().Instantiate(pSource, pParent);
}

void SceneObject::Destroy(Object* pTarget) {
    if (pTarget) RequireWorld().RequestDestroy(pTarget);
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->mParent)
        if (!o->mActiveSelf || !o->IsAlive()) return false;
    return true;
}

void SceneObject::SetActive(bool pActive) {
    if (mActiveSelf == pActive) return;
    mActiveSelf = pActive;
    mWorld.RefreshLifecycle(*this);
}

// Only the root's flag counts; one set on a child is ignored while it has a parent.
bool SceneObject::Persistent() const {
    const SceneObject* root = this;
    while (root->mParent)
        root = root->mParent;
    return root->mPersistent;
}

void SceneObject::GetWorldAffine(float pOut[6]) const {
    LocalAffine(mTransform, pOut);
    for (const SceneObject* p = mParent; p; p = p->mParent) {
        float pm[6];
        LocalAffine(p->mTransform, pm);
        Multiply(pm, pOut, pOut);
    }
}

// x and y go through the matrix, but z ignores scale and rotation and just adds up: levels at z 1
// and 2 turn a local 0.5 into 3.5.
Vec3 SceneObject::TransformPoint(Vec3 pLocal) const {
    float m[6];
    GetWorldAffine(m);
    float z = pLocal.z;
    for (const SceneObject* o = this; o; o = o->mParent)
        z += o->mTransform.localPosition.z;
    return {m[0] * pLocal.x + m[2] * pLocal.y + m[4], m[1] * pLocal.x + m[3] * pLocal.y + m[5], z};
}

Vec3 SceneObject::InverseTransformPoint(Vec3 pWorld) const {
    float m[6];
    GetWorldAffine(m);
    float det = m[0] * m[3] - m[2] * m[1];
    // A zero x or y scale anywhere up the chain cannot be inverted, and neither, by this limit,
    // can 1e-7 on both axes. The result is then the zero vector.
    if (std::fabs(det) < 1e-12f) return {};
    float x = pWorld.x - m[4], y = pWorld.y - m[5];
    float z = pWorld.z;
    for (const SceneObject* o = this; o; o = o->mParent)
        z -= o->mTransform.localPosition.z;
    // Inverts the 2x2 part after the translation is taken off. With scale 2 and position x 10,
    // world x 14 gives (2 * 4) / 4 = 2.
    return {(m[3] * x - m[2] * y) / det, (-m[1] * x + m[0] * y) / det, z};
}

Vec3 SceneObject::WorldPosition() const {
    if (!mParent) return mTransform.localPosition;
    // Goes through the parent only, as an object's own rotation and scale do not move its origin.
    return mParent->TransformPoint(mTransform.localPosition);
}

void SceneObject::SetWorldPosition(Vec3 pPosition) {
    mTransform.localPosition = mParent ? mParent->InverseTransformPoint(pPosition) : pPosition;
}

// A plain sum that is not wrapped: 300 under a parent at 90 gives 390. Mirroring by a negative
// scale is not considered.
float SceneObject::WorldRotationZ() const {
    float z = 0;
    for (const SceneObject* o = this; o; o = o->mParent)
        z += o->mTransform.localEulerAngles.z;
    return z;
}

// A per-axis product that leaves rotation out, so it is only approximate when a rotated object
// sits under unequal scales.
Vec3 SceneObject::LossyScale() const {
    Vec3 s{1, 1, 1};
    for (const SceneObject* o = this; o; o = o->mParent) {
        s.x *= o->mTransform.localScale.x;
        s.y *= o->mTransform.localScale.y;
        s.z *= o->mTransform.localScale.z;
    }
    return s;
}

// Moves ownership out of the list that held it. The caller must store the result, or the object
// and its subtree are destroyed with it. Null means it was not in the list, and mParent is then
// unchanged.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    auto& list = mParent ? mParent->mChildren : mWorld.mRoots;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    mParent = nullptr;
    return self;
}

void SceneObject::SetParent(SceneObject* pParent, bool pKeepWorldPosition) {
    if (pParent == mParent) return;
    // A parent inside the object's own subtree would leave a ring that owns itself, and loops up
    // mParent would never end.
    if (pParent && (pParent == this || pParent->IsDescendantOf(this)))
        throw std::logic_error("SetParent would make a cycle: " + mName);
    // Read before detaching, while mParent still leads through the old chain.
    Vec3 worldPos = WorldPosition();
    std::unique_ptr<SceneObject> self = DetachFromParent();
    if (!self) return;
    if (pParent) {
        mParent = pParent;
        pParent->mChildren.push_back(std::move(self));
    } else {
        mWorld.AdoptRoot(std::move(self));
    }
    // Only the position is restored; local rotation and scale now apply under the new parent, so
    // the object may look different.
    if (pKeepWorldPosition) SetWorldPosition(worldPos);
    // The new ancestors may be active where the old ones were not, or the reverse.
    mWorld.RefreshLifecycle(*this);
}

size_t SceneObject::SiblingIndex() const {
    const auto& list = mParent ? mParent->mChildren : mWorld.mRoots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void SceneObject::SetSiblingIndex(size_t pIndex) {
    auto& list = mParent ? mParent->mChildren : mWorld.mRoots;
    size_t from = SiblingIndex();
    // The index is the final place, and too large a value means last. Moving A to 2 in [A, B, C]
    // erases it, leaving [B, C], then inserts at 2 for [B, C, A].
    pIndex = std::min(pIndex, list.size() - 1);
    if (from == pIndex) return;
    std::unique_ptr<SceneObject> self = std::move(list[from]);
    list.erase(list.begin() + static_cast<long>(from));
    list.insert(list.begin() + static_cast<long>(pIndex), std::move(self));
}

void SceneObject::SetAsLastSibling() {
    const auto& list = mParent ? mParent->mChildren : mWorld.mRoots;
    SetSiblingIndex(list.size() - 1);
}

// Descends one level per part to the first living child of that name, without backtracking: if the
// first "a" lacks "b", a second "a" is not tried. Empty parts are skipped, so "a//b" equals "a/b"
// and an empty path returns this object.
SceneObject* SceneObject::Find(std::string_view pPath) const {
    const SceneObject* current = this;
    while (!pPath.empty()) {
        size_t slash = pPath.find('/');
        std::string_view part = pPath.substr(0, slash);
        pPath = slash == std::string_view::npos ? std::string_view() : pPath.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (auto& child : current->mChildren)
            if (child->IsAlive() && child->mName == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

// The name of pRelativeTo is left out. Null or a non-ancestor gives the path from the root, root
// name included.
std::string SceneObject::PathFrom(const SceneObject* pRelativeTo) const {
    std::string path = mName;
    for (const SceneObject* o = mParent; o && o != pRelativeTo; o = o->mParent)
        path = o->mName + "/" + path;
    return path;
}

bool SceneObject::IsDescendantOf(const SceneObject* pAncestor) const {
    for (const SceneObject* o = mParent; o; o = o->mParent)
        if (o == pAncestor) return true;
    return false;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> pComponent) {
    Component* raw = pComponent.get();
    // Set before the refresh, since IsActiveAndEnabled is false without an owner.
    raw->mOwner = this;
    mComponents.push_back(std::move(pComponent));
    mWorld.RefreshComponent(*raw);
    return raw;
}

// Frees nothing: Ref::Get turns null for the whole subtree at once, while GetAllocated still
// returns the objects.
void SceneObject::MarkTreeDestroyRequested() {
    MarkDestroyRequested();
    for (auto& c : mComponents)
        c->MarkDestroyRequested();
    for (auto& child : mChildren)
        child->MarkTreeDestroyRequested();
}

void Component::SetEnabled(bool pEnabled) {
    if (mEnabled == pEnabled) return;
    mEnabled = pEnabled;
    // Before it is attached a component only stores the flag; AttachComponent does the refresh
    // later.
    if (mOwner) mOwner->mWorld.RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return mEnabled && IsAlive() && mOwner && mOwner->ActiveInHierarchy(); }

} // namespace engine
