// Input scripts: the file format, its errors, and the replay driving a button, focus and text through the display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>

#include <sys/stat.h>

#include "engine/input/InjectedInput.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/ObjectPoint.h"
#include "engine/ui/UiSceneFixture.h"
#include "support/DataDirFixture.h"

using namespace engine;

namespace {
// Takes input scripts from JSON text to their effect in a running scene. The parsing tests check
// the order of the events, and that a bad script gives an empty result and a logged reason. The
// replay tests hand a parsed script to the display and run frames, while listeners and small
// components record what arrives. Script frames count from 1, so after RunFrames(4) the events up
// to frame 4 have been replayed.
nlohmann::json Events(std::initializer_list<nlohmann::json> pEvents) { return {{"events", pEvents}}; }

// Keeps every focus callback in order, so a repeated one would show up as an extra entry.
class FocusWatcher : public Component {
    QB_COMPONENT(FocusWatcher, "FocusWatcher")
public:
    std::vector<bool> seen;

protected:
    void OnApplicationFocus(bool pFocus) override { seen.push_back(pFocus); }
};

// Appends instead of assigning, so text that comes in several pieces is joined, and text delivered
// twice is noticed.
class TextSink : public Component, public TextInputReceiver {
    QB_COMPONENT(TextSink, "TextSink")
public:
    std::string text;
    int ends = 0;
    void OnTextInput(const std::string& pText) override { text += pText; }
    void OnEndEdit() override { ++ends; }
};
} // namespace

