// Panel manager: open order, focus hand-over, panels found by type under the manager.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "ui/UIManager.h"

using engine::SceneObject;

namespace {
// Points to the running fixture's call list so that panels, which the manager calls, can write to
// it without knowing the fixture.
std::vector<std::string>* gCalls = nullptr;

// Writes each callback as "tag:what", for instance "a:blur", so one list shows the order of calls
// across several panels.
class RecordingPanel : public BasePanel {
    QB_ABSTRACT_COMPONENT("RecordingPanel")
public:
    std::string tag;
    void OnOpen() override { Note("open"); }
    void OnClose() override { Note("close"); }
    void OnFocus(bool f) override { Note(f ? "focus" : "blur"); }

private:
    void Note(const char* what) {
        if (gCalls) gCalls->push_back(tag + ":" + what);
    }
};
class PanelA : public RecordingPanel {
    QB_COMPONENT(PanelA, "PanelA")
};
class PanelB : public RecordingPanel {
    QB_COMPONENT(PanelB, "PanelB")
};
class PanelC : public RecordingPanel {
    QB_COMPONENT(PanelC, "PanelC")
};
// The fixture adds no panel of this type, which makes it the one the manager can't find.
class PanelMissing : public BasePanel {
    QB_COMPONENT(PanelMissing, "PanelMissing")
};

class UIManagerTest : public EngineTest {
protected:
    UIManagerTest() {
        gCalls = &calls;
        SceneObject* root = SceneObject::Create("UIRoot");
        manager = root->AddComponent<UIManager>();
        a = Add<PanelA>(root, "a");
        b = Add<PanelB>(root, "b");
        c = Add<PanelC>(root, "c");
    }
    // The call list is destroyed before the base fixture is, so the pointer is cleared first; a
    // panel closing during teardown then records nothing.
    ~UIManagerTest() override { gCalls = nullptr; }
    template <class T> T* Add(SceneObject* root, const char* tag) {
        SceneObject* object = SceneObject::Create(tag, root);
        // The object is switched off before it gets its panel, so the panels start out hidden
        // under the manager, as closed ones.
        object->SetActive(false);
        T* panel = object->AddComponent<T>();
        panel->tag = tag;
        return panel;
    }
    std::vector<std::string> calls;
    UIManager* manager;
    PanelA* a;
    PanelB* b;
    PanelC* c;
};
} // namespace

TEST_F(UIManagerTest, OpeningTheTopPanelAgainBlursThePanelBeneathAgain) {
    manager->OpenUI<PanelA>();
    manager->OpenUI<PanelB>();
    calls.clear();
    manager->OpenUI<PanelB>();
    EXPECT_EQ(calls, (std::vector<std::string>{"b:open", "a:blur"}));
    // Two entries show that reopening B added no second entry for it.
    ASSERT_EQ(manager->OpenList().size(), 2u);
    EXPECT_EQ(manager->OpenList().back().Get(), b);
}

TEST_F(UIManagerTest, ReopeningAPanelBelowMovesItToTheTop) {
    manager->OpenUI<PanelA>();
    manager->OpenUI<PanelB>();
    calls.clear();
    // A is already in the list beneath B. The next checks show it treated as a fresh opening: A
    // opens, then B, the former top, loses focus.
    manager->OpenUI<PanelA>();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:open", "b:blur"}));
    EXPECT_EQ(manager->OpenList().back().Get(), a);
}

TEST_F(UIManagerTest, ClosingGivesFocusOnlyWhenTheTopCloses) {
    manager->OpenUI<PanelA>();
    manager->OpenUI<PanelB>();
    manager->OpenUI<PanelC>();
    calls.clear();
    manager->CloseUI<PanelB>(); // not the top: no focus call
    EXPECT_EQ(calls, (std::vector<std::string>{"b:close"}));
    calls.clear();
    // B has left the list by now, so the panel beneath C is A, and A gets the focus.
    manager->CloseUI<PanelC>(); // the top: the one beneath regains focus
    EXPECT_EQ(calls, (std::vector<std::string>{"c:close", "a:focus"}));
    calls.clear();
    a->Close(); // the last one: no focus call
    EXPECT_EQ(calls, (std::vector<std::string>{"a:close"}));
    EXPECT_FALSE(manager->IsUICovered());
    EXPECT_FALSE(a->IsOpened());
}

TEST_F(UIManagerTest, ClosingANeverOpenedPanelDeactivatesItAndLeavesTheListAlone) {
    manager->OpenUI<PanelA>();
    // Puts C in a state the manager didn't bring about: visible, but not in its open list. Closing
    // it still runs OnClose, and A's entry stays.
    c->Owner()->SetActive(true);
    calls.clear();
    manager->CloseUI<PanelC>();
    EXPECT_EQ(calls, (std::vector<std::string>{"c:close"}));
    EXPECT_FALSE(c->IsOpened());
    EXPECT_EQ(manager->OpenList().size(), 1u);
}

TEST_F(UIManagerTest, MissingPanelTypeYieldsNoneAndOpeningItIsAnError) {
    EXPECT_EQ(manager->GetUI<PanelMissing>(), nullptr);
    EXPECT_THROW(manager->OpenUI<PanelMissing>(), std::logic_error);
}

TEST_F(UIManagerTest, SecondManagerInTheSceneDestroysItself) {
    SceneObject* second = SceneObject::Create("Second");
    second->AddComponent<UIManager>();
    // The frame gives the second manager's object time to go before the world is searched for it.
    engine.Step();
    EXPECT_EQ(UIManager::Instance(), manager);
    EXPECT_EQ(engine.GetWorld().FindRoot("Second"), nullptr);
}
