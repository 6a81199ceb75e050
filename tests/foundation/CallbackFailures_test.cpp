// A callback that throws, at every dispatch point: an error names the object and the callback, the frame goes on,
// later components still update and the object lives on.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/InjectedInput.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSceneFixture.h"
#include "foundation/TimerManager.h"

using namespace engine;

namespace {

// Takes no arguments, so it can be passed directly as a button listener, timer, tween callback or
// end-of-frame action. Its message is the "boom" that ends each expected line.
[[noreturn]] void Boom() { throw std::runtime_error("boom"); }

// Throws from the callback named in sThrowIn; counts its per-frame steps.
class Thrower : public Component,
                public PointerDownHandler,
                public PointerClickHandler,
                public BeginDragHandler,
                public DragHandler {
    QB_COMPONENT(Thrower, "Thrower")
public:
    // Static because Awake and OnEnable may run inside AddComponent, before a test could set a
    // field on the new instance.
    inline static std::string sThrowIn;
    int updates = 0;

    void OnPointerDown(PointerEventData&) override { Fail("OnPointerDown"); }
    void OnPointerClick(PointerEventData&) override { Fail("OnPointerClick"); }
    // Must not throw, so that the drag gets past its beginning and reaches OnDrag.
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override { Fail("OnDrag"); }

protected:
    void Awake() override { Fail("Awake"); }
    void OnEnable() override { Fail("OnEnable"); }
    void Start() override { Fail("Start"); }
    void Update() override {
        // Counts before it may throw, so the frame in which Update fails is included.
        ++updates;
        Fail("Update");
    }
    void LateUpdate() override { Fail("LateUpdate"); }
    void OnDisable() override { Fail("OnDisable"); }
    void OnDestroy() override { Fail("OnDestroy"); }
    void OnApplicationFocus(bool) override { Fail("OnApplicationFocus"); }

private:
    void Fail(const char* pCallback) const {
        // Compares the text, not the pointers, so the name in the case table must match the
        // callback's name exactly.
        if (sThrowIn == pCallback) Boom();
    }
};

// Placed after the thrower in the tree: counts the frames it is stepped in.
class Counter : public Component {
    QB_COMPONENT(Counter, "Counter")
public:
    // Set when the component is built, which gives the base for the expected count: frames since
    // then equal the steps it should have had.
    long createdFrame = Time::FrameCount();
    long updates = 0;
    long lateUpdates = 0;

protected:
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

// Declared ahead because FailureCase holds functions that take the fixture, while the fixture
// derives from WithParamInterface<FailureCase> and needs that struct complete.
class CallbackFailureTest;

struct FailureCase {
    // Also becomes the last part of the test's name, so it has to be unique in the table and made
    // of letters, digits or underscores.
    const char* name;
    // The callback of Thrower that throws ("" for none).
    const char* throwIn;
    // Runs after the scene is built: what makes the callback run (engine frames may be stepped).
    std::function<void(CallbackFailureTest&)> act;
    // The error line expected in the log.
    std::string expected;
    // The thrower is still stepped afterwards (false when the case deactivates or destroys it).
    bool throwerLivesOn = true;
    // Something the failure must not have stopped (the next listener, the next timer).
    std::function<bool(CallbackFailureTest&)> stillRan = {};
};

class CallbackFailureTest : public UiSceneTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override {
        OpenDisplay(540, 960);
        // Has to come before the thrower is added, otherwise the Awake and OnEnable cases would
        // build the scene without a failure.
        Thrower::sThrowIn = GetParam().throwIn;
        thing = Box("Thing", nullptr, {0, 0}, {300, 300});
        thrower = thing->AddComponent<Thrower>();
        // Created after "Thing", so it is updated after the thrower. It covers y from 375 to 425,
        // clear of the 300-unit box that ends at 150, and so stays out of the pointer's way.
        counter = Box("Later", nullptr, {0, 400}, {50, 50})->AddComponent<Counter>();
    }
    // The name is static and would outlast the test. Clearing it also keeps callbacks that run
    // while the engine is taken down from throwing.
    void TearDown() override { Thrower::sThrowIn.clear(); }

public:
    void Click() {
        // Press and release are stepped in separate frames, so that each is handled by a frame of
        // its own.
        InjectedInput::PointerDown(RefOf({0, 0}));
        engine.Step();
        InjectedInput::PointerUp(RefOf({0, 0}));
        engine.Step();
    }
    void DragAcross() {
        InjectedInput::PointerDown(RefOf({0, 0}));
        engine.Step();
        // The move ends 100 units from the centre, still inside the box, which reaches to 150.
        InjectedInput::PointerMove(RefOf({100, 0}));
        engine.Step();
        InjectedInput::PointerUp(RefOf({100, 0}));
        engine.Step();
    }