TEST(InputScriptParseTest, ReadsEventsInFrameOrder) {
    LogCapture log;
    auto script = InputScript::Parse(Events({{{"frame", 12}, {"type", "up"}, {"x", 1}, {"y", 2}},
                                             {{"frame", 10}, {"type", "down"}, {"x", 540}, {"y", 960.5}},
                                             {{"frame", 12}, {"type", "focus"}, {"value", false}},
                                             {{"frame", 30}, {"type", "text"}, {"value", "名字"}},
                                             {{"frame", 31}, {"type", "endedit"}},
                                             {{"frame", 32}, {"type", "key"}, {"key", "F12"}}}),
                                     "inline");
    ASSERT_TRUE(script);
    const auto& e = script->Events();
    ASSERT_EQ(e.size(), 6u);
    // The press is second in the file but belongs to frame 10, so it sorts ahead of both events of
    // frame 12.
    EXPECT_EQ(e[0].kind, InputScript::Kind::Down);
    EXPECT_EQ(e[0].position, (Vec2{540, 960.5f}));
    // Events of one frame keep their order in the file.
    EXPECT_EQ(e[1].kind, InputScript::Kind::Up);
    EXPECT_EQ(e[2].kind, InputScript::Kind::Focus);
    EXPECT_FALSE(e[2].focused);
    EXPECT_EQ(e[3].text, "名字");
    EXPECT_EQ(e[5].kind, InputScript::Kind::Key);
    // The key's name has already been turned into a scancode by the parser.
    EXPECT_EQ(e[5].scancode, SDL_SCANCODE_F12);
    EXPECT_EQ(script->LastFrame(), 32);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(InputScriptParseTest, RejectsBadFilesWithTheEventIndex) {
    struct Case {
        const char* name;
        nlohmann::json json;
        const char* error;
    } cases[] = {
        {"NoEvents", nlohmann::json::object(), "needs an \"events\" array"},
        {"UnknownType", Events({{{"frame", 1}, {"type", "tap"}, {"x", 1}, {"y", 1}}}), "event 0: unknown type \"tap\""},
        {"FrameZero", Events({{{"frame", 0}, {"type", "down"}, {"x", 1}, {"y", 1}}}), "event 0: \"frame\""},
        {"FractionalFrame", Events({{{"frame", 1.5}, {"type", "down"}, {"x", 1}, {"y", 1}}}), "\"frame\""},
        {"MissingY", Events({{{"frame", 1}, {"type", "down"}, {"x", 1}}, {{"frame", 2}, {"type", "move"}, {"x", 1}}}),
         "event 0: \"x\" and \"y\""},
        {"EmptyTarget", Events({{{"frame", 1}, {"type", "down"}, {"target", ""}}}),
         "\"target\" must be an object path"},
        {"FocusNotBool", Events({{{"frame", 1}, {"type", "focus"}, {"value", "no"}}}),
         "\"value\" must be true or false"},
        {"UnknownKey", Events({{{"frame", 1}, {"type", "key"}, {"key", "F99"}}}), "event 0: unknown key \"F99\""},
        {"KeyMissing", Events({{{"frame", 1}, {"type", "key"}}}), "event 0: \"key\" must be a key name"},
        {"SecondEventBad", Events({{{"frame", 1}, {"type", "endedit"}}, {{"frame", 2}, {"type", "text"}}}),
         "event 1: \"value\" must be a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so an error logged by an earlier case cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_FALSE(InputScript::Parse(c.json, "bad.json"));
        // The text is a fragment of the logged error, and event indexes start at 0. MissingY has
        // two bad events and expects the first to be named; SecondEventBad has a good event first
        // and expects index 1.
        EXPECT_TRUE(log.ContainsError(c.error));
    }
    LogCapture log;
    EXPECT_FALSE(InputScript::LoadFile("/nonexistent/script.json"));
    EXPECT_TRUE(log.ContainsError("Input script cannot be read"));
}

TEST(InputScriptParseTest, TextMustBeOneBoundedDocument) {
    const std::string good = R"({"events":[{"frame":1,"type":"endedit"}]})";
    struct Case {
        const char* name;
        std::string text;
        const char* error; // empty: accepted
    } cases[] = {
        {"Good", good, ""},
        {"TrailingWhiteSpace", good + "\n \t", ""},
        {"TrailingGarbage", good + " x", "is not valid JSON"},
        {"SecondDocument", good + good, "is not valid JSON"},
        {"NestedTooDeep", R"({"events":[],"x":)" + std::string(300, '[') + std::string(300, ']') + "}",
         "nested deeper than 256 levels"},
        {"HugeCoordinate", R"({"events":[{"frame":1,"type":"down","x":1e300,"y":0}]})", "\"x\" and \"y\""},
    };
    // The nested case opens 300 arrays, more than the 256 levels allowed. The huge coordinate
    // 1e300 is valid JSON and fits a double, but it is far beyond the largest float, about 3.4e38.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto script = InputScript::ParseText(c.text, "run.json");
        // The first character of the expected error is the terminator when the text is to be
        // accepted.
        EXPECT_EQ(script.has_value(), *c.error == 0);
        if (*c.error) { EXPECT_TRUE(log.ContainsError(c.error)); }
    }
    // A folder or a FIFO is refused without blocking.
    TempDir dir;
    // Opening a FIFO for reading normally waits for a writer. None exists here, so a plain open
    // would hang the test.
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
    // The empty name leaves the path at the folder itself.
    for (const char* name : {"", "fifo"}) {
        LogCapture log;
        EXPECT_FALSE(InputScript::LoadFile(dir.Path() / name));
        EXPECT_TRUE(log.ContainsError("not a regular file")) << name;
    }
}

class InputScriptReplayTest : public UiSceneTest {
protected:
    // The window is half the size of the reference space the scripts use. The centre is (540, 960)
    // in a script but (270, 480) in window pixels, so a replay that left out the scaling would
    // miss the button.
    void SetUp() override { OpenDisplay(540, 960); }
};

TEST_F(InputScriptReplayTest, ReplayClicksAButtonAtTheScriptedFrames) {
    SceneObject* object = Box("button", nullptr, {0, 0}, {200, 200});
    int clicks = 0;
    long clickFrame = 0;
    object->AddComponent<Button>()->OnClick().AddListener([&] {
        ++clicks;
        clickFrame = Time::FrameCount();
    });
    std::filesystem::path file = std::filesystem::path(QB_TEST_BINARY_DIR) / "input-script-click.json";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // LoadFile reads the file. The button covers x 440 to 640 and y 860 to 1060, so the move to
    // (560, 950) stays on it, while (100, 100) is outside.
    std::ofstream(file) << R"({"events":[{"frame":3,"type":"down","x":540,"y":960},
        {"frame":4,"type":"move","x":560,"y":950},{"frame":5,"type":"up","x":560,"y":950},
        {"frame":8,"type":"down","x":540,"y":960},{"frame":9,"type":"up","x":100,"y":100}]})";
    auto script = InputScript::LoadFile(file);
    ASSERT_TRUE(script);
    display->SetInputScript(*script);
    // Replays the press and the move. The release at frame 5 is still to come, so there is no
    // click yet.
    engine.RunFrames(4);
    EXPECT_EQ(clicks, 0);
    // Runs on to frame 10, past the last event at frame 9.
    engine.RunFrames(6);
    // The second press is released outside the button: no click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickFrame, 5);
}

