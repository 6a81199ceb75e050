// Pointer rules: which element gets down, up, click, enter, exit and drags; the raycast and its filters.
#include <gtest/gtest.h>

#include <cmath>

#include <SDL.h>

#include "engine/input/InjectedInput.h"
#include "engine/input/Input.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/CircleCollider.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiSceneFixture.h"

using namespace engine;

namespace {
// Plays presses, moves and releases against small canvases and compares the exact sequence of
// handler calls, or the exact list of raycast hits, with what is expected. Handler components
// write "object:event" through this shared pointer into the log of the running test, so call order
// across different objects can be checked. Injected pointer actions and pushed SDL events only
// queue up; engine.Step() turns them into polled state and handler calls. Raycast checks ask the
// event system directly and need no frame. The pointer must be set before handlers run, and while
// it is null their notes are dropped.
std::vector<std::string>* gLog = nullptr;

void Note(const Component& pSelf, const char* pWhat) {
    if (gLog) gLog->push_back(pSelf.Owner()->Name() + ":" + pWhat);
}

// Implements the five plain pointer events but no drag interface, so a drag that starts on such an
// object has to find its handler further up the hierarchy.
class Recorder : public Component,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public PointerEnterHandler,
                 public PointerExitHandler {
    QB_COMPONENT(Recorder, "Recorder")
public:
    void OnPointerDown(PointerEventData&) override { Note(*this, "down"); }
    void OnPointerUp(PointerEventData&) override { Note(*this, "up"); }
    void OnPointerClick(PointerEventData&) override { Note(*this, "click"); }
    void OnPointerEnter(PointerEventData&) override { Note(*this, "enter"); }
    void OnPointerExit(PointerEventData&) override { Note(*this, "exit"); }
};

// Takes only drag events, so presses, enters and exits on its object leave no trace in the log.
// lastWorld is written on drag and not on begin or end, so it holds the raycast point of the
// latest drag step.
class Dragger : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
    QB_COMPONENT(Dragger, "Dragger")
public:
    void OnBeginDrag(PointerEventData&) override { Note(*this, "begin"); }
    void OnDrag(PointerEventData& e) override {
        Note(*this, "drag");
        lastWorld = e.pointerCurrentRaycast.worldPosition;
    }
    void OnEndDrag(PointerEventData&) override { Note(*this, "end"); }
    Vec3 lastWorld;
};

// A mask whose hit test always fails: touches pass through everything under it.
class PassThroughMask : public Mask {
    QB_COMPONENT(PassThroughMask, "PassThroughMask")
public:
    // Ignores both the point and the camera. The refusal covers the mask's own object as well as
    // its children, as the "hole" and "dim" check shows.
    bool IsRaycastLocationValid(Vec2, const Camera*) override { return false; }
};

// Keeps the order of the hits, so comparing names also compares which element is on top. A hit
// without an object becomes "?" instead of being dereferenced.
std::vector<std::string> Names(const std::vector<RaycastResult>& pResults) {
    std::vector<std::string> names;
    for (auto& r : pResults)
        names.push_back(r.object ? r.object->Name() : "?");
    return names;
}
} // namespace

class PointerTest : public UiSceneTest {
protected:
    void SetUp() override {
        OpenDisplay(540, 960);
        // GoogleTest builds a new fixture for each test, so the log starts empty and holds the
        // notes of one test.
        gLog = &log;
    }
    // The log dies with the fixture; clearing the pointer keeps a handler that runs later from
    // writing into a destroyed vector.
    void TearDown() override { gLog = nullptr; }

    // Box supplies the Image that raycasts hit, and the Recorder makes the object a handler. Tests
    // that need a target without a handler call Box directly.
    SceneObject* Element(const std::string& pName, SceneObject* pParent, Vec2 pPosition, Vec2 pSize) {
        SceneObject* o = Box(pName, pParent, pPosition, pSize);
        o->AddComponent<Recorder>();
        return o;
    }
    // Each of these three helpers queues one action and then runs one frame, so consecutive calls
    // never share a frame. Tests that need several actions in one frame queue them through
    // InjectedInput and step once.
    void Down(Vec2 pCanvas) { InjectedInput::PointerDown(RefOf(pCanvas)), engine.Step(); }
    void Move(Vec2 pCanvas) { InjectedInput::PointerMove(RefOf(pCanvas)), engine.Step(); }
    void Up(Vec2 pCanvas) { InjectedInput::PointerUp(RefOf(pCanvas)), engine.Step(); }
    // Goes through the same canvas-to-reference conversion as the pointer helpers, then on to
    // screen coordinates, so a canvas point means the same place in both. The default mask has
    // every bit set and lets all layers through.
    std::vector<RaycastResult> HitsAt(Vec2 pCanvas, int pMask = ~0) {
        return display->Events().RaycastAll(Screen::ReferenceToScreen(RefOf(pCanvas)), pMask);
    }

