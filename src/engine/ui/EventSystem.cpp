/*
 * Turns pointer actions into handler calls on scene objects, with the state of the single pointer
 * kept in mData. Process() updates the position, raycasts, settles enter and exit, and then
 * presses, drags or releases; Refresh() repeats only the raycast and the enter and exit step.
 * Handlers may destroy or disable objects while they run, so targets are held as Ref and looked up
 * again between calls. Typed text takes a separate path to the focused component.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {
// A function static is built on first use, so it exists before the first system registers and
// outlives even a system with static storage. Systems may be destroyed in any order, and the
// newest one left is current.
std::vector<EventSystem*>& LiveSystems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

constexpr double kDoubleClickSeconds = 0.3;

// Unscaled time keeps double clicks working while the game is slowed or paused. Without an engine
// the clock stands at 0.
double Now() {
    Engine* engine = Engine::TryGet();
    return engine ? engine->Frame().unscaledTime : 0.0;
}

// Calls every enabled handler of type H on the object; true when there was one. A handler that throws is
// logged under pCallback and the others still run.
template <class H, class F> bool ExecuteOn(SceneObject* pObject, std::string_view pCallback, F&& pCall) {
    if (!pObject || !pObject->ActiveInHierarchy()) return false;
    // Collected before any call, because a handler may add or remove components and upset a walk
    // over the live list. Each one is checked again just before its turn.
    std::vector<Ref<Component>> handlers;
    for (auto& c : pObject->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers)
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled())
            GuardedCall(pCallback, ref, [&] { pCall(*dynamic_cast<H*>(c)); });
    // Tells whether handlers were found at the start, even if one was disabled before it could
    // run.
    return !handlers.empty();
}

template <class H> bool HasHandler(const SceneObject* pObject) {
    for (auto& c : pObject->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// The nearest object from pStart upwards with an enabled handler of type H.
template <class H> SceneObject* FindHandler(SceneObject* pStart) {
    for (SceneObject* o = pStart; o; o = o->Parent())
        if (o->ActiveInHierarchy() && HasHandler<H>(o)) return o;
    return nullptr;
}

// Only the nearest object with a handler is called; the event does not travel further up. Returns
// that object, or null when there is none.
template <class H, class F> SceneObject* ExecuteHierarchy(SceneObject* pStart, std::string_view pCallback, F&& pCall) {
    SceneObject* target = FindHandler<H>(pStart);
    if (target) ExecuteOn<H>(target, pCallback, pCall);
    return target;
}

// An object counts as its own ancestor, so for a panel and a button inside it the result is the
// panel. Objects in separate trees give null.
SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (SceneObject* x = a; x; x = x->Parent())
        for (SceneObject* y = b; y; y = y->Parent())
            if (x == y) return x;
    return nullptr;
}

void RemoveHovered(std::vector<Ref<SceneObject>>& pHovered, SceneObject* pObject) {
    std::erase_if(pHovered, [&](const Ref<SceneObject>& r) { return r.Get() == pObject || !r.Get(); });
}
} // namespace

Camera* PointerEventData::EnterEventCamera() const {
    Canvas* canvas = pointerCurrentRaycast.canvas.Get();
    return canvas ? canvas->RenderCamera() : nullptr;
}

Camera* PointerEventData::PressEventCamera() const {
    Canvas* canvas = pointerPressRaycast.canvas.Get();
    return canvas ? canvas->RenderCamera() : nullptr;
}

EventSystem::EventSystem() { LiveSystems().push_back(this); }

EventSystem::~EventSystem() { std::erase(LiveSystems(), this); }

EventSystem* EventSystem::Current() { return LiveSystems().empty() ? nullptr : LiveSystems().back(); }

std::vector<RaycastResult> EventSystem::Filtered(const std::vector<RaycastResult>& pResults, int pLayerMask) {
    std::vector<RaycastResult> out;
    for (const RaycastResult& r : pResults) {
        SceneObject* object = r.object.Get();
        if (!object || !(pLayerMask & (1 << object->Layer()))) continue;
        out.push_back(r);
        // Renumbered from 0 so that the index matches the position in the filtered list.
        out.back().index = static_cast<int>(out.size()) - 1;
    }
    return out;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 pScreen, int pLayerMask) const {
    // The stored hits are unfiltered, so they can serve any layer mask, but only at exactly the
    // same position.
    if (mEventHitsValid && pScreen == mEventHitsPosition) return Filtered(mEventHits, pLayerMask);
    World* world = World::Current();
    return world ? engine::RaycastAll(*world, pScreen, pLayerMask) : std::vector<RaycastResult>{};
}

bool EventSystem::IsPointerOverUi() const {
    auto results = RaycastAll(mData.position);
    return !results.empty() && results.front().object->Layer() == Layers::UI;
}

void EventSystem::UpdateRaycast() {
    World* world = World::Current();
    // Filled in place: a hovering pointer raycasts every frame.
    if (world)
        engine::RaycastAll(*world, mData.position, ~0, mEventHits);
    else
        mEventHits.clear();
    mEventHitsPosition = mData.position;
    mEventHitsValid = true;
    mData.pointerCurrentRaycast = RaycastResult{};
    for (const RaycastResult& r : mEventHits) {
        SceneObject* object = r.object.Get();
        if (!object || !(mEventMask & (1 << object->Layer()))) continue;
        mData.pointerCurrentRaycast = r;
        mData.pointerCurrentRaycast.index = 0;
        break;
    }
}

namespace {
// The event's raycast may be reused only while that event is being handled.
struct EventHitsScope {
    bool& valid;
    ~EventHitsScope() { valid = false; }
};
} // namespace

void EventSystem::Process(const PointerAction& pAction) {
    // Clears the flag on every way out, including the early returns, so a later query does not see
    // hits from before elements moved.
    EventHitsScope scope{mEventHitsValid};
    PointerEventData& e = mData;
    // Handled ahead of the pointer checks, so scrolling works during a press and changes neither
    // the pointer id nor the pressed state.
    if (pAction.kind == PointerAction::Kind::Scroll) {
        e.delta = {0, 0};
        e.position = pAction.position;
        e.canvasPosition = Screen::ScreenToReference(pAction.position);
        UpdateRaycast();
        SceneObject* over = e.pointerCurrentRaycast.object.Get();
        ExecuteHierarchy<ScrollHandler>(over, "OnScroll", [&](ScrollHandler& h) { h.OnScroll(e, pAction.scroll); });
        return;
    }
    // One pointer: a second pointer is ignored while the first is down.
    if (mPressed && pAction.pointerId != e.pointerId) return;
    if (pAction.kind == PointerAction::Kind::Down && mPressed) return;

    // A pointer that was absent has no previous position. If a touch lifts at (100, 100) and the
    // next lands at (500, 300), the delta is 0, not (400, 200).
    e.delta = mPresent ? pAction.position - e.position : Vec2{};
    e.position = pAction.position;
    e.canvasPosition = Screen::ScreenToReference(pAction.position);
    e.pointerId = pAction.pointerId;
    mPresent = true;
    UpdateRaycast();
    SceneObject* over = e.pointerCurrentRaycast.object.Get();

    switch (pAction.kind) {
    case PointerAction::Kind::Move:
        HandleEnterExit(over);
        if (mPressed) Drag();
        break;
    case PointerAction::Kind::Down:
        HandleEnterExit(over);
        Press(over);
        break;
    case PointerAction::Kind::Up:
        if (!mPressed) {
            HandleEnterExit(over);
            break;
        }
        // An up can carry a last movement; it is delivered as a drag first, so the drag handler
        // sees the final position before the release.
        if (e.IsPointerMoving()) {
            HandleEnterExit(over);
            Drag();
        }
        // Read again instead of using the earlier pointer, since the exit, enter or drag handlers
        // may have destroyed that object.
        Release(e.pointerCurrentRaycast.object.Get());
        break;
    case PointerAction::Kind::Scroll:
        break;
    }
    if (pAction.touch && pAction.kind == PointerAction::Kind::Up) {
        HandleEnterExit(nullptr);
        mPresent = false;
    }
}

void EventSystem::Refresh() {
    if (!mPresent) return;
    EventHitsScope scope{mEventHitsValid};
    mData.delta = {0, 0};
    UpdateRaycast();
    HandleEnterExit(mData.pointerCurrentRaycast.object.Get());
}

void EventSystem::HandleEnterExit(SceneObject* pTarget) {
    PointerEventData& e = mData;
    SceneObject* current = e.pointerEnter.Get();
    // With no old or no new target there is no common ancestor to spare, so everything hovered
    // gets its exit. The loop runs on a copy because handlers could cause the list to change.
    if (!pTarget || !current) {
        std::vector<Ref<SceneObject>> hovered = e.hovered;
        for (auto& ref : hovered)
            ExecuteOn<PointerExitHandler>(ref.Get(), "OnPointerExit",
                                          [&](PointerExitHandler& h) { h.OnPointerExit(e); });
        e.hovered.clear();
        if (!pTarget) {
            e.pointerEnter.Reset();
            return;
        }
    }
    if (current == pTarget) return;
    // Shared ancestors get neither event: moving from button A to button B in one panel exits A
    // and enters B, while the panel stays hovered.
    SceneObject* common = CommonRoot(current, pTarget);
    if (current) {
        for (SceneObject* o = current; o && o != common; o = o->Parent()) {
            ExecuteOn<PointerExitHandler>(o, "OnPointerExit", [&](PointerExitHandler& h) { h.OnPointerExit(e); });
            RemoveHovered(e.hovered, o);
        }
    }
    // Set before the enter handlers run, so they already see the new target in the event data.
    e.pointerEnter.Reset(pTarget);
    for (SceneObject* o = pTarget; o && o != common; o = o->Parent()) {
        ExecuteOn<PointerEnterHandler>(o, "OnPointerEnter", [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
        e.hovered.emplace_back(o);
    }
}

void EventSystem::Press(SceneObject* pOver) {
    PointerEventData& e = mData;
    e.eligibleForClick = true;
    e.delta = {0, 0};
    e.dragging = false;
    e.useDragThreshold = true;
    e.used = false;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    mPressed = true;

    SceneObject* pressed = ExecuteHierarchy<PointerDownHandler>(pOver, "OnPointerDown",
                                                                [&](PointerDownHandler& h) { h.OnPointerDown(e); });
    // Lets an object with only a click handler count as pressed, which Release() requires for a
    // click.
    if (!pressed) pressed = FindHandler<PointerClickHandler>(pOver);
    double now = Now();
    // Measured from press to press on the same object. Presses at 1.0, 1.2 and 1.6 seconds give
    // counts 1, 2 and 1, as the last gap of 0.4 is too long.
    if (pressed && pressed == mLastPress.Get() && now - e.clickTime < kDoubleClickSeconds)
        ++e.clickCount;
    else
        e.clickCount = 1;
    e.clickTime = now;
    mLastPress.Reset(pressed);
    e.pointerPress.Reset(pressed);
    e.rawPointerPress.Reset(pOver);
    e.pointerDrag.Reset(FindHandler<DragHandler>(pOver));
    // Sent at the press, after useDragThreshold was set, so a handler can turn the threshold off
    // before the first move.
    if (SceneObject* drag = e.pointerDrag.Get())
        ExecuteOn<InitializePotentialDragHandler>(
            drag, "OnInitializePotentialDrag",
            [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Drag() {
    PointerEventData& e = mData;
    SceneObject* drag = e.pointerDrag.Get();
    if (!drag || !e.IsPointerMoving()) return;
    if (!e.dragging) {
        // Converted to pixels, since positions are in pixels. At a canvas scale of 2 the default
        // 10 units become 20 pixels, and a move of (12, 16) is just enough: 144 + 256 = 400.
        float threshold = mDragThreshold * Screen::CanvasScale();
        Vec2 moved = e.position - e.pressPosition;
        if (e.useDragThreshold && moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
        ExecuteOn<BeginDragHandler>(drag, "OnBeginDrag", [&](BeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
    }
    // A button inside a dragged list loses its press here. On later moves pointerPress is null, so
    // the up is not repeated. When one object handles both, it stays pressed and can still be
    // clicked after the drag.
    if (e.pointerPress.Get() != e.pointerDrag.Get()) {
        ExecuteOn<PointerUpHandler>(e.pointerPress.Get(), "OnPointerUp",
                                    [&](PointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress.Reset();
        e.rawPointerPress.Reset();
    }
    ExecuteOn<DragHandler>(e.pointerDrag.Get(), "OnDrag", [&](DragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(SceneObject* pOver) {
    PointerEventData& e = mData;
    SceneObject* pressed = e.pointerPress.Get();
    ExecuteOn<PointerUpHandler>(pressed, "OnPointerUp", [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    SceneObject* clickHandler = FindHandler<PointerClickHandler>(pOver);
    // The last test fails if the up handler destroyed the pressed object or cleared the press. A
    // release that clicks does not also drop.
    if (pressed && pressed == clickHandler && e.eligibleForClick && e.pointerPress.Get() == pressed) {
        ExecuteOn<PointerClickHandler>(pressed, "OnPointerClick", [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    } else if (e.pointerDrag.Get() && e.dragging) {
        ExecuteHierarchy<DropHandler>(pOver, "OnDrop", [&](DropHandler& h) { h.OnDrop(e); });
    }
    e.eligibleForClick = false;
    e.pointerPress.Reset();
    e.rawPointerPress.Reset();
    // Comes after the drop, with dragging still true and pointerDrag still set, so both handlers
    // can see what was dragged.
    if (SceneObject* drag = e.pointerDrag.Get(); drag && e.dragging)
        ExecuteOn<EndDragHandler>(drag, "OnEndDrag", [&](EndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerDrag.Reset();
    mPressed = false;
    // The mouse keeps hovering: refresh what it is over after the release.
    if (pOver != e.pointerEnter.Get()) {
        HandleEnterExit(nullptr);
        HandleEnterExit(pOver);
    }
}

void EventSystem::SetTextFocus(Component* pReceiver) {
    // The type is checked here, which is why the delivery methods use their cast without a test. A
    // component that is not a receiver clears the focus.
    mTextFocus.Reset(pReceiver && dynamic_cast<TextInputReceiver*>(pReceiver) ? pReceiver : nullptr);
}

void EventSystem::DeliverText(const std::string& pText) {
    // A disabled receiver keeps the focus but misses the text, which is not stored for later.
    if (Component* c = mTextFocus.Get(); c && c->IsActiveAndEnabled())
        GuardedCall("OnTextInput", c, [&] { dynamic_cast<TextInputReceiver*>(c)->OnTextInput(pText); });
}

void EventSystem::DeliverBackspace() {
    if (Component* c = mTextFocus.Get(); c && c->IsActiveAndEnabled())
        GuardedCall("OnTextBackspace", c, [&] { dynamic_cast<TextInputReceiver*>(c)->OnTextBackspace(); });
}

void EventSystem::DeliverEndEdit() {
    if (Component* c = mTextFocus.Get(); c && c->IsActiveAndEnabled())
        GuardedCall("OnEndEdit", c, [&] { dynamic_cast<TextInputReceiver*>(c)->OnEndEdit(); });
}

} // namespace engine
