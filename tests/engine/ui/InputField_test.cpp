// The text input: focus by click, typing with the content filter, backspace, end of editing, scripted text.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/InjectedInput.h"
#include "engine/input/InputScript.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSceneFixture.h"

using namespace engine;

namespace {
// Builds a field of 300 x 120 units in the middle of the canvas, with a text label as its child,
// and collects the text of every end of editing in order.
class InputFieldTest : public UiSceneTest {
protected:
    void SetUp() override {
        OpenDisplay();
        SceneObject* object = Box("Field", nullptr, {0, 0}, {300, 120});
        field = object->AddComponent<InputField>();
        SceneObject* label = SceneObject::Create("Text", object);
        field->SetTextComponent(label->AddComponent<Text>());
        field->OnEndEditEvent().AddListener([this](const std::string& pText) { ended.push_back(pText); });
    }
    // Press and release are both queued at the centre of the field before one frame runs, so that
    // frame sees a whole click.
    void Click() {
        InjectedInput::PointerDown(RefOf({0, 0}));
        InjectedInput::PointerUp(RefOf({0, 0}));
        engine.Step();
    }
    // What is shown, caret included; GetText on the field gives the value without it.
    std::string Label() const { return field->TextComponent()->GetText(); }
    InputField* field = nullptr;
    std::vector<std::string> ended;
};
} // namespace

TEST_F(InputFieldTest, ClickFocusesThenTypingBackspaceAndReturnEdit) {
    InjectedInput::Text("ab");
    engine.Step();
    EXPECT_EQ(field->GetText(), "") << "no text before the field has the focus";

    Click();
    ASSERT_TRUE(field->IsFocused());
    InjectedInput::Text("Ünï");
    engine.Step();
    EXPECT_EQ(field->GetText(), "Ünï");
    EXPECT_EQ(Label(), "Ünï|") << "a caret while focused";
    // Backspace goes through SDL's own event queue as a key press, so the path from the keyboard
    // to the field is tested too. In UTF-8 the last letter takes two bytes; removing one byte
    // would leave a broken character.
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&back);
    engine.Step();
    EXPECT_EQ(field->GetText(), "Ün") << "backspace removes a whole code point";

    InjectedInput::EndEdit();
    engine.Step();
    // Comparing the whole list also proves that the event came exactly once.
    EXPECT_EQ(ended, std::vector<std::string>{"Ün"});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(Label(), "Ün");
}

TEST_F(InputFieldTest, IntegerFieldsKeepDigitsAndALeadingMinusWithinTheLimit) {
    field->SetContentType(InputField::ContentType::IntegerNumber);
    field->SetCharacterLimit(4);
    field->ActivateInputField();
    // Called directly, so no frame is needed. The first minus leads and stays, x is dropped, the
    // second minus is no longer in front and is dropped: -123. That is four characters with the
    // sign, which fills the limit.
    field->OnTextInput("-1x2-3");
    EXPECT_EQ(field->GetText(), "-123");
    field->OnTextInput("4");
    EXPECT_EQ(field->GetText(), "-123") << "the limit holds";
}

TEST_F(InputFieldTest, SelectAllOnFocusLetsTheFirstEditReplaceTheText) {
    // One way of editing a field that holds 12 and has just been clicked, with the text expected
    // afterwards.
    struct Case {
        const char* what;
        bool selectAll;
        std::function<void(InputField&)> edit;
        const char* text;
    };
    // Each row starts from 12: with the selection a typed 7 replaces it, without it the result is
    // 127. Activating a field that already has the focus must not select again, so 2 and then 4
    // give 24.
    const Case cases[] = {
        {"typing replaces", true, [](InputField& f) { f.OnTextInput("7"); }, "7"},
        {"only the first edit replaces", true, [](InputField& f) { f.OnTextInput("1"), f.OnTextInput("3"); }, "13"},
        {"backspace clears", true, [](InputField& f) { f.OnTextBackspace(); }, ""},
        {"filtered input keeps the selection", true, [](InputField& f) { f.OnTextInput("x"), f.OnTextInput("5"); },
         "5"},
        {"a second click keeps editing", true,
         [](InputField& f) { f.OnTextInput("2"), f.ActivateInputField(), f.OnTextInput("4"); }, "24"},
        {"without the option typing appends", false, [](InputField& f) { f.OnTextInput("7"); }, "127"},
    };
    Color ink{0.2f, 0.2f, 0.3f, 1};
    field->TextComponent()->SetColor(ink);
    field->SetContentType(InputField::ContentType::IntegerNumber);
    for (const Case& c : cases) {
        field->SetSelectAllOnFocus(c.selectAll);
        // Set before the click, because the selection is made when the field gains the focus.
        field->SetText("12");
        Click();
        EXPECT_EQ(field->IsAllSelected(), c.selectAll) << c.what;
        EXPECT_EQ(field->TextComponent()->GetColor(), c.selectAll ? InputField::kSelectionColor : ink) << c.what;
        c.edit(*field);
        EXPECT_EQ(field->GetText(), c.text) << c.what;
        EXPECT_FALSE(field->IsAllSelected()) << c.what;
        EXPECT_EQ(field->TextComponent()->GetColor(), ink) << c.what << ": the label's colour comes back";
        // Gives up the focus so that the next case's click focuses anew; on a field still focused
        // it would select nothing.
        field->DeactivateInputField();
    }

    // Ending the edit without typing keeps the text and drops the selection.
    field->SetSelectAllOnFocus(true);
    field->SetText("12");
    Click();
    InjectedInput::EndEdit();
    engine.Step();
    // Only the latest entry matters here, whatever the cases above have added.
    EXPECT_EQ(ended.back(), "12");
    EXPECT_FALSE(field->IsAllSelected());
    EXPECT_EQ(field->TextComponent()->GetColor(), ink);
}

TEST_F(InputFieldTest, ScriptedTextAndEndOfEditingReachTheFocusedField) {
    // The click at the centre of 1080 x 1920 comes first, since text without a focused field is
    // lost. The script's last event is at frame 6, so seven frames are run.
    auto script = InputScript::Parse(nlohmann::json::parse(R"({"events": [
        {"frame": 3, "type": "down", "x": 540, "y": 960}, {"frame": 3, "type": "up", "x": 540, "y": 960},
        {"frame": 5, "type": "text", "value": "13"}, {"frame": 6, "type": "endedit"}]})"),
                                     "test");
    ASSERT_TRUE(script);
    display->SetInputScript(*script);
    engine.RunFrames(7);
    EXPECT_EQ(ended, std::vector<std::string>{"13"});
}

TEST_F(InputFieldTest, DisablingDropsTheFocusAndCopiesStartUnfocused) {
    field->ActivateInputField();
    // Copied while the original has the focus, the only moment at which a copy could wrongly take
    // it over.
    SceneObject* copy = SceneObject::Instantiate(*field->Owner(), canvasObject);
    EXPECT_FALSE(copy->GetComponent<InputField>()->IsFocused());
    field->Owner()->SetActive(false);
    // The focus is held by the event system, so it has to be released there too, or text would
    // still go to a disabled field.
    EXPECT_EQ(EventSystem::Current()->TextFocus(), nullptr);
}
