// Tween shortcuts for scene object transforms: moves, scales, rotation, jumps, punches and shakes.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

namespace engine {

// Each tween targets the object itself: Tween::KillTweensOf(object) stops it, and it is dropped when the
// object is destroyed. A null object logs an error and yields a killed tween that does nothing.

TweenerPtr TweenLocalMove(SceneObject* pObject, Vec3 pEnd, float pDuration);
TweenerPtr TweenLocalMoveX(SceneObject* pObject, float pEnd, float pDuration);
TweenerPtr TweenLocalMoveY(SceneObject* pObject, float pEnd, float pDuration);
// World position (the object's parents may move meanwhile; the path follows them).
TweenerPtr TweenMove(SceneObject* pObject, Vec3 pEnd, float pDuration);

TweenerPtr TweenScale(SceneObject* pObject, Vec3 pEnd, float pDuration);
TweenerPtr TweenScale(SceneObject* pObject, float pEnd, float pDuration);
TweenerPtr TweenScaleX(SceneObject* pObject, float pEnd, float pDuration);
TweenerPtr TweenScaleY(SceneObject* pObject, float pEnd, float pDuration);

// Local rotation about the screen's normal, in degrees (no wrapping: 0 to 720 turns twice).
TweenerPtr TweenRotateZ(SceneObject* pObject, float pEndDegrees, float pDuration);

// Hops to pEnd (local position) with pJumps arcs of height pPower; lands exactly on pEnd.
TweenerPtr TweenLocalJump(SceneObject* pObject, Vec3 pEnd, float pPower, int pJumps, float pDuration);
// The same in world position.
TweenerPtr TweenJump(SceneObject* pObject, Vec3 pEnd, float pPower, int pJumps, float pDuration);

// Swing towards pPunch and back, ending exactly where they started (local position, scale, rotation in degrees).
TweenerPtr TweenPunchPosition(SceneObject* pObject, Vec3 pPunch, float pDuration, int pVibrato = 10,
                              float pElasticity = 1);
TweenerPtr TweenPunchScale(SceneObject* pObject, Vec3 pPunch, float pDuration, int pVibrato = 10,
                           float pElasticity = 1);
TweenerPtr TweenPunchRotation(SceneObject* pObject, Vec3 pPunch, float pDuration, int pVibrato = 10,
                              float pElasticity = 1);
// Random jitter of the local position within +-pStrength, ending where it started.
TweenerPtr TweenShakePosition(SceneObject* pObject, float pDuration, Vec3 pStrength, int pVibrato = 10);

} // namespace engine
