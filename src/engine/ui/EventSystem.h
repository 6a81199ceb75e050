// Pointer dispatch: turns pointer actions into enter, exit, down, up, click and drag events on UI elements.
#pragma once

#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/input/PointerAction.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Component;
class SceneObject;

// A single pointer. Rules:
// - The element under the pointer is the first raycast hit (UiTree RaycastAll, filtered by the event mask).
// - Down goes to the nearest object, from that element upwards, with a down handler (else the nearest click
//   handler becomes the pressed object); the nearest drag handler is remembered for dragging.
// - Once the pointer has moved DragThreshold() canvas units from the press, the drag handler gets begin-drag and
//   then a drag for every move, even outside its element; if the pressed object is not the drag handler it gets
//   its up at that moment and no click.
// - Up goes to the pressed object wherever the pointer is; click follows when the up happens over an element
//   whose click handler is the pressed object; end-drag ends a drag.
// - Enter and exit fire whenever the element under the pointer changes, pressed or not, for the element and its
//   ancestors up to the common ancestor. A touch lifts out of everything it hovered.
// The latest event system alive is Current().
class EventSystem {
public:
    EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;
    ~EventSystem();

    static EventSystem* Current();

    void Process(const PointerAction& pAction);
    // Once a frame: re-tests a pointer that did not move (elements may have moved under it).
    void Refresh();

    // Every element under a screen point, topmost first. While a pointer event is being handled, a query
    // at its position reuses the raycast made for that event.
    std::vector<RaycastResult> RaycastAll(Vec2 pScreen, int pLayerMask = ~0) const;
    // True when the first element under the pointer is on the UI layer.
    bool IsPointerOverUi() const;

    const PointerEventData& Pointer() const { return mData; }
    bool PointerPresent() const { return mPresent; }
    bool PointerPressed() const { return mPressed; }

    // In canvas units (10 by default).
    float DragThreshold() const { return mDragThreshold; }
    void SetDragThreshold(float pUnits) { mDragThreshold = pUnits < 0 ? 0 : pUnits; }
    // Layers whose elements can receive pointer events (all by default).
    int EventMask() const { return mEventMask; }
    void SetEventMask(int pMask) { mEventMask = pMask; }

    // The component (a TextInputReceiver) that takes typed text; nullptr for none.
    void SetTextFocus(Component* pReceiver);
    Component* TextFocus() const { return mTextFocus.Get(); }
    void DeliverText(const std::string& pText);
    void DeliverBackspace();
    void DeliverEndEdit();

private:
    void UpdateRaycast();
    static std::vector<RaycastResult> Filtered(const std::vector<RaycastResult>& pResults, int pLayerMask);
    void HandleEnterExit(SceneObject* pTarget);
    void Press(SceneObject* pOver);
    void Drag();
    void Release(SceneObject* pOver);

    PointerEventData mData;
    bool mPresent = false;
    bool mPressed = false;
    float mDragThreshold = 10;
    int mEventMask = ~0;
    // The unfiltered raycast of the pointer event being handled, and where it was made.
    std::vector<RaycastResult> mEventHits;
    Vec2 mEventHitsPosition;
    bool mEventHitsValid = false;
    Ref<Component> mTextFocus;
    Ref<SceneObject> mLastPress;
};

} // namespace engine
