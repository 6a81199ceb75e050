// Level objects as data: load, write, load again; references inside the tree; bad files.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/io/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

using namespace engine;
using nlohmann::json;

namespace {
// Offers one field of each plain kind that the tests load: a number, a text, a colour and a list
// of points.
class Marker : public Component {
    QB_COMPONENT(Marker, "TestMarker")
public:
    float weight = 0;
    std::string sprite;
    Color tint;
    std::vector<Vec3> path;
    // The names given here are the keys under "fields" in the JSON, and they also appear in error
    // messages such as "weight: a number is expected". Renaming one breaks the level text and the
    // expected reasons together.
    void Reflect(FieldVisitor& v) override {
        v.Field("weight", weight);
        v.Field("sprite", sprite);
        v.Field("tint", tint);
        v.Field("path", path);
    }
};

// Carries references to objects, to a component and in a list, and records what its Awake saw.
class Holder : public Component {
    QB_COMPONENT(Holder, "TestHolder")
public:
    Ref<SceneObject> self;
    Ref<SceneObject> idle;
    Ref<Marker> marker;
    std::vector<Ref<SceneObject>> guides;
    int awakeCount = 0;
    // Taken inside Awake, because a look at the marker after Instantiate could not tell whether
    // the reference was set before or after creation ran.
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

// Reference paths start at the root of the tree: "." is the root itself and "Gob_Idle/Cover" goes
// down two names. The holder sits on the root, ahead of the children it names, so its references
// can only be resolved once the whole tree has been read.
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
    // The types must be registered before a test instantiates JSON that names them; a name not
    // registered ends in "unknown component type".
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
    // The null entry keeps its place in the list, so there are three slots: G1, an empty one, and
    // G2 at index 2.
    ASSERT_EQ(holder->guides.size(), 3u);
    EXPECT_EQ(holder->guides[0].Get(), root->Find("Guides/G1"));
    EXPECT_EQ(holder->guides[1].Get(), nullptr);
    EXPECT_FALSE(root->Find("Guides/G1")->ActiveSelf());
    // The layer is written by name in the JSON and read back as its number.
    EXPECT_EQ(root->Find("Gob_Idle/Cover")->Layer(), 5);
    EXPECT_EQ(root->transform().localScale, (Vec3{2, 2, 1}));
    auto* marker = holder->marker.Get();
    // 0.9 has no exact binary form and the field is a float, so the comparison allows for
    // rounding.
    EXPECT_FLOAT_EQ(marker->weight, 0.9f);
    EXPECT_EQ(marker->sprite, "Image/Level/1/erase1");
    // A point with two numbers gets z = 0, so [0, 0] is read as {0, 0, 0}, while [10, 5, 1] keeps
    // its own z.
    EXPECT_EQ(marker->path, (std::vector<Vec3>{{0, 0, 0}, {10, 5, 1}}));
}

TEST_F(PrefabTest, WriteThenLoadGivesTheSameTree) {
    SceneObject* first = Prefab::Instantiate(json::parse(kLevel), nullptr, "test");
    ASSERT_NE(first, nullptr);
    json written = Prefab::Write(*first);
    SceneObject* second = Prefab::Instantiate(written, nullptr, "written");
    ASSERT_NE(second, nullptr);
    // Two results of Write are compared, not a result with kLevel, so the test does not ask Write
    // to repeat the spelling of the hand-written level.
    EXPECT_EQ(Prefab::Write(*second), written);
    auto* holder = second->GetComponent<Holder>();
    // Both trees are alive with the same names, so these checks show that the references of the
    // second lead into the second and not back to the first.
    EXPECT_EQ(holder->marker->Owner(), second->Find("Gob_Idle/Cover"));
    EXPECT_EQ(holder->guides[2].Get(), second->Find("Guides/G2"));
}

TEST_F(PrefabTest, BrokenFilesBuildNothingAndSayWhy) {
    struct Case {
        const char* what;
        const char* json;
        const char* reason;
    };
    // Each reason is only a part of the logged message. A full place reads like
    // bad.json/L<TestHolder>.idel: the file, the object path, the component in angle brackets,
    // then the field. 1e300 is a valid double but far above the largest float, about 3.4e38, so it
    // is refused rather than turned into infinity.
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
        {"misspelt key", R"({"name":"L","chlidren":[]})", "bad.json/L: unknown key \"chlidren\""},
        {"misspelt field", R"({"name":"L","components":[{"type":"TestHolder","fields":{"idel":"."}}]})",
         "bad.json/L<TestHolder>.idel: the component has no such field"},
        {"bad rect", R"({"name":"L","rect":{"size":[1]}})", "L.rect.size: a vector [x, y] is expected"},
        {"missing view", R"({"name":"L","children":[{"view":"View/Nowhere"}]})", "no view file \"View/Nowhere\""},
        {"view with children", R"({"name":"L","children":[{"view":"View/Cell","children":[]}]})",
         "\"children\" cannot stand beside \"view\""},
        {"unknown builder", R"({"name":"L","builder":"NoSuchPiece"})", "no builder named \"NoSuchPiece\""},
        {"number beyond float", R"({"name":"L","transform":{"position":[1e300, 0]}})", "the number is out of range"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The number of roots is taken before the attempt, because a null result alone would not
        // show a half-built tree left behind in the world.
        size_t roots = engine.GetWorld().RootCount();
        EXPECT_EQ(Prefab::Instantiate(json::parse(c.json), nullptr, "bad.json"), nullptr) << c.what;
        EXPECT_EQ(engine.GetWorld().RootCount(), roots) << c.what;
        EXPECT_TRUE(log.ContainsError(c.reason)) << c.what;
    }
}

// A tree nested too deep is refused with the file's name, whether it comes as one deep file (refused by the JSON
// reader), as JSON built in memory, or as a chain of views each within the JSON bound.
TEST_F(PrefabTest, TreesNestedTooDeepAreRefusedNamingTheFile) {
    // pDepth objects, each the only child of the one before, ending in pLeaf.
    auto chain = [](int pDepth, const std::string& pLeaf = R"({"name":"Leaf"})") {
        // Every object opens a brace and a "children" bracket, so the JSON nests two levels per
        // object. chain(99) gives 100 objects but 99 * 2 + 1 = 199 JSON levels, which is still
        // within the reader's 256.
        std::string text;
        for (int i = 0; i < pDepth; ++i)
            text += R"({"name":"N","children":[)";
        text += pLeaf;
        for (int i = 0; i < pDepth; ++i)
            text += "]}";
        return text;
    };
    TempAssets assets;
    assets.Write("LevelDraw/Deep.json", chain(4000));
    {
        LogCapture log;
        // Here the file fails while loading, so there is no asset; the chain of views further down
        // loads and fails only when it is instantiated.
        EXPECT_EQ(PrefabAsset::Load("LevelDraw/Deep"), nullptr);
        EXPECT_TRUE(log.ContainsError("Resource LevelDraw/Deep is not valid JSON: nested deeper than 256 levels"));
    }
    {
        // Built in memory, past the JSON reader.
        json deep = {{"name", "Leaf"}};
        // The tree grows from the leaf outwards, each round wrapping what exists in a new parent.
        // Moving instead of copying keeps a round from duplicating the whole tree built so far.
        for (int i = 0; i < 4000; ++i) {
            json parent = {{"name", "N"}, {"children", json::array()}};
            parent["children"].push_back(std::move(deep));
            deep = std::move(parent);
        }
        LogCapture log;
        size_t roots = engine.GetWorld().RootCount();
        EXPECT_EQ(Prefab::Instantiate(deep, nullptr, "deep.json"), nullptr);
        EXPECT_EQ(engine.GetWorld().RootCount(), roots);
        EXPECT_TRUE(log.ContainsError("Prefab deep.json cannot be built: deep.json: objects nested deeper than 256"));
    }
    // Three views of 100 levels each: every file is within the JSON bound, the tree is not.
    assets.Write("View/A.json", chain(99, R"({"view":"View/B"})"));
    assets.Write("View/B.json", chain(99, R"({"view":"View/C"})"));
    assets.Write("View/C.json", chain(99));
    LogCapture log;
    EXPECT_EQ(PrefabAsset::Load("View/A")->Instantiate(), nullptr);
    EXPECT_TRUE(log.ContainsError("objects nested deeper than 256"));
    // The counterpart that must succeed: with one include fewer the tree stays under the limit, so
    // it is the total depth that is refused and not the including.
    assets.Write("View/Fine.json", chain(99, R"({"view":"View/C"})"));
    EXPECT_NE(PrefabAsset::Load("View/Fine")->Instantiate(), nullptr) << "200 levels are built";
}

// A view includes another file (twice, with overrides); each file's references resolve from its own root; layers
// come from the parent; a file that includes itself is refused.
TEST_F(PrefabTest, IncludedViewsKeepTheirOwnReferencesAndTakeOverrides) {
    TempAssets assets;
    // "Icon" is meant from the root of this file. The same text must find a different object in
    // each place where the view is included.
    assets.Write("View/Cell.json", R"({"name": "Cell", "rect": {"size": [200, 80]},
        "components": [{"type": "TestHolder", "fields": {"idle": "Icon"}}],
        "children": [{"name": "Icon", "rect": {"anchor": [0, 1], "pivot": [0, 1], "pos": [10, -10], "size": [60, 60]}}]})");
    // The names given beside "view" replace the file's own "Cell", and paths in this file use the
    // new ones. "Second/Icon" thus reaches through an include into an object that only Cell.json
    // describes.
    assets.Write("View/List.json", R"({"name": "List", "layer": "UI", "rect": {"stretch": true},
        "components": [{"type": "TestHolder", "fields": {"idle": "Second/Icon", "self": "First"}}],
        "children": [{"view": "View/Cell", "name": "First"},
                     {"view": "View/Cell", "name": "Second", "active": false, "rect": {"pos": [0, -100]}}]})");
    assets.Write("View/Loop.json", R"({"name": "Loop", "children": [{"view": "View/Loop"}]})");
    SceneObject* list = PrefabAsset::Load("View/List")->Instantiate();
    ASSERT_NE(list, nullptr);
    SceneObject* first = list->Find("First");
    SceneObject* second = list->Find("Second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetComponent<Holder>()->idle.Get(), list->Find("First/Icon"));
    EXPECT_EQ(second->GetComponent<Holder>()->idle.Get(), list->Find("Second/Icon"));
    EXPECT_EQ(list->GetComponent<Holder>()->idle.Get(), list->Find("Second/Icon"));
    EXPECT_EQ(list->GetComponent<Holder>()->self.Get(), first);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_FALSE(second->ActiveSelf());
    // Neither Cell.json nor the entry that includes it names a layer, so "UI" can only have come
    // from List.
    EXPECT_EQ(list->Find("Second/Icon")->Layer(), Layers::UI) << "the layer comes down from the including view";
    auto* icon = list->Find("First/Icon")->GetComponent<RectTransform>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->AnchorMin(), (Vec2{0, 1}));
    EXPECT_EQ(icon->Pivot(), (Vec2{0, 1}));
    EXPECT_EQ(icon->AnchoredPosition(), (Vec2{10, -10}));
    // An override of "rect" works key by key: "pos" comes from List.json, while "size", which it
    // leaves out, stays as Cell.json has it.
    EXPECT_EQ(second->GetComponent<RectTransform>()->AnchoredPosition(), (Vec2{0, -100}));
    EXPECT_EQ(second->GetComponent<RectTransform>()->SizeDelta(), (Vec2{200, 80})) << "the file's own size stays";

    LogCapture log;
    // The file loads, since its own text is valid; the loop shows only when the includes are
    // followed during the build.
    EXPECT_EQ(PrefabAsset::Load("View/Loop")->Instantiate(), nullptr);
    EXPECT_TRUE(log.ContainsError("view \"View/Loop\" includes itself"));
}

