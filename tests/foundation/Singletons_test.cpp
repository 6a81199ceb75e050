// Singleton bases: object names, one Initialize before Instance returns, lifetimes across scene loads,
// duplicates in scenes, found-or-created instances.
#include <gtest/gtest.h>

#include "foundation/D_MonoSingleton.h"
#include "foundation/MMOSingleton.h"
#include "foundation/NormalSingleton.h"
#include "foundation/ORVSingleton.h"
#include "foundation/O_MonoSingleton.h"
#include "foundation/S_MonoSingleton.h"
#include "support/EngineFixture.h"

using engine::SceneObject;

namespace {

// Exercises six singleton bases through small probe types, most of which count their set-up or
// tear-down calls in static members. Those statics outlive the engine of a single test, so the
// SingletonTest constructor zeroes the counters and registers three scenes before each body runs.
// Tests then load scenes, at once with LoadSceneNow or on the next Step with LoadScene, and
// compare Instance pointers, counters and the number of live root objects. Destruction is deferred
// as well, so checks on destroyed objects come after a Step.
class GameManagerProbe : public D_MonoSingleton<GameManagerProbe> {
    QB_COMPONENT(GameManagerProbe, "GameManager")
public:
    inline static int sInitialized = 0;
    inline static int sDisposed = 0;
    inline static bool sRegisteredDuringInit = false;
    // Counts calls on this one object, while sInitialized counts over all instances. Together they
    // tell one object initialised twice from two objects initialised once each.
    int initializedHere = 0;

protected:
    void Initialize() override {
        ++sInitialized;
        ++initializedHere;
        // Sampled from inside the call: the on-demand test expects false, so the base registers
        // the instance after Initialize, and code run from here cannot rely on being registered
        // yet.
        sRegisteredDuringInit = HasInstance();
    }
    void Dispose() override { ++sDisposed; }
};

} // namespace

namespace MMO {
namespace {
// The text given to QB_COMPONENT, not the C++ class name, becomes the second half of the object's
// name, with its "MMO." part kept.
class RequestManagerProbe : public MMOSingleton<RequestManagerProbe> {
    QB_COMPONENT(RequestManagerProbe, "MMO.MMOAPIRequestManager")
public:
    inline static int sInitialized = 0;

protected:
    void Initialize() override { ++sInitialized; }
};
} // namespace
} // namespace MMO

namespace {

class UIManagerProbe : public S_MonoSingleton<UIManagerProbe> {
    QB_COMPONENT(UIManagerProbe, "UIManager")
public:
    inline static int sInitialized = 0;
    int serial = 0; // freed instances' addresses get reused: tell instances apart by this

protected:
    // Numbers start at 1, so a serial of 0 marks an instance that never initialised, as happens to
    // a duplicate.
    void Initialize() override { serial = ++sInitialized; }
};

// Scenes place this one themselves and do nothing to keep it; staying alive across loads is the
// work of the base.
class KeptProbe : public O_MonoSingleton<KeptProbe> {
    QB_COMPONENT(KeptProbe, "KeptProbe")
public:
    inline static int sInitialized = 0;

protected:
    void Initialize() override { ++sInitialized; }
};

class SDKProbe : public ORVSingleton<SDKProbe> {
    QB_COMPONENT(SDKProbe, "ORVSDKManager")
public:
    inline static int sCreated = 0;
    int serial = 0;

protected:
    // This base reports through OnInstanceCreate instead of Initialize. The hook runs for a
    // component placed by hand as well as for one that Instance has to create.
    void OnInstanceCreate() override { serial = ++sCreated; }
};

// Not a component: it has no owner object or scene, so its lifetime ends through ResetInstance and
// not through a load.
struct PlainProbe : NormalSingleton<PlainProbe> {
    int value = 0;
};

class SingletonTest : public EngineTest {
protected:
    SingletonTest() {
        GameManagerProbe::sInitialized = GameManagerProbe::sDisposed = 0;
        MMO::RequestManagerProbe::sInitialized = 0;
        UIManagerProbe::sInitialized = 0;
        KeptProbe::sInitialized = 0;
        SDKProbe::sCreated = 0;
        engine.Scenes().Register("Empty", [] {});
        // The builder runs at each load, not at registration, so loading Game twice makes two
        // separate UIManagerProbe objects.
        engine.Scenes().Register("Game", [] { SceneObject::Create("Canvas")->AddComponent<UIManagerProbe>(); });
        engine.Scenes().Register("Boot", [] { SceneObject::Create("Keeper")->AddComponent<KeptProbe>(); });
    }
    // Counts root objects with exactly this name. Objects marked for destruction can still be
    // listed among the roots, so the IsAlive test leaves them out.
    size_t RootsNamed(const std::string& pName) {
        size_t count = 0;
        auto& world = engine.GetWorld();
        for (size_t i = 0; i < world.RootCount(); ++i)
            if (world.Root(i)->IsAlive() && world.Root(i)->Name() == pName) ++count;
        return count;
    }
};

} // namespace

