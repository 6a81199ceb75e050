/*
 * Builds tweens on a scene object's transform by pairing a getter with a setter and handing both
 * to the Tween factories. Local fields go through small accessors that return a reference, so one
 * lambda pair can read and write whichever field is passed; world position goes through the
 * object's own methods instead. The lambdas hold a raw object pointer, which is why the object is
 * also passed as the tween's target: its liveness is checked before they are called. A null object
 * yields an already killed tween, so callers can chain settings without a check.
 */
#include "engine/tween/TransformTweens.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A killed tween, so that a call on a missing object can still be chained.
TweenerPtr Missing(const char* pWhat) {
    Log::Error(std::string(pWhat) + ": no scene object to tween");
    // The zero duration and dummy accessors are never played: the tween is killed before it is
    // returned, and no OnKill can be set yet.
    auto tween = Tween::To<float>([] { return 0.0f; }, [](float) {}, 0, 0);
    tween->Kill();
    return tween;
}

// The setters run only while the object is alive: the tween checks its target before every call.
template <class T> TweenerPtr FieldTween(SceneObject* pObject, T& (*pField)(SceneObject&), T pEnd, float pDuration) {
    // The field is looked up again on each call, so no reference into the transform is kept
    // between frames.
    return Tween::To<T>([pObject, pField] { return pField(*pObject); },
                        [pObject, pField](T pValue) { pField(*pObject) = pValue; }, pEnd, pDuration, pObject);
}

Vec3& LocalPosition(SceneObject& pObject) { return pObject.transform().localPosition; }
Vec3& LocalScale(SceneObject& pObject) { return pObject.transform().localScale; }
Vec3& LocalEuler(SceneObject& pObject) { return pObject.transform().localEulerAngles; }
// Single-axis accessors let an x and a y tween run together on one object, since neither writes
// the other's component.
float& LocalX(SceneObject& pObject) { return pObject.transform().localPosition.x; }
float& LocalY(SceneObject& pObject) { return pObject.transform().localPosition.y; }
float& ScaleX(SceneObject& pObject) { return pObject.transform().localScale.x; }
float& ScaleY(SceneObject& pObject) { return pObject.transform().localScale.y; }
float& EulerZ(SceneObject& pObject) { return pObject.transform().localEulerAngles.z; }

std::function<Vec3()> WorldGetter(SceneObject* pObject) {
    return [pObject] { return pObject->WorldPosition(); };
}
std::function<void(Vec3)> WorldSetter(SceneObject* pObject) {
    return [pObject](Vec3 pValue) { pObject->SetWorldPosition(pValue); };
}
std::function<Vec3()> FieldGetter(SceneObject* pObject, Vec3& (*pField)(SceneObject&)) {
    return [pObject, pField] { return pField(*pObject); };
}
std::function<void(Vec3)> FieldSetter(SceneObject* pObject, Vec3& (*pField)(SceneObject&)) {
    return [pObject, pField](Vec3 pValue) { pField(*pObject) = pValue; };
}

} // namespace

TweenerPtr TweenLocalMove(SceneObject* pObject, Vec3 pEnd, float pDuration) {
    if (!pObject) return Missing("TweenLocalMove");
    return FieldTween<Vec3>(pObject, LocalPosition, pEnd, pDuration);
}

TweenerPtr TweenLocalMoveX(SceneObject* pObject, float pEnd, float pDuration) {
    if (!pObject) return Missing("TweenLocalMoveX");
    return FieldTween<float>(pObject, LocalX, pEnd, pDuration);
}

TweenerPtr TweenLocalMoveY(SceneObject* pObject, float pEnd, float pDuration) {
    if (!pObject) return Missing("TweenLocalMoveY");
    return FieldTween<float>(pObject, LocalY, pEnd, pDuration);
}

TweenerPtr TweenMove(SceneObject* pObject, Vec3 pEnd, float pDuration) {
    if (!pObject) return Missing("TweenMove");
    // The end stays fixed in world space because every step sets the world position anew, whatever
    // the parents did since the last one.
    return Tween::To<Vec3>(WorldGetter(pObject), WorldSetter(pObject), pEnd, pDuration, pObject);
}

TweenerPtr TweenScale(SceneObject* pObject, Vec3 pEnd, float pDuration) {
    if (!pObject) return Missing("TweenScale");
    return FieldTween<Vec3>(pObject, LocalScale, pEnd, pDuration);
}

