// Tween shortcuts for UI elements: fades of graphics and alpha groups, anchored moves, fills.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class AlphaGroup;
class Graphic;
class Image;
class RectTransform;

// Each tween targets the component it animates (kill-by-target, dropped when it is destroyed).
TweenerPtr TweenFade(Graphic* pGraphic, float pEndAlpha, float pDuration);
TweenerPtr TweenFade(AlphaGroup* pGroup, float pEndAlpha, float pDuration);
TweenerPtr TweenAnchorPos(RectTransform* pRect, Vec2 pEnd, float pDuration);
TweenerPtr TweenAnchorPosX(RectTransform* pRect, float pEnd, float pDuration);
TweenerPtr TweenAnchorPosY(RectTransform* pRect, float pEnd, float pDuration);
TweenerPtr TweenFillAmount(Image* pImage, float pEnd, float pDuration);
TweenerPtr TweenColor(Graphic* pGraphic, Color pEnd, float pDuration);

} // namespace engine
