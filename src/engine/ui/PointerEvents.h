// Pointer event data, raycast results and the handler interfaces that components implement.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

class Camera;

// One element under a screen point.
struct RaycastResult {
    Ref<SceneObject> object;
    // The graphic or collider that was hit.
    Ref<Component> component;
    Ref<Canvas> canvas;
    // The point under the pointer on the element's plane, in world space.
    Vec3 worldPosition;
    Vec2 screenPosition;
    // Place in the result list, 0 for the topmost.
    int index = -1;
    bool IsValid() const { return object.Get() != nullptr; }
};

// The state of the pointer as handlers see it. Positions are screen pixels (origin bottom-left);
// canvasPosition is the same point in reference coordinates (origin top-left, y down).
struct PointerEventData {
    // -1 for the mouse, the finger number (0...) for touch and injected input.
    int pointerId = -1;
    Vec2 position;
    Vec2 canvasPosition;
    // Movement since the previous event.
    Vec2 delta;
    Vec2 pressPosition;
    // The object that received the down (or would receive the click); null when none.
    Ref<SceneObject> pointerPress;
    // The topmost object under the pointer at the press, handler or not.
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;
    Ref<SceneObject> pointerEnter;
    // Objects the pointer is currently inside (entered and not exited).
    std::vector<Ref<SceneObject>> hovered;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = -1;
    // Set by a handler that consumed the event (informational).
    bool used = false;

    // The camera the current raycast's element is drawn through (nullptr for overlays).
    Camera* EnterEventCamera() const;
    Camera* PressEventCamera() const;
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// Handler interfaces: a component receives an event when it implements the interface, is enabled and its object
// is active. Down, click, drop and scroll go to the nearest object, from the hit object upwards, that handles them.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& pEvent) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& pEvent) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& pEvent) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& pEvent) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& pEvent) = 0;
};
// Sent to the drag handler at the press, before any movement.
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& pEvent) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& pEvent) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& pEvent) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& pEvent) = 0;
};
class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual void OnDrop(PointerEventData& pEvent) = 0;
};
// Mouse wheel over an element; pDelta in wheel steps (y up).
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData& pEvent, Vec2 pDelta) = 0;
};

// A component that takes typed text while it holds the keyboard focus (EventSystem::SetTextFocus).
class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    virtual void OnTextInput(const std::string& pText) = 0;
    virtual void OnTextBackspace() {}
    // Return pressed, or the end of editing was injected.
    virtual void OnEndEdit() = 0;
};

} // namespace engine