    std::vector<std::string> log;
};

using Events = std::vector<std::string>;

TEST_F(PointerTest, DownGoesToTheTopElementAndUpFollowsItOutside) {
    Element("bottom", nullptr, {0, 0}, {200, 200});
    Element("top", nullptr, {0, 0}, {100, 100});
    Down({0, 0});
    // "top" spans -50 to 50 and "bottom" -100 to 100, so this point is outside both. That is why
    // "top" exits without "bottom" being entered, while the up still goes to the element that took
    // the press.
    Move({300, 300});
    Up({300, 300});
    EXPECT_EQ(log, (Events{"top:enter", "top:down", "top:exit", "top:up"}));
}

TEST_F(PointerTest, ClickNeedsTheUpOverTheSameElement) {
    Element("a", nullptr, {-150, 0}, {100, 100});
    Element("b", nullptr, {150, 0}, {100, 100});
    Down({150, 0});
    // The release is 10 units from the press but still over "b", so it counts as a click. The
    // closing exit comes because an injected pointer is gone once it is lifted.
    Up({150, 10});
    EXPECT_EQ(log, (Events{"b:enter", "b:down", "b:up", "b:click", "b:exit"}));

    log.clear();
    Down({150, 0});
    Move({-150, 0});
    Up({-150, 0});
    // Enter and exit follow the pointer while it is pressed; the up goes to the pressed element, with no click.
    EXPECT_EQ(log, (Events{"b:enter", "b:down", "b:exit", "a:enter", "b:up", "a:exit"}));
}

TEST_F(PointerTest, NearestAncestorWithAHandlerTakesTheEvents) {
    SceneObject* parent = Element("parent", nullptr, {0, 0}, {300, 300});
    // The child has an Image but no Recorder: it is what the pointer hits, and the events climb to
    // the parent.
    Box("child", parent, {0, 0}, {100, 100});
    Down({0, 0});
    Up({0, 0});
    EXPECT_EQ(log, (Events{"parent:enter", "parent:down", "parent:up", "parent:click", "parent:exit"}));
}

TEST_F(PointerTest, TargetsThatAreOffInactiveBlockedOrFilteredLetThePointerThrough) {
    Element("bottom", nullptr, {0, 0}, {400, 400});
    SceneObject* top = Element("top", nullptr, {0, 0}, {100, 100});
    auto* image = top->GetComponent<Image>();

    // Each switch is turned back on before the next one is tried, so every check has exactly one
    // reason for "top" to be missing. The final check with both names proves that all of them were
    // restored.
    image->SetRaycastTarget(false);
    EXPECT_EQ(Names(HitsAt({0, 0})), (Events{"bottom"}));
    image->SetRaycastTarget(true);
    image->SetEnabled(false);
    EXPECT_EQ(Names(HitsAt({0, 0})), (Events{"bottom"}));
    image->SetEnabled(true);
    top->SetActive(false);
    EXPECT_EQ(Names(HitsAt({0, 0})), (Events{"bottom"}));
    top->SetActive(true);
    EXPECT_EQ(Names(HitsAt({0, 0})), (Events{"top", "bottom"}));

    // An alpha group that does not block raycasts hides its subtree from the pointer, at any alpha.
    SceneObject* group = SceneObject::Create("group", canvasObject);
    // Filling the canvas keeps the group's centre on the canvas centre, so "grouped" lies over
    // "top" at the tested point.
    RectTransform::Of(group)->StretchToParent();
    auto* alphaGroup = group->AddComponent<AlphaGroup>();
    Element("grouped", group, {0, 0}, {50, 50});
    alphaGroup->SetAlpha(0);
    EXPECT_EQ(Names(HitsAt({0, 0})), (Events{"grouped", "top", "bottom"}));
    // Stays off for the rest of the test, which is why "grouped" is absent from the later lists.
    alphaGroup->SetBlocksRaycasts(false);
    EXPECT_EQ(Names(HitsAt({0, 0})), (Events{"top", "bottom"}));

    // A mask limits hits to its rectangle; a mask whose test always fails passes everything through.
    SceneObject* mask = Element("mask", nullptr, {0, 0}, {100, 100});
    mask->AddComponent<Mask>();
    Element("masked", mask, {100, 0}, {300, 50});
    // "masked" spans x -50 to 250 and the mask -50 to 50. At 150 the point is inside "masked" but
    // outside the mask, so only "bottom", which reaches 200, is left; at 40 all four rectangles
    // contain it.
    EXPECT_EQ(Names(HitsAt({150, 0})), (Events{"bottom"}));
    EXPECT_EQ(Names(HitsAt({40, 0})), (Events{"masked", "mask", "top", "bottom"}));
    SceneObject* hole = Element("hole", nullptr, {0, 0}, {100, 100});
    hole->AddComponent<PassThroughMask>();
    Element("dim", hole, {0, 0}, {1000, 1000});
    // "dim" covers the point and was added last, so it would lead the list if the failing test of
    // its parent mask did not remove it.
    EXPECT_EQ(Names(HitsAt({40, 0})), (Events{"masked", "mask", "top", "bottom"}));
}

