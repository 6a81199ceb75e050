#include "engine/ui/InputField.h"

#include <SDL.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CodePointCount(const std::string& pText) {
    size_t count = 0;
    for (char c : pText)
        if (!IsContinuationByte(c)) ++count;
    return count;
}

// Splits UTF-8 text into its code points (as byte strings).
std::vector<std::string> CodePoints(const std::string& pText) {
    std::vector<std::string> out;
    for (char c : pText) {
        if (IsContinuationByte(c) && !out.empty())
            out.back() += c;
        else
            out.emplace_back(1, c);
    }
    return out;
}
} // namespace

InputField::InputField(const InputField& pOther)
    : Component(pOther), PointerClickHandler(pOther), TextInputReceiver(pOther), mText(pOther.mText),
      mTextComponent(pOther.mTextComponent), mContentType(pOther.mContentType),
      mCharacterLimit(pOther.mCharacterLimit) {}

void InputField::SetText(std::string pText) {
    mText = std::move(pText);
    RefreshLabel();
}

void InputField::SetTextComponent(Text* pText) {
    mTextComponent.Reset(pText);
    RefreshLabel();
}

bool InputField::IsFocused() const {
    EventSystem* events = EventSystem::Current();
    return events && events->TextFocus() == this;
}

void InputField::ActivateInputField() {
    EventSystem* events = EventSystem::Current();
    if (!events || !IsActiveAndEnabled()) return;
    events->SetTextFocus(this);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    RefreshLabel();
}

void InputField::DeactivateInputField() {
    if (!IsFocused()) return;
    EventSystem::Current()->SetTextFocus(nullptr);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    RefreshLabel();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnTextInput(const std::string& pText) {
    std::string before = mText;
    for (const std::string& cp : CodePoints(pText)) {
        if (mCharacterLimit > 0 && CodePointCount(mText) >= static_cast<size_t>(mCharacterLimit)) break;
        if (mContentType == ContentType::IntegerNumber) {
            bool digit = cp.size() == 1 && cp[0] >= '0' && cp[0] <= '9';
            bool sign = cp == "-" && mText.empty();
            if (!digit && !sign) continue;
        }
        mText += cp;
    }
    if (mText == before) return;
    RefreshLabel();
    mOnValueChanged.InvokeGuarded("OnValueChanged", this, mText);
}

void InputField::OnTextBackspace() {
    if (mText.empty()) return;
    size_t end = mText.size() - 1;
    while (end > 0 && IsContinuationByte(mText[end]))
        --end;
    mText.erase(end);
    RefreshLabel();
    mOnValueChanged.InvokeGuarded("OnValueChanged", this, mText);
}

void InputField::OnEndEdit() {
    DeactivateInputField();
    mOnEndEdit.InvokeGuarded("OnEndEdit", this, mText);
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::RefreshLabel() {
    if (Text* label = mTextComponent.Get()) label->SetText(IsFocused() ? mText + "|" : mText);
}

void InputField::Reflect(FieldVisitor& pVisitor) {
    pVisitor.Field("text", mText);
    int type = static_cast<int>(mContentType);
    pVisitor.Field("contentType", type);
    mContentType = type == 1 ? ContentType::IntegerNumber : ContentType::Standard;
    pVisitor.Field("characterLimit", mCharacterLimit);
    VisitRef(pVisitor, "textComponent", mTextComponent);
}

} // namespace engine
