/*
 * Keeps the target graphic's tint in step with the button's state. The pointer handlers and
 * setters change a field and then call ApplyTint(), which picks one colour from the flags.
 * LateUpdate() calls it too, so an alpha group that changes without telling the button still
 * shows. Disabling clears the pointer flags and leaves the graphic white.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

// The pointer flags are not copied either, so a button cloned in mid-press starts out unpressed.
Button::Button(const Button& pOther)
    : Component(pOther), mInteractable(pOther.mInteractable), mTargetGraphic(pOther.mTargetGraphic),
      mColors(pOther.mColors) {}

void Button::SetInteractable(bool pInteractable) {
    mInteractable = pInteractable;
    ApplyTint();
}

bool Button::IsInteractable() const { return mInteractable && AlphaGroup::InteractableFor(Owner()); }

Graphic* Button::TargetGraphic() {
    if (Graphic* g = mTargetGraphic.Get()) return g;
    return Owner() ? Owner()->GetComponent<Graphic>() : nullptr;
}

void Button::SetTargetGraphic(Graphic* pGraphic) {
    // Whitened before the reference changes, or the old graphic would keep the last state colour.
    if (Graphic* old = TargetGraphic()) old->SetTint(Color::White());
    mTargetGraphic.Reset(pGraphic);
    ApplyTint();
}

void Button::SetColors(const Colors& pColors) {
    mColors = pColors;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* graphic = TargetGraphic();
    if (!graphic) return;
    Color tint = mColors.normal;
    // The first match wins: disabled beats pressed, pressed beats highlighted. A press that slides
    // off the button shows normal, and pressed again if it slides back.
    if (!IsInteractable())
        tint = mColors.disabled;
    else if (IsPressed())
        tint = mColors.pressed;
    else if (mPointerInside)
        tint = mColors.highlighted;
    graphic->SetTint(tint);
}

void Button::OnDisable() {
    mPointerDown = mPointerInside = false;
    if (Graphic* graphic = TargetGraphic()) graphic->SetTint(Color::White());
}

void Button::OnPointerDown(PointerEventData&) {
    mPointerDown = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
    mPointerDown = false;
    ApplyTint();
}

void Button::OnPointerEnter(PointerEventData&) {
    mPointerInside = true;
    ApplyTint();
}

void Button::OnPointerExit(PointerEventData&) {
    mPointerInside = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    mOnClick.InvokeGuarded("OnClick", this);
}

void Button::Reflect(FieldVisitor& pVisitor) {
    pVisitor.Field("interactable", mInteractable);
    pVisitor.Field("normalColor", mColors.normal);
    pVisitor.Field("highlightedColor", mColors.highlighted);
    pVisitor.Field("pressedColor", mColors.pressed);
    pVisitor.Field("disabledColor", mColors.disabled);
    VisitRef(pVisitor, "targetGraphic", mTargetGraphic);
}

} // namespace engine