TweenerPtr TweenScale(SceneObject* pObject, float pEnd, float pDuration) {
    // The null check is left to the Vec3 overload, which logs for both.
    return TweenScale(pObject, Vec3{pEnd, pEnd, pEnd}, pDuration);
}

TweenerPtr TweenScaleX(SceneObject* pObject, float pEnd, float pDuration) {
    if (!pObject) return Missing("TweenScaleX");
    return FieldTween<float>(pObject, ScaleX, pEnd, pDuration);
}

TweenerPtr TweenScaleY(SceneObject* pObject, float pEnd, float pDuration) {
    if (!pObject) return Missing("TweenScaleY");
    return FieldTween<float>(pObject, ScaleY, pEnd, pDuration);
}

TweenerPtr TweenRotateZ(SceneObject* pObject, float pEndDegrees, float pDuration) {
    if (!pObject) return Missing("TweenRotateZ");
    // The angle is interpolated as a plain number, not by the shortest way: from 350 to 10 it
    // turns back through 340 degrees.
    return FieldTween<float>(pObject, EulerZ, pEndDegrees, pDuration);
}

TweenerPtr TweenLocalJump(SceneObject* pObject, Vec3 pEnd, float pPower, int pJumps, float pDuration) {
    if (!pObject) return Missing("TweenLocalJump");
    // Each arc adds pPower * 4 * phase * (1 - phase) to y. With 2 jumps, eased progress 0.25 gives
    // phase 0.5 and the full pPower; at 1 the phase is 0, so nothing is added on landing. Fewer
    // than 1 jump counts as 1.
    return Tween::Jump<Vec3>(FieldGetter(pObject, LocalPosition), FieldSetter(pObject, LocalPosition), pEnd, pPower,
                             pJumps, pDuration, pObject);
}

TweenerPtr TweenJump(SceneObject* pObject, Vec3 pEnd, float pPower, int pJumps, float pDuration) {
    if (!pObject) return Missing("TweenJump");
    return Tween::Jump<Vec3>(WorldGetter(pObject), WorldSetter(pObject), pEnd, pPower, pJumps, pDuration, pObject);
}

TweenerPtr TweenPunchPosition(SceneObject* pObject, Vec3 pPunch, float pDuration, int pVibrato, float pElasticity) {
    if (!pObject) return Missing("TweenPunchPosition");
    // The number of swings is pVibrato times the duration, rounded, and at least 1: 10 over 0.5
    // seconds gives 5. Elasticity is held to 0..1, and 0 removes the part of each swing beyond the
    // start.
    return Tween::Punch<Vec3>(FieldGetter(pObject, LocalPosition), FieldSetter(pObject, LocalPosition), pPunch,
                              pDuration, pVibrato, pElasticity, pObject);
}

TweenerPtr TweenPunchScale(SceneObject* pObject, Vec3 pPunch, float pDuration, int pVibrato, float pElasticity) {
    if (!pObject) return Missing("TweenPunchScale");
    // The punch is an offset added to the scale, not a factor: 0.2 on a scale of 1 swings towards
    // 1.2, and the fade keeps it just below that.
    return Tween::Punch<Vec3>(FieldGetter(pObject, LocalScale), FieldSetter(pObject, LocalScale), pPunch, pDuration,
                              pVibrato, pElasticity, pObject);
}

TweenerPtr TweenPunchRotation(SceneObject* pObject, Vec3 pPunch, float pDuration, int pVibrato, float pElasticity) {
    if (!pObject) return Missing("TweenPunchRotation");
    return Tween::Punch<Vec3>(FieldGetter(pObject, LocalEuler), FieldSetter(pObject, LocalEuler), pPunch, pDuration,
                              pVibrato, pElasticity, pObject);
}

TweenerPtr TweenShakePosition(SceneObject* pObject, float pDuration, Vec3 pStrength, int pVibrato) {
    if (!pObject) return Missing("TweenShakePosition");
    // The strength takes the place of an end value and bounds random offsets, the first and last
    // of which stay zero so that the object returns to its start. 10 moves a second over 0.5
    // seconds give 5 cycles, hence 6 segments between 7 points.
    return Tween::Shake<Vec3>(FieldGetter(pObject, LocalPosition), FieldSetter(pObject, LocalPosition), pDuration,
                              pStrength, pVibrato, pObject);
}

} // namespace engine
