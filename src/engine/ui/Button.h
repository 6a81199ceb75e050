// Clickable UI element: click listeners, interactable flag, colour tint of its graphic while hovered or pressed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A click (down and up over the button) runs the listeners when the button is interactable and no enclosing
// alpha group turns interactivity off. The target graphic (the graphic on the same object unless set) is tinted by
// the state colour. A cloned button starts with no listeners: listeners belong to the code that added them.
class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
    QB_COMPONENT(Button, "Button")
public:
    struct Colors {
        Color normal = Color::White();
        Color highlighted{0.96f, 0.96f, 0.96f, 1};
        Color pressed{0.78f, 0.78f, 0.78f, 1};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    Button() = default;
    Button(const Button& pOther);

    UiEvent<>& OnClick() { return mOnClick; }
    bool Interactable() const { return mInteractable; }
    void SetInteractable(bool pInteractable);
    // Interactable and not switched off by an alpha group.
    bool IsInteractable() const;
    Graphic* TargetGraphic();
    void SetTargetGraphic(Graphic* pGraphic);
    Colors GetColors() const { return mColors; }
    void SetColors(const Colors& pColors);

    bool IsPressed() const { return mPointerDown && mPointerInside; }

    void OnPointerDown(PointerEventData& pEvent) override;
    void OnPointerUp(PointerEventData& pEvent) override;
    void OnPointerClick(PointerEventData& pEvent) override;
    void OnPointerEnter(PointerEventData& pEvent) override;
    void OnPointerExit(PointerEventData& pEvent) override;

    void Reflect(FieldVisitor& pVisitor) override;

protected:
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }

private:
    void ApplyTint();

    UiEvent<> mOnClick;
    bool mInteractable = true;
    Ref<Graphic> mTargetGraphic;
    Colors mColors;
    bool mPointerDown = false;
    bool mPointerInside = false;
};

} // namespace engine