TEST_F(PointerTest, CircleColliderReplacesTheRectangle) {
    SceneObject* point = Element("point", nullptr, {0, 0}, {200, 200});
    point->AddComponent<CircleCollider>()->SetRadius(100);
    // (60, 60) is about 85 units from the centre, within the radius of 100. (90, 90) is about 127
    // away, though the 200 x 200 rectangle still contains it.
    EXPECT_EQ(Names(HitsAt({60, 60})), (Events{"point"}));
    // Inside the rectangle's corner but outside the circle.
    EXPECT_TRUE(HitsAt({90, 90}).empty());
    // A collider alone makes an object a target.
    point->GetComponent<Image>()->SetRaycastTarget(false);
    // The Image no longer takes raycasts, so this hit, 99 units from the centre, can only come
    // from the collider.
    EXPECT_EQ(Names(HitsAt({0, -99})), (Events{"point"}));
}

TEST_F(PointerTest, AllResultsAreTopmostFirstAndFilteredByLayer) {
    Element("area", nullptr, {0, 0}, {600, 600});
    SceneObject* hit = Element("hitPoint", nullptr, {0, 0}, {40, 40});
    hit->SetLayer(Layers::CorrectPoint);
    // The object now has both an Image and a collider under the pointer, yet the lists below name
    // it once: hits are per object.
    hit->AddComponent<CircleCollider>()->SetRadius(20);
    SceneObject* overlayObject = SceneObject::Create("overlay");
    overlayObject->AddComponent<Canvas>()->SetMode(Canvas::RenderMode::ScreenSpaceOverlay);
    Element("cursor", overlayObject, {0, 0}, {30, 30});
    // A collider in the world, outside every canvas.
    SceneObject* worldObject = SceneObject::Create("worldCollider");
    // This radius is in world units, unlike the canvas colliders. One world unit matches 1920 /
    // 23, about 83.5, canvas units here.
    worldObject->AddComponent<CircleCollider>()->SetRadius(1);

    // The overlay canvas comes before the camera canvas, within a canvas the later sibling comes
    // first, and the world collider comes last.
    EXPECT_EQ(Names(HitsAt({0, 0})), (Events{"cursor", "hitPoint", "area", "worldCollider"}));
    EXPECT_EQ(Names(HitsAt({0, 0}, Layers::Mask(Layers::CorrectPoint))), (Events{"hitPoint"}));
    EXPECT_EQ(Names(HitsAt({0, 0}, ~Layers::Mask(Layers::CorrectPoint))), (Events{"cursor", "area", "worldCollider"}));

    // Hits on a camera canvas carry the point under the pointer in world space.
    auto hits = HitsAt({1920.0f / 23.0f, 0});
    // The point, about 83.5 units right of the centre, is clear of "cursor" and "hitPoint", which
    // leaves "area" as the first hit. An empty list must stop the test before hits[0] is read.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].object->Name(), "area");
    EXPECT_NEAR(hits[0].worldPosition.x, 1.0f, 1e-3f);
    EXPECT_NEAR(hits[0].worldPosition.y, 0.0f, 1e-3f);

    // The pointer over UI: the first hit is on the UI layer.
    overlayObject->SetActive(false);
    // With the overlay off, "hitPoint" is the first hit at the centre. Its layer is CorrectPoint,
    // so the pointer does not count as over UI even though "area" lies beneath it.
    Down({0, 0});
    EXPECT_FALSE(display->Events().IsPointerOverUi());
    Up({0, 0});
    Down({200, 0});
    EXPECT_TRUE(display->Events().IsPointerOverUi());
    Up({200, 0});
    // The event mask keeps layers away from pointer events.
    display->Events().SetEventMask(~Layers::Mask(Layers::CorrectPoint));
    log.clear();
    // "hitPoint" is still on top here, but the mask removes it before a target is chosen, so
    // "area" receives the whole sequence.
    Down({0, 0});
    Up({0, 0});
    EXPECT_EQ(log, (Events{"area:enter", "area:down", "area:up", "area:click", "area:exit"}));
}

