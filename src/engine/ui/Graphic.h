// Base of drawn UI elements (images, texts): colour, pointer-target flag, transition tint, mask inversion.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;
struct UiDrawContext;

class Graphic : public Component {
    QB_ABSTRACT_COMPONENT("Graphic")
public:
    Color GetColor() const { return mColor; }
    void SetColor(Color pColor) { mColor = pColor; }
    float Alpha() const { return mColor.a; }
    void SetAlpha(float pAlpha) { mColor.a = pAlpha; }
    // Pointer tests see the element only when this is on.
    bool RaycastTarget() const { return mRaycastTarget; }
    void SetRaycastTarget(bool pTarget) { mRaycastTarget = pTarget; }
    // A colour multiplier owned by the button transitions (pressed, disabled...).
    Color Tint() const { return mTint; }
    void SetTint(Color pTint) { mTint = pTint; }
    // Draw outside the enclosing masks' area instead of inside it (see Mask).
    bool MaskInverted() const { return mMaskInverted; }
    void SetMaskInverted(bool pInverted) { mMaskInverted = pInverted; }

    // The element's rect transform (added when missing).
    RectTransform* Rect();
    // Colour times tint, alpha times the enclosing groups.
    Color DrawColor(float pGroupAlpha) const;

    // Called by the canvas renderer with the clip already set; may be called more than once per frame.
    virtual void Draw(UiDrawContext& pContext) = 0;
    // Called before the canvas's first draw: starts on a worker what Draw will otherwise do itself (nothing by
    // default).
    virtual void DecodeAhead(UiDrawContext&) {}

protected:
    void Awake() override;
    void ReflectGraphic(FieldVisitor& pVisitor);

private:
    Color mColor = Color::White();
    Color mTint = Color::White();
    bool mRaycastTarget = true;
    bool mMaskInverted = false;
};

} // namespace engine
