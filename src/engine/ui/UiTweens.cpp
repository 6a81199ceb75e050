/*
 * Builds tweens for UI components from a getter, a setter, an end value and a duration. No start
 * value is passed: the getter reads it from the component, and the setter writes each step back.
 * The lambdas capture the component as a raw pointer and own nothing, so the same pointer also
 * goes in as the tween's target, which ties the tween to the component's lifetime.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The pointer must not be null, because both lambdas dereference it without a check.
TweenerPtr TweenFade(Graphic* pGraphic, float pEndAlpha, float pDuration) {
    return Tween::To<float>([pGraphic] { return pGraphic->Alpha(); }, [pGraphic](float a) { pGraphic->SetAlpha(a); },
                            pEndAlpha, pDuration, pGraphic);
}

TweenerPtr TweenFade(AlphaGroup* pGroup, float pEndAlpha, float pDuration) {
    return Tween::To<float>([pGroup] { return pGroup->Alpha(); }, [pGroup](float a) { pGroup->SetAlpha(a); }, pEndAlpha,
                            pDuration, pGroup);
}

// Writes both axes on each step, so it would overwrite a single-axis tween running on the same
// rect.
TweenerPtr TweenAnchorPos(RectTransform* pRect, Vec2 pEnd, float pDuration) {
    return Tween::To<Vec2>([pRect] { return pRect->AnchoredPosition(); },
                           [pRect](Vec2 p) { pRect->SetAnchoredPosition(p); }, pEnd, pDuration, pRect);
}

TweenerPtr TweenAnchorPosX(RectTransform* pRect, float pEnd, float pDuration) {
    return Tween::To<float>([pRect] { return pRect->AnchoredPosition().x; },
                            [pRect](float x) {
                                // Y is read again at each step instead of being captured at the
                                // start, so an X and a Y tween can run together. With the rect at
                                // (10, 5), a step to x = 20 writes (20, 5), or (20, 8) if y has
                                // moved to 8 meanwhile.
                                pRect->SetAnchoredPosition({x, pRect->AnchoredPosition().y});
                            },
                            pEnd, pDuration, pRect);
}

TweenerPtr TweenAnchorPosY(RectTransform* pRect, float pEnd, float pDuration) {
    return Tween::To<float>([pRect] { return pRect->AnchoredPosition().y; },
                            [pRect](float y) {
                                pRect->SetAnchoredPosition({pRect->AnchoredPosition().x, y});
                            },
                            pEnd, pDuration, pRect);
}

TweenerPtr TweenFillAmount(Image* pImage, float pEnd, float pDuration) {
    return Tween::To<float>([pImage] { return pImage->FillAmount(); }, [pImage](float f) { pImage->SetFillAmount(f); },
                            pEnd, pDuration, pImage);
}

TweenerPtr TweenColor(Graphic* pGraphic, Color pEnd, float pDuration) {
    return Tween::To<Color>([pGraphic] { return pGraphic->GetColor(); }, [pGraphic](Color c) { pGraphic->SetColor(c); },
                            pEnd, pDuration, pGraphic);
}

} // namespace engine