TEST_F(PointerTest, DragStartsPastTheThresholdAndContinuesOutside) {
    SceneObject* area = Box("area", nullptr, {0, 0}, {300, 300});
    auto* dragger = area->AddComponent<Dragger>();
    Down({0, 0});
    // Five units stay under the drag threshold and twenty exceed it. The move that crosses it
    // produces both the begin and the first drag.
    Move({5, 0});
    EXPECT_TRUE(log.empty());
    Move({20, 0});
    Move({500, 0});
    Up({500, 0});
    EXPECT_EQ(log, (Events{"area:begin", "area:drag", "area:drag", "area:end"}));
    // Outside every element the raycast has no world point.
    EXPECT_EQ(dragger->lastWorld, Vec3{});

    // A press inside a dragged area (a button in a scroll list) gets its up when the drag begins, and no click.
    log.clear();
    Element("button", area, {0, 0}, {100, 100});
    Down({0, 0});
    // Still inside the button, which reaches x 50, so the click is lost because of the drag and
    // not because the pointer left. The Recorder handles no drags, so the drag goes to the parent
    // area.
    Move({30, 0});
    Up({30, 0});
    EXPECT_EQ(log, (Events{"button:enter", "button:down", "area:begin", "button:up", "area:drag", "area:end",
                           "button:exit"}));
}

TEST_F(PointerTest, PolledStateLastsForTheFrame) {
    InjectedInput::PointerDown(RefOf({10, 20}));
    engine.Step();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 1);
    // The canvas has two units per screen pixel: 10 and 20 units from the centre become 5 and 10
    // pixels from (270, 480).
    EXPECT_NEAR(Input::PointerPosition().x, 270 + 5, 1e-3f);
    EXPECT_NEAR(Input::PointerPosition().y, 480 + 10, 1e-3f);
    engine.Step();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    // Down and up in one frame.
    InjectedInput::PointerUp(RefOf({10, 20}));
    // The up just before ends the press held since the first step, so this is a second press that
    // starts and ends in the same frame. Both edges are reported, while the held state reflects
    // the last action.
    InjectedInput::PointerDown(RefOf({10, 20}));
    InjectedInput::PointerUp(RefOf({10, 20}));
    engine.Step();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_FALSE(Input::GetPointer());
}