TEST_F(PrefabTest, ReferenceLeavingTheTreeIsWrittenAsNull) {
    SceneObject* root = Prefab::Instantiate(json::parse(kLevel), nullptr, "test");
    SceneObject* outside = SceneObject::Create("Outside");
    // The target is a live object that is not below root, so no path from the root can name it. It
    // is written as null with a log message, and the rest of the tree is still written.
    root->GetComponent<Holder>()->idle = outside;
    LogCapture log;
    json written = Prefab::Write(*root);
    EXPECT_TRUE(written["components"][0]["fields"]["idle"].is_null());
    EXPECT_TRUE(log.Contains("points outside the tree"));
}

// A view file is parsed once while its text stays the same: rewritten (to the same length too) or under another root,
// the next build reads it again.
TEST_F(PrefabTest, AViewFileChangedSinceItWasParsedIsReadAgain) {
    // Every call loads and builds Outer anew and returns the name of its only child. Outer gives
    // no name beside "view", so that name comes from Inner.json and shows which text was used. A
    // failed build gives "(none)".
    auto shownName = [] {
        SceneObject* list = PrefabAsset::Load("View/Outer")->Instantiate();
        return list && list->ChildCount() == 1 ? list->Child(0)->Name() : std::string("(none)");
    };
    TempAssets assets;
    assets.Write("View/Outer.json", R"({"name": "Outer", "children": [{"view": "View/Inner"}]})");
    assets.Write("View/Inner.json", R"({"name": "Aaaa"})");
    EXPECT_EQ(shownName(), "Aaaa");
    // The second call covers the unchanged file, where an earlier parse may be used again.
    EXPECT_EQ(shownName(), "Aaaa");
    // "Bbbb" is as long as "Aaaa", so a check on the file size alone would miss the change.
    assets.Write("View/Inner.json", R"({"name": "Bbbb"})");
    EXPECT_EQ(shownName(), "Bbbb") << "rewritten to the same length";
    assets.Write("View/Inner.json", R"({"name": "Longer"})");
    EXPECT_EQ(shownName(), "Longer");
    {
        // While this object lives, its folder is the one assets are read from. The view paths are
        // the same as before, so a parsed file may not be recognised by its path alone.
        TempAssets other;
        other.Write("View/Outer.json", R"({"name": "Outer", "children": [{"view": "View/Inner"}]})");
        other.Write("View/Inner.json", R"({"name": "Cccc"})");
        EXPECT_EQ(shownName(), "Cccc") << "another root";
    }
    LogCapture log;
    // The text breaks off after the key. The build has to fail, and must not fall back on the last
    // good parse, "Longer".
    assets.Write("View/Inner.json", R"({"name": )");
    EXPECT_EQ(shownName(), "(none)");
    EXPECT_TRUE(log.ContainsError("is not valid JSON"));
}