TEST_F(InputScriptReplayTest, PointerEventsByPathPressTheCentreOfTheObjectAtTheirFrame) {
    // Off the screen's centre, in a group: the press lands on the button's centre wherever it is.
    SceneObject* group = Box("Group", nullptr, {-200, 300}, {400, 400});
    SceneObject* object = Box("Button", group, {50, -60}, {120, 120});
    int clicks = 0;
    object->AddComponent<Button>()->OnClick().AddListener([&] { ++clicks; });
    auto script = InputScript::Parse(Events({{{"frame", 3}, {"type", "down"}, {"target", "Canvas/Group/Button"}},
                                             {{"frame", 4}, {"type", "up"}, {"target", "Canvas/Group/Button"}},
                                             {{"frame", 6}, {"type", "down"}, {"target", "Canvas/Group/Nothing"}},
                                             {{"frame", 7}, {"type", "up"}, {"target", "Nowhere/Button"}}}),
                                     "by-path");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->Events()[0].target, "Canvas/Group/Button");
    display->SetInputScript(*script);
    LogCapture log;
    // Covers the valid press and release at frames 3 and 4 and stops before the unknown paths, so
    // the log must still be empty.
    engine.RunFrames(5);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.Lines().empty());
    // Frames 6 to 8 meet the two paths that lead to no object. Each is logged and skipped, and the
    // replay carries on.
    engine.RunFrames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.ContainsError("frame 6: no object on a canvas at \"Canvas/Group/Nothing\"; the event is skipped"));
    EXPECT_TRUE(log.ContainsError("frame 7: no object on a canvas at \"Nowhere/Button\""));
    // The centre as the pointer saw it: the button's own reference point.
    std::optional<Vec2> centre = ReferenceCentreOf(*object);
    ASSERT_TRUE(centre);
    // The button's centre on the canvas is the group's position plus its own: -200 + 50 = -150 and
    // 300 - 60 = 240.
    EXPECT_NEAR(centre->x, RefOf({-150, 240}).x, 0.01f);
    EXPECT_NEAR(centre->y, RefOf({-150, 240}).y, 0.01f);
}

TEST_F(InputScriptReplayTest, FocusAndTextReachTheEngineAndTheFocusedInput) {
    auto* watcher = SceneObject::Create("watcher")->AddComponent<FocusWatcher>();
    auto* sink = SceneObject::Create("input")->AddComponent<TextSink>();
    // The sink is a bare component that cannot be clicked, so it is given the text focus directly.
    display->Events().SetTextFocus(sink);
    auto script = InputScript::Parse(Events({{{"frame", 2}, {"type", "focus"}, {"value", false}},
                                             {{"frame", 3}, {"type", "focus"}, {"value", false}},
                                             {{"frame", 4}, {"type", "focus"}, {"value", true}},
                                             {{"frame", 5}, {"type", "text"}, {"value", "A long name, 很长的名字 too"}},
                                             {{"frame", 6}, {"type", "endedit"}}}),
                                     "inline");
    ASSERT_TRUE(script);
    display->SetInputScript(*script);
    engine.RunFrames(2);
    EXPECT_FALSE(engine.HasFocus());
    // Runs frames 3 to 6: the repeated loss, the return of focus, the text and the end of the
    // edit.
    engine.RunFrames(4);
    EXPECT_TRUE(engine.HasFocus());
    // A repeated loss is not a change.
    EXPECT_EQ(watcher->seen, (std::vector<bool>{false, true}));
    // The text takes 13 + 15 + 4 = 32 bytes in UTF-8, while the fixed text field of an SDL text
    // event has 32 bytes including its terminator. The characters must come through whole and in
    // order.
    EXPECT_EQ(sink->text, "A long name, 很长的名字 too");
    EXPECT_EQ(sink->ends, 1);
}

TEST(InjectedInputTest, WithoutADisplayItFailsLoudly) {
    LogCapture log;
    // No display is opened in this test. The call reports failure to its caller as well as to the
    // log, so a lost event does not go unnoticed.
    EXPECT_FALSE(InjectedInput::PointerDown({1, 1}));
    EXPECT_TRUE(log.ContainsError("Injected input needs an open display"));
}