TEST_F(PointerTest, MouseKeepsHoveringAfterTheRelease) {
    Element("a", nullptr, {0, 0}, {100, 100});
    // Fills the union member that belongs to the event type: motion events carry their position in
    // e.motion, button events in e.button. The events wait in SDL's queue until the next step.
    auto push = [](Uint32 pType, int x, int y) {
        SDL_Event e{};
        e.type = pType;
        if (pType == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    push(SDL_MOUSEMOTION, 270, 480);
    engine.Step();
    push(SDL_MOUSEBUTTONDOWN, 270, 480);
    push(SDL_MOUSEBUTTONUP, 271, 480);
    engine.Step();
    // No "a:exit" follows the click, unlike with an injected touch: the mouse is still there after
    // its button is released.
    EXPECT_EQ(log, (Events{"a:enter", "a:down", "a:up", "a:click"}));
    EXPECT_EQ(display->Events().Pointer().pointerId, -1);
    // An element that appears under a still mouse is entered at the next frame.
    Element("cover", nullptr, {0, 0}, {50, 50});
    engine.Step();
    // Only the last entry is compared, so the check does not depend on what was logged before it.
    EXPECT_EQ(log.back(), "cover:enter");
}

TEST_F(PointerTest, EveryPointerStepOfTheFrameIsKeptInOrder) {
    using Kind = PointerAction::Kind;
    struct Step {
        Kind kind;
        float x;
        bool pressed;
        // EXPECT_EQ on the vectors needs this member-by-member comparison.
        bool operator==(const Step&) const = default;
    };
    // Positions are rounded to hundredths so that the exact float comparison in Step is not upset
    // by conversion error.
    auto steps = [] {
        std::vector<Step> out;
        for (const PointerSample& s : Input::FrameSamples())
            out.push_back({s.kind, std::round(s.position.x * 100) / 100, s.pressed});
        return out;
    };
    // The mouse through SDL: a hover, then a press, two drags and the release in one frame; the wheel is left out.
    auto push = [](Uint32 pType, int x) {
        SDL_Event e{};
        e.type = pType;
        if (pType == SDL_MOUSEMOTION)
            e.motion.x = x, e.motion.y = 480;
        else if (pType == SDL_MOUSEWHEEL)
            e.wheel.y = 1;
        else
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = 480;
        SDL_PushEvent(&e);
    };
    push(SDL_MOUSEMOTION, 100);
    push(SDL_MOUSEBUTTONDOWN, 100);
    push(SDL_MOUSEMOTION, 120);
    push(SDL_MOUSEWHEEL, 0);
    push(SDL_MOUSEMOTION, 140);
    push(SDL_MOUSEBUTTONUP, 140);
    engine.Step();
    // Mouse positions are reported half a pixel in, so 100 becomes 100.5. The up still counts as
    // pressed, and each sample carries the position of its own moment rather than the last one of
    // the frame.
    EXPECT_EQ(steps(), (std::vector<Step>{{Kind::Move, 100.5f, false},
                                          {Kind::Down, 100.5f, true},
                                          {Kind::Move, 120.5f, true},
                                          {Kind::Move, 140.5f, true},
                                          {Kind::Up, 140.5f, true}}));
    engine.Step();
    // Samples belong to one frame; a step without input must not repeat the old ones.
    EXPECT_TRUE(steps().empty());
    // Injected touches: moves and the lift of one frame, after a press in the frame before.
    InjectedInput::PointerDown(RefOf({0, 0}));
    engine.Step();
    ASSERT_EQ(steps().size(), 1u);
    InjectedInput::PointerMove(RefOf({10, 0}));
    InjectedInput::PointerMove(RefOf({20, 0}));
    InjectedInput::PointerUp(RefOf({20, 0}));
    engine.Step();
    // Ten canvas units are five pixels, so the moves land at 270 + 5 and 270 + 10. Injected
    // positions get no half-pixel shift.
    EXPECT_EQ(steps(), (std::vector<Step>{{Kind::Move, 275, true}, {Kind::Move, 280, true}, {Kind::Up, 280, true}}));
}

TEST_F(PointerTest, ButtonClicksWhenInteractableAndTintsWhilePressed) {
    SceneObject* object = Box("button", nullptr, {0, 0}, {200, 100});
    auto* button = object->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    auto* image = object->GetComponent<Image>();

    Down({0, 0});
    // One step after the press the tint is already the full pressed colour.
    EXPECT_EQ(image->Tint(), button->GetColors().pressed);
    Up({0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->Tint(), button->GetColors().normal);

    button->SetInteractable(false);
    // The press still happens, but neither the listener nor the pressed tint may react.
    Down({0, 0}), Up({0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->Tint(), button->GetColors().disabled);

    button->SetInteractable(true);
    // The group sits on the canvas, an ancestor of the button, so its setting has to reach down to
    // a button that is itself interactable. Turning it on again and getting the second click shows
    // that the group alone was the cause.
    auto* group = canvasObject->AddComponent<AlphaGroup>();
    group->SetInteractable(false);
    Down({0, 0}), Up({0, 0});
    EXPECT_EQ(clicks, 1);
    group->SetInteractable(true);
    Down({0, 0}), Up({0, 0});
    EXPECT_EQ(clicks, 2);

    // A clone of the button does not call the original's listeners.
    SceneObject* copy = SceneObject::Instantiate(*object, canvasObject);
    // At y 300 the copy is clear of the original, which ends at y 50, so the next click can only
    // land on the copy.
    RectTransform::Of(copy)->SetAnchoredPosition({0, 300});
    Down({0, 300}), Up({0, 300});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(copy->GetComponent<Button>()->OnClick().ListenerCount(), 0u);
}
