// Object model: lifecycle order, deferred destruction, cloning with re-pointed references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Records the lifecycle callbacks of components as "tag:callback" strings and compares them with
// the expected order. Recorder writes to the list this pointer names, and the fixture points it at
// its own list for the length of a test. A null pointer turns recording off. Tests create objects,
// step the engine or change their state, then read the list, often clearing it first to drop the
// entries from setup.
std::vector<std::string>* gEvents = nullptr;

class Recorder : public Component {
    QB_COMPONENT(Recorder, "Recorder")
public:
    std::string tag;
    Ref<SceneObject> target;
    Ref<Recorder> peer;
    // Cloning relies on these visits: the clone test expects the tag to be copied and both
    // references to follow the copied tree.
    void Reflect(FieldVisitor& v) override {
        v.Field("tag", tag);
        VisitRef(v, "target", target);
        VisitRef(v, "peer", peer);
    }

protected:
    void Log(const char* what) {
        if (gEvents) gEvents->push_back(tag + ":" + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationFocus(bool f) override { Log(f ? "Focus" : "NoFocus"); }
};

class SceneObjectTest : public EngineTest {
protected:
    SceneObjectTest() { gEvents = &events; }
    // This body runs before the list and the engine fixture are destroyed, so a callback fired
    // during their teardown finds null instead of a dead list.
    ~SceneObjectTest() override { gEvents = nullptr; }
    // The tag is set only after AddComponent returns, so on an active object Awake and OnEnable
    // are logged with an empty tag, as ":Awake".
    Recorder* Make(const std::string& name, SceneObject* parent = nullptr) {
        auto* object = SceneObject::Create(name, parent);
        auto* r = object->AddComponent<Recorder>();
        r->tag = name;
        return r;
    }
    std::vector<std::string> events;
};
} // namespace

TEST_F(SceneObjectTest, LifecycleRunsInEngineOrder) {
    // Awake and OnEnable fire inside AddComponent (before the tag is set), Start before the first Update.
    auto* object = SceneObject::Create("a");
    // Recording is off while the component is added, which keeps the untagged Awake and OnEnable
    // entries out of the expected list.
    gEvents = nullptr;
    auto* r = object->AddComponent<Recorder>();
    gEvents = &events;
    r->tag = "a";
    engine.Step();
    engine.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(SceneObjectTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* parent = SceneObject::Create("p");
    parent->SetActive(false);
    auto* child = SceneObject::Create("c", parent);
    auto* r = child->AddComponent<Recorder>();
    r->tag = "c";
    engine.Step();
    EXPECT_TRUE(events.empty());
    // Activating the parent wakes the child at once, without a step. Here the tag is already set,
    // so the entries carry it.
    parent->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(events.back(), "c:OnDisable");
    // By default the search passes over inactive objects; the true argument includes them.
    EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(parent->GetComponentInChildren<Recorder>(true), r);
}

TEST_F(SceneObjectTest, DestroyIsDeferredToEndOfFrame) {
    auto* r = Make("a");
    Ref<Recorder> ref(r);
    engine.Step();
    // Drops the entries from creation and the first frame, so that only those caused by the
    // destroy remain.
    events.clear();
    SceneObject::Destroy(r->Owner());
    EXPECT_FALSE(ref);           // dead to references at once
    EXPECT_TRUE(events.empty()); // callbacks wait for the end of the frame
    engine.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(engine.GetWorld().RootCount(), 0u);
}

TEST_F(SceneObjectTest, CloneRepointsReferencesInsideTheTree) {
    auto* root = Make("root");
    auto* child = Make("child", root->Owner());
    auto* outside = SceneObject::Create("outside");
    // Two references point inside the tree and must move to the copies; the child's points outside
    // it and must stay as it is.
    root->target = child->Owner();
    root->peer = child;
    child->target = outside;
    child->Owner()->transform().localPosition = {3, 4, 0};

    SceneObject* copy = SceneObject::Instantiate(*root->Owner());
    auto* copyRoot = copy->GetComponent<Recorder>();
    auto* copyChild = copy->Find("child")->GetComponent<Recorder>();
    ASSERT_NE(copyChild, nullptr);
    EXPECT_NE(copyChild, child);
    EXPECT_EQ(copyRoot->target.Get(), copyChild->Owner());
    EXPECT_EQ(copyRoot->peer.Get(), copyChild);
    EXPECT_EQ(copyChild->target.Get(), outside); // outside the tree: unchanged
    EXPECT_EQ(copyChild->Owner()->transform().localPosition, (Vec3{3, 4, 0}));
    EXPECT_EQ(copyRoot->tag, "root");
}

TEST_F(SceneObjectTest, SceneLoadDestroysOldSceneBeforeBuildingNew) {
    std::vector<std::string> order;
    engine.Scenes().Register("One", [&] {
        Make("one");
        order.push_back("build one");
    });
    engine.Scenes().Register("Two", [&] {
        order.push_back("build two");
        // The lookup happens inside the builder, so it proves that the old scene was gone before
        // the new one began to build, not merely by the end of the frame.
        order.push_back(engine.GetWorld().FindRoot("one") ? "one still there" : "one gone");
    });
    auto* keeper = Make("keeper");
    DontDestroyOnLoad(keeper->Owner());
    engine.Scenes().LoadSceneNow("One");
    engine.Scenes().LoadScene("Two");
    EXPECT_EQ(engine.Scenes().ActiveScene(), "One"); // deferred
    engine.Step();
    EXPECT_EQ(engine.Scenes().ActiveScene(), "Two");
    EXPECT_EQ(order, (std::vector<std::string>{"build one", "build two", "one gone"}));
    EXPECT_NE(engine.GetWorld().FindRoot("keeper"), nullptr);
}

TEST_F(SceneObjectTest, FocusReachesActiveComponentsOnly) {
    Make("on");
    auto* off = Make("off");
    // Disabling logs an OnDisable entry, hence the clear that follows.
    off->SetEnabled(false);
    events.clear();
    engine.SetApplicationFocus(false);
    EXPECT_EQ(events, (std::vector<std::string>{"on:NoFocus"}));
}

TEST_F(SceneObjectTest, WorldTransformComposesParents) {
    auto* parent = SceneObject::Create("p");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localEulerAngles = {0, 0, 90};
    parent->transform().localScale = {2, 2, 1};
    auto* child = SceneObject::Create("c", parent);
    child->transform().localPosition = {1, 0, 0};
    // The child's (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees about z to (0, 2, 0), then
    // moved by the parent to (10, 2, 0).
    Vec3 world = child->WorldPosition();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.y, 2, 1e-4);
    // The same steps backwards: less the parent's position (0, 4, 0), turned back (4, 0, 0),
    // divided by the scale (2, 0, 0).
    child->SetWorldPosition({10, 4, 0});
    EXPECT_NEAR(child->transform().localPosition.x, 2, 1e-4);
    EXPECT_NEAR(child->transform().localPosition.y, 0, 1e-4);
}