    // Made before SetUp: Awake and OnEnable run while the scene is built.
    LogCapture log;
    // These pointers are plain and do not notice destruction, so cases that destroy the object set
    // throwerLivesOn to false.
    SceneObject* thing = nullptr;
    Thrower* thrower = nullptr;
    Counter* counter = nullptr;
    bool flag = false;
    float value = 0;
};

// Errors name the hierarchy path, followed by the component type in angle brackets. Defined above
// the table because kCases uses it while it is being initialised.
const std::string kThrower = "Canvas/Thing <Thrower>";

// One frame is enough for the lifecycle cases. Awake and OnEnable may already have failed in
// SetUp, where the log was listening.
void StepOnce(CallbackFailureTest&) { Engine::Get().Step(); }

const FailureCase kCases[] = {
    {"Awake", "Awake", StepOnce, "Exception in Awake of " + kThrower + ": boom"},
    {"OnEnable", "OnEnable", StepOnce, "Exception in OnEnable of " + kThrower + ": boom"},
    {"Start", "Start", StepOnce, "Exception in Start of " + kThrower + ": boom"},
    {"Update", "Update", StepOnce, "Exception in Update of " + kThrower + ": boom"},
    {"LateUpdate", "LateUpdate", StepOnce, "Exception in LateUpdate of " + kThrower + ": boom"},
    {"OnApplicationFocus", "OnApplicationFocus", [](CallbackFailureTest&) { Engine::Get().SetApplicationFocus(false); },
     "Exception in OnApplicationFocus of " + kThrower + ": boom"},
    {"OnDisable", "OnDisable", [](CallbackFailureTest& t) { t.thing->SetActive(false); },
     "Exception in OnDisable of " + kThrower + ": boom", false},
    {"OnDestroy", "OnDestroy",
     [](CallbackFailureTest& t) {
         // The step lets the destruction finish and OnDestroy run. After that neither t.thing nor
         // t.thrower may be touched.
         SceneObject::Destroy(t.thing);
         Engine::Get().Step();
     },
     // A destroyed tree is detached from its parent before its destruction callbacks run.
     "Exception in OnDestroy of Thing <Thrower>: boom", false},
    {"PointerDown", "OnPointerDown", [](CallbackFailureTest& t) { t.Click(); },
     "Exception in OnPointerDown of " + kThrower + ": boom"},
    {"PointerClick", "OnPointerClick", [](CallbackFailureTest& t) { t.Click(); },
     "Exception in OnPointerClick of " + kThrower + ": boom"},
    {"Drag", "OnDrag", [](CallbackFailureTest& t) { t.DragAcross(); }, "Exception in OnDrag of " + kThrower + ": boom"},
    {"ButtonListener", "",
     [](CallbackFailureTest& t) {
         auto* button = t.thing->AddComponent<Button>();
         // The throwing listener is added first, so the flag is set only if the click goes on to
         // the next listener. The error names the Button, not the Thrower.
         button->OnClick().AddListener(Boom);
         button->OnClick().AddListener([&t] { t.flag = true; });
         t.Click();
     },
     "Exception in OnClick of Canvas/Thing <Button>: boom", true, [](CallbackFailureTest& t) { return t.flag; }},
    {"Timer", "",
     [](CallbackFailureTest& t) {
         // The owner passed last supplies the name in the error. Both timers are due after 0.05 s,
         // which is three frames of 1/60 s, so five frames cover them.
         TimerManager::Instance()->Schedule(Boom, 0.05f, 1, false, t.thrower);
         TimerManager::Instance()->Schedule([&t] { t.flag = true; }, 0.05f);
         Engine::Get().RunFrames(5);
     },
     "Exception in timer callback of " + kThrower + ": boom", true, [](CallbackFailureTest& t) { return t.flag; }},
    {"TimerWithoutOwner", "", [](CallbackFailureTest&) { TimerManager::Instance()->Schedule(Boom, 0); },
     "Exception in timer callback of TimerManager: boom"},
    {"TweenOnComplete", "",
     [](CallbackFailureTest& t) {
         // OnKill comes after the failing OnComplete, so the flag shows that the tween was still
         // wound up properly, and the value shows that it reached its end.
         Tween::To<float>([&t] { return t.value; }, [&t](float v) { t.value = v; }, 1, 0.05f, t.thing)
             ->OnComplete(Boom)
             ->OnKill([&t] { t.flag = true; });
         Engine::Get().RunFrames(6);
     },
     "Exception in OnComplete of Canvas/Thing: boom", true,
     [](CallbackFailureTest& t) { return t.flag && t.value == 1; }},
    {"TweenOnUpdate", "",
     [](CallbackFailureTest& t) {
         // The callback may fail on several steps, which the test allows as long as the logged
         // line is the same. The value must still arrive at 1.
         Tween::To<float>([&t] { return t.value; }, [&t](float v) { t.value = v; }, 1, 0.05f, t.thrower)
             ->OnUpdate(Boom);
         Engine::Get().RunFrames(6);
     },
     "Exception in OnUpdate of " + kThrower + ": boom", true, [](CallbackFailureTest& t) { return t.value == 1; }},
    {"TweenSetter", "",
     [](CallbackFailureTest& t) {
         // Here the step itself fails, so the value cannot be checked. What matters is that no
         // tween is left running on the object.
         Tween::To<float>([&t] { return t.value; }, [](float) { Boom(); }, 1, 0.05f, t.thing);
         Engine::Get().RunFrames(6);
     },
     "Exception in tween step of Canvas/Thing: boom", true,
     [](CallbackFailureTest& t) { return !Tween::IsTweening(t.thing); }},
    {"SequenceCallback", "",
     [](CallbackFailureTest& t) {
         // The sequence belongs to no object, so the error names "Tween". The second callback
         // proves that the sequence goes on past the failing one.
         Tween::NewSequence()->AppendInterval(0.02f)->AppendCallback(Boom)->AppendCallback([&t] { t.flag = true; });
         Engine::Get().RunFrames(5);
     },
     "Exception in sequence callback of Tween: boom", true, [](CallbackFailureTest& t) { return t.flag; }},
    {"EndOfFrameAction", "",
     [](CallbackFailureTest& t) {
         // Both actions are queued for the same frame, and the second must run although the first
         // throws.
         Engine::Get().CallAtEndOfFrame(Boom);
         Engine::Get().CallAtEndOfFrame([&t] { t.flag = true; });
         Engine::Get().Step();
     },
     "Exception in end-of-frame action of Engine: boom", true, [](CallbackFailureTest& t) { return t.flag; }},
};

} // namespace

