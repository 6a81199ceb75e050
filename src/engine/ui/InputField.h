// Text input element: takes the keyboard focus when clicked, edits its text, reports the end of editing.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A click on the element (or ActivateInputField) makes it the event system's text focus and starts SDL text input;
// typed text is appended (integer fields keep only digits and a leading minus sign, up to CharacterLimit code
// points when that is above 0), backspace removes the last code point, and Return (or an injected end of editing)
// ends the editing: the focus is dropped and OnEndEdit receives the text. While focused the text label shows a
// caret after the text. With SelectAllOnFocus, taking the focus selects the whole text (the label tinted with
// kSelectionColor): typed text then replaces it and backspace clears it. Setting the text from code fires no event
// and drops the selection.
class InputField : public Component, public PointerClickHandler, public TextInputReceiver {
    QB_COMPONENT(InputField, "InputField")
public:
    enum class ContentType { Standard = 0, IntegerNumber = 1 };
    static constexpr Color kSelectionColor{0.16f, 0.45f, 0.91f, 1};

    InputField() = default;
    // A copy starts unfocused and with no listeners.
    InputField(const InputField& pOther);

    const std::string& GetText() const { return mText; }
    void SetText(std::string pText);
    Text* TextComponent() const { return mTextComponent.Get(); }
    void SetTextComponent(Text* pText);
    ContentType GetContentType() const { return mContentType; }
    void SetContentType(ContentType pType) { mContentType = pType; }
    int CharacterLimit() const { return mCharacterLimit; }
    void SetCharacterLimit(int pLimit) { mCharacterLimit = pLimit > 0 ? pLimit : 0; }
    bool SelectAllOnFocus() const { return mSelectAllOnFocus; }
    void SetSelectAllOnFocus(bool pSelect) { mSelectAllOnFocus = pSelect; }
    // True while the whole text is selected (from taking the focus until the first edit or the end of editing).
    bool IsAllSelected() const { return mAllSelected; }

    bool IsFocused() const;
    void ActivateInputField();
    void DeactivateInputField();

    UiEvent<const std::string&>& OnValueChanged() { return mOnValueChanged; }
    UiEvent<const std::string&>& OnEndEditEvent() { return mOnEndEdit; }

    void OnPointerClick(PointerEventData& pEvent) override;
    void OnTextInput(const std::string& pText) override;
    void OnTextBackspace() override;
    void OnEndEdit() override;

    void Reflect(FieldVisitor& pVisitor) override;

protected:
    void OnDisable() override;
    void LateUpdate() override { RefreshLabel(); }

private:
    void RefreshLabel();
    void SetAllSelected(bool pSelected);
    // pText filtered by the content type and the character limit, appended to pBase.
    std::string Appended(std::string pBase, const std::string& pText) const;

    std::string mText;
    Ref<Text> mTextComponent;
    ContentType mContentType = ContentType::Standard;
    int mCharacterLimit = 0;
    bool mSelectAllOnFocus = false;
    bool mAllSelected = false;
    // The label's own colour while the selection tint covers it.
    Color mLabelColor;
    UiEvent<const std::string&> mOnValueChanged;
    UiEvent<const std::string&> mOnEndEdit;
};

} // namespace engine