TEST_F(SingletonTest, OnDemandInstanceIsNamedInitializedOnceAndSurvivesSceneLoads) {
    engine.Scenes().LoadSceneNow("Empty");
    GameManagerProbe* first = GameManagerProbe::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->initializedHere, 1) << "Initialize ran before Instance returned";
    EXPECT_FALSE(GameManagerProbe::sRegisteredDuringInit);
    EXPECT_EQ(GameManagerProbe::Instance(), first);
    EXPECT_EQ(GameManagerProbe::sInitialized, 1);

    SceneObject* object = first->Owner();
    EXPECT_EQ(object->Name(), "MonoSingleton:GameManager");
    EXPECT_TRUE(object->Persistent());
    EXPECT_EQ(object->transform().localPosition, engine::Vec3::Zero());
    EXPECT_EQ(object->transform().localEulerAngles, engine::Vec3::Zero());
    EXPECT_EQ(object->transform().localScale, engine::Vec3::One());

    engine.Scenes().LoadSceneNow("Game");
    // Queued here and carried out by the Step below. With the two immediate loads before it, that
    // makes the expected LoadCount of 3, and both ways of loading are covered.
    engine.Scenes().LoadScene("Empty");
    engine.Step();
    EXPECT_EQ(engine.Scenes().LoadCount(), 3);
    EXPECT_EQ(GameManagerProbe::Instance(), first);
    EXPECT_EQ(GameManagerProbe::sInitialized, 1);
    EXPECT_EQ(RootsNamed("MonoSingleton:GameManager"), 1u);
}

TEST_F(SingletonTest, DestroyedOnDemandInstanceIsDisposedAndRecreated) {
    GameManagerProbe* first = GameManagerProbe::Instance();
    SceneObject::Destroy(first->Owner());
    // Marked for destruction: no longer alive, so Instance makes a new one at once.
    GameManagerProbe* second = GameManagerProbe::Instance();
    // The first object is still allocated at this point, since destruction waits for the step; a
    // reused address therefore cannot make the two pointers equal.
    EXPECT_NE(second, first);
    engine.Step();
    EXPECT_EQ(GameManagerProbe::sDisposed, 1);
    EXPECT_EQ(GameManagerProbe::Instance(), second) << "the old one's destruction left the new registration";
    EXPECT_EQ(GameManagerProbe::sInitialized, 2);
}

TEST_F(SingletonTest, RewardModuleInstanceUsesItsOwnPrefixAndNamespace) {
    auto* manager = MMO::RequestManagerProbe::Instance();
    EXPECT_EQ(manager->Owner()->Name(), "MMOSingleton:MMO.MMOAPIRequestManager");
    EXPECT_TRUE(manager->Owner()->Persistent());
    engine.Scenes().LoadSceneNow("Game");
    EXPECT_EQ(MMO::RequestManagerProbe::Instance(), manager);
    EXPECT_EQ(MMO::RequestManagerProbe::sInitialized, 1);
}

// Follows one scene-bound instance through none, created, replaced and gone. The serial going from
// 1 to 2 proves the replacement, which a pointer comparison could not do once memory is reused.
TEST_F(SingletonTest, SceneInstanceLivesWithItsSceneAndReloadRegistersTheNewOne) {
    EXPECT_EQ(UIManagerProbe::Instance(), nullptr) << "Instance never creates one";
    engine.Scenes().LoadSceneNow("Game");
    ASSERT_NE(UIManagerProbe::Instance(), nullptr);
    EXPECT_EQ(UIManagerProbe::Instance()->serial, 1);

    // Deferred single-scene reload: the old instance is unregistered before the new one wakes.
    engine.Scenes().LoadScene("Game");
    engine.Step();
    UIManagerProbe* second = UIManagerProbe::Instance();
    ASSERT_NE(second, nullptr) << "the newcomer took itself for a duplicate";
    EXPECT_EQ(second->serial, 2);

    engine.Scenes().LoadSceneNow("Empty");
    EXPECT_EQ(UIManagerProbe::Instance(), nullptr);
}