TEST_P(CallbackFailureTest, TheErrorNamesObjectAndCallbackAndTheGameGoesOn) {
    const FailureCase& c = GetParam();
    c.act(*this);
    // Read only when the thrower survives, because the pointer is not valid after the OnDestroy
    // case.
    const int throwerUpdates = c.throwerLivesOn ? thrower->updates : 0;
    engine.RunFrames(3);

    // The loop below also rejects any different error line, so a failure that sets off a second
    // kind of error is caught. Repeats of the expected line pass.
    EXPECT_TRUE(log.ContainsError(c.expected)) << "expected: " << c.expected;
    for (auto& [level, line] : log.Lines())
        if (level == LogLevel::Error) { EXPECT_EQ(line, c.expected) << "no other error"; }
    // Every frame stepped every later component, the throwing frame included.
    EXPECT_EQ(counter->updates, Time::FrameCount() - counter->createdFrame);
    // A frame cut short after Update would show here. In the click cases, for example, two steps
    // from Click and three more give a count of five.
    EXPECT_EQ(counter->lateUpdates, Time::FrameCount() - counter->createdFrame);
    if (c.throwerLivesOn) {
        ASSERT_TRUE(thing->IsAlive());
        // Exactly one update for each of the three extra frames: the component was neither
        // switched off nor stepped twice after failing.
        EXPECT_EQ(thrower->updates, throwerUpdates + 3) << "the failing component is still stepped";
    }
    // Cases without a follow-up check leave this function empty, and calling an empty
    // std::function would throw.
    if (c.stillRan) { EXPECT_TRUE(c.stillRan(*this)); }
}

// Names each test after its case, so a failure report shows the dispatch point instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Dispatch, CallbackFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& pInfo) { return pInfo.param.name; });
