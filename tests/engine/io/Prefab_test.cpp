// Level objects as data: load, write, load again; references inside the tree; bad files.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/io/Prefab.h"
#include "support/EngineFixture.h"

using namespace engine;
using nlohmann::json;

namespace {
class Marker : public Component {
    QB_COMPONENT(Marker, "TestMarker")
public:
    float weight = 0;
    std::string sprite;
    Color tint;
    std::vector<Vec3> path;
    void Reflect(FieldVisitor& v) override {
        v.Field("weight", weight);
        v.Field("sprite", sprite);
        v.Field("tint", tint);
        v.Field("path", path);
    }
};

class Holder : public Component {
    QB_COMPONENT(Holder, "TestHolder")
public:
    Ref<SceneObject> self;
    Ref<SceneObject> idle;
    Ref<Marker> marker;
    std::vector<Ref<SceneObject>> guides;
    int awakeCount = 0;
    bool markerSetAtAwake = false;
    void Reflect(FieldVisitor& v) override {
        VisitRef(v, "self", self);
        VisitRef(v, "idle", idle);
        VisitRef(v, "marker", marker);
        VisitRefs(v, "guides", guides);
    }

protected:
    void Awake() override {
        ++awakeCount;
        markerSetAtAwake = static_cast<bool>(marker);
    }
};

const char* kLevel = R"({
  "name": "Level", "layer": "Default",
  "transform": {"position": [1, 2, 0], "scale": [2, 2, 1]},
  "components": [{"type": "TestHolder", "fields": {
      "self": ".", "idle": "Gob_Idle", "marker": "Gob_Idle/Cover",
      "guides": ["Guides/G1", null, "Guides/G2"]}}],
  "children": [
    {"name": "Gob_Idle", "children": [
      {"name": "Cover", "layer": "UI", "components": [{"type": "TestMarker", "fields": {
          "weight": 0.9, "sprite": "Image/Level/1/erase1", "tint": "#FF595E", "path": [[0, 0], [10, 5, 1]]}}]}]},
    {"name": "Guides", "children": [{"name": "G1", "active": false}, {"name": "G2"}]}
  ]
})";

class PrefabTest : public EngineTest {
protected:
    PrefabTest() {
        ComponentRegistry::Register<Marker>();
        ComponentRegistry::Register<Holder>();
    }
};
} // namespace

TEST_F(PrefabTest, LoadsTreeFieldsAndInTreeReferencesBeforeCreation) {
    SceneObject* root = Prefab::Instantiate(json::parse(kLevel), nullptr, "test");
    ASSERT_NE(root, nullptr);
    auto* holder = root->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->awakeCount, 1);
    EXPECT_TRUE(holder->markerSetAtAwake); // references are in place when creation runs
    EXPECT_EQ(holder->self.Get(), root);
    EXPECT_EQ(holder->idle.Get(), root->Find("Gob_Idle"));
    EXPECT_EQ(holder->marker.Get(), root->Find("Gob_Idle/Cover")->GetComponent<Marker>());
    ASSERT_EQ(holder->guides.size(), 3u);
    EXPECT_EQ(holder->guides[0].Get(), root->Find("Guides/G1"));
    EXPECT_EQ(holder->guides[1].Get(), nullptr);
    EXPECT_FALSE(root->Find("Guides/G1")->ActiveSelf());
    EXPECT_EQ(root->Find("Gob_Idle/Cover")->Layer(), 5);
    EXPECT_EQ(root->transform().localScale, (Vec3{2, 2, 1}));
    auto* marker = holder->marker.Get();
    EXPECT_FLOAT_EQ(marker->weight, 0.9f);
    EXPECT_EQ(marker->sprite, "Image/Level/1/erase1");
    EXPECT_EQ(marker->path, (std::vector<Vec3>{{0, 0, 0}, {10, 5, 1}}));
}

TEST_F(PrefabTest, WriteThenLoadGivesTheSameTree) {
    SceneObject* first = Prefab::Instantiate(json::parse(kLevel), nullptr, "test");
    ASSERT_NE(first, nullptr);
    json written = Prefab::Write(*first);
    SceneObject* second = Prefab::Instantiate(written, nullptr, "written");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Prefab::Write(*second), written);
    auto* holder = second->GetComponent<Holder>();
    EXPECT_EQ(holder->marker->Owner(), second->Find("Gob_Idle/Cover"));
    EXPECT_EQ(holder->guides[2].Get(), second->Find("Guides/G2"));
}

TEST_F(PrefabTest, BrokenFilesBuildNothingAndSayWhy) {
    struct Case {
        const char* what;
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown type", R"({"name":"L","components":[{"type":"NoSuchThing"}]})",
         "unknown component type \"NoSuchThing\""},
        {"dangling path", R"({"name":"L","components":[{"type":"TestHolder","fields":{"idle":"Nope"}}]})",
         "no object at \"Nope\""},
        {"wrong kind", R"({"name":"L","components":[{"type":"TestHolder","fields":{"marker":"."}}]})",
         "has no TestMarker"},
        {"bad number",
         R"({"name":"L","children":[{"name":"C","components":[{"type":"TestMarker","fields":{"weight":"heavy"}}]}]})",
         "weight: a number is expected"},
        {"bad colour", R"({"name":"L","components":[{"type":"TestMarker","fields":{"tint":"#XYZ"}}]})",
         "tint: a colour"},
        {"bad layer", R"({"name":"L","layer":"Nowhere"})", "no layer named"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        size_t roots = engine.GetWorld().RootCount();
        EXPECT_EQ(Prefab::Instantiate(json::parse(c.json), nullptr, "bad.json"), nullptr) << c.what;
        EXPECT_EQ(engine.GetWorld().RootCount(), roots) << c.what;
        EXPECT_TRUE(log.ContainsError(c.reason)) << c.what;
    }
}

TEST_F(PrefabTest, ReferenceLeavingTheTreeIsWrittenAsNull) {
    SceneObject* root = Prefab::Instantiate(json::parse(kLevel), nullptr, "test");
    SceneObject* outside = SceneObject::Create("Outside");
    root->GetComponent<Holder>()->idle = outside;
    LogCapture log;
    json written = Prefab::Write(*root);
    EXPECT_TRUE(written["components"][0]["fields"]["idle"].is_null());
    EXPECT_TRUE(log.Contains("points outside the tree"));
}