TEST_F(SingletonTest, SecondSceneInstanceDestroysItselfAndFirstStaysRegistered) {
    // A registered instance that outlives the load (kept by hand), then a scene holding another.
    auto* keeper = SceneObject::Create("KeptCanvas");
    // Must come before the load of Game; otherwise the first instance would go with its scene and
    // the newcomer would not be a duplicate.
    engine::DontDestroyOnLoad(keeper);
    UIManagerProbe* first = keeper->AddComponent<UIManagerProbe>();
    engine.Scenes().LoadSceneNow("Game");
    EXPECT_EQ(UIManagerProbe::Instance(), first);
    EXPECT_EQ(UIManagerProbe::sInitialized, 1) << "the duplicate does not initialise";
    engine.Step();
    EXPECT_EQ(RootsNamed("Canvas"), 0u) << "the duplicate destroyed its own object";
    EXPECT_EQ(UIManagerProbe::Instance(), first);

    // Two in one scene: the second one goes.
    engine.Scenes().Register("Twice", [] {
        SceneObject::Create("A")->AddComponent<KeptProbe>();
        SceneObject::Create("B")->AddComponent<KeptProbe>();
    });
    engine.Scenes().LoadSceneNow("Twice");
    engine.Step();
    EXPECT_EQ(KeptProbe::Instance()->Owner()->Name(), "A");
    EXPECT_EQ(RootsNamed("B"), 0u);
}

TEST_F(SingletonTest, ScenePlacedKeptInstanceSurvivesAndItsReloadedCopyDestroysItself) {
    engine.Scenes().LoadSceneNow("Boot");
    KeptProbe* first = KeptProbe::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Owner()->Persistent());
    // The second load builds another Keeper while the first one still lives. The copy removes
    // itself, which leaves one root of that name and an Initialize count of 1.
    engine.Scenes().LoadSceneNow("Boot");
    engine.Step();
    EXPECT_EQ(KeptProbe::Instance(), first);
    EXPECT_EQ(KeptProbe::sInitialized, 1);
    EXPECT_EQ(RootsNamed("Keeper"), 1u);
}

TEST_F(SingletonTest, FoundOrCreatedInstanceTakesTheSceneOneFirst) {
    auto* placed = SceneObject::Create("SDK")->AddComponent<SDKProbe>();
    EXPECT_EQ(SDKProbe::sCreated, 1);
    // Instance picks up the placed component without running the creation hook again, hence the
    // count of 1 before and after this call.
    EXPECT_EQ(SDKProbe::Instance(), placed);
    EXPECT_FALSE(placed->Owner()->Persistent()) << "a found instance keeps its scene lifetime";
    EXPECT_EQ(SDKProbe::sCreated, 1);

    // Takes the placed object away with its scene, so the next Instance call finds none and has to
    // create one, this time hidden and persistent.
    engine.Scenes().LoadSceneNow("Empty");
    SDKProbe* created = SDKProbe::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->serial, 2) << "the scene's one went with its scene";
    EXPECT_EQ(created->Owner()->Name(), "ORVSDKManager");
    EXPECT_TRUE(created->Owner()->HiddenInHierarchy());
    EXPECT_TRUE(created->Owner()->Persistent());
    engine.Scenes().LoadSceneNow("Game");
    EXPECT_EQ(SDKProbe::Instance(), created);
}

TEST(NormalSingletonTest, OneInstanceUntilReset) {
    // The instance is shared by the whole process, so it is reset first in case earlier code left
    // a value in it.
    PlainProbe::ResetInstance();
    PlainProbe* first = PlainProbe::Instance();
    first->value = 7;
    EXPECT_EQ(PlainProbe::Instance(), first);
    EXPECT_EQ(PlainProbe::Instance()->value, 7);
    PlainProbe::ResetInstance();
    // Reads through a new Instance call because the pointer in first must not be used after the
    // reset. The default 0 in place of 7 shows a newly built object.
    EXPECT_EQ(PlainProbe::Instance()->value, 0);
}
