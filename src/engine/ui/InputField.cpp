/*
 * Edits a UTF-8 string at its end from text events and mirrors it in a label. The focus is not
 * stored here: IsFocused asks the event system, and the caret and deactivation depend on its
 * answer. Typing and backspace change mText, then refresh the label, then call the listeners,
 * which therefore see the finished state.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
// In UTF-8, bytes of the form 10xxxxxx continue a code point; counting the others counts code
// points.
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

// Members are listed by hand: one added to the class is copied only if it is named here.
InputField::InputField(const InputField& pOther)
    : Component(pOther), PointerClickHandler(pOther), TextInputReceiver(pOther), mText(pOther.mText),
      mTextComponent(pOther.mTextComponent), mContentType(pOther.mContentType), mCharacterLimit(pOther.mCharacterLimit),
      mSelectAllOnFocus(pOther.mSelectAllOnFocus) {}

// The text is taken as given; the content type and the limit filter typed input only.
void InputField::SetText(std::string pText) {
    SetAllSelected(false);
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
    // Read before the focus is set, so that activating a field already focused does not select its
    // text again.
    bool wasFocused = IsFocused();
    events->SetTextFocus(this);
    if (!wasFocused && mSelectAllOnFocus && !mText.empty()) SetAllSelected(true);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    RefreshLabel();
}

void InputField::DeactivateInputField() {
    // Keeps this field from taking the focus away from another one, and ensures that an event
    // system exists below.
    if (!IsFocused()) return;
    SetAllSelected(false);
    EventSystem::Current()->SetTextFocus(nullptr);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    RefreshLabel();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

// The limit counts what pBase already holds: with a limit of 5, "1234" plus "56" gives "12345". In
// integer fields unwanted characters are skipped one by one, so "1-2" typed into an empty field
// gives "12".
std::string InputField::Appended(std::string pBase, const std::string& pText) const {
    for (const std::string& cp : CodePoints(pText)) {
        if (mCharacterLimit > 0 && CodePointCount(pBase) >= static_cast<size_t>(mCharacterLimit)) break;
        if (mContentType == ContentType::IntegerNumber) {
            bool digit = cp.size() == 1 && cp[0] >= '0' && cp[0] <= '9';
            bool sign = cp == "-" && pBase.empty();
            if (!digit && !sign) continue;
        }
        pBase += cp;
    }
    return pBase;
}

void InputField::OnTextInput(const std::string& pText) {
    // A selected text is replaced by what is typed; input the filter drops leaves it selected.
    std::string after = mAllSelected ? Appended("", pText) : Appended(mText, pText);
    if (mAllSelected && after.empty()) return;
    SetAllSelected(false);
    // Typing the same text over a selection only drops the selection, with no event.
    if (after == mText) return;
    mText = std::move(after);
    RefreshLabel();
    mOnValueChanged.InvokeGuarded("OnValueChanged", this, mText);
}

void InputField::OnTextBackspace() {
    if (mAllSelected) {
        SetAllSelected(false);
        mText.clear();
        RefreshLabel();
        mOnValueChanged.InvokeGuarded("OnValueChanged", this, mText);
        return;
    }
    if (mText.empty()) return;
    size_t end = mText.size() - 1;
    // Steps back to the first byte of the last code point, so a two-byte letter goes whole.
    while (end > 0 && IsContinuationByte(mText[end]))
        --end;
    mText.erase(end);
    RefreshLabel();
    mOnValueChanged.InvokeGuarded("OnValueChanged", this, mText);
}

// The focus is dropped first, so a listener finds the field inactive and may activate it again.
void InputField::OnEndEdit() {
    DeactivateInputField();
    mOnEndEdit.InvokeGuarded("OnEndEdit", this, mText);
}

// Disabling drops the focus without firing OnEndEdit.
void InputField::OnDisable() { DeactivateInputField(); }

void InputField::SetAllSelected(bool pSelected) {
    // Selecting twice would otherwise save the tint as the label's own colour.
    if (pSelected == mAllSelected) return;
    mAllSelected = pSelected;
    Text* label = mTextComponent.Get();
    if (!label) return;
    if (pSelected) {
        mLabelColor = label->GetColor();
        label->SetColor(kSelectionColor);
    } else {
        label->SetColor(mLabelColor);
    }
}

void InputField::RefreshLabel() {
    // The caret goes into the label only and never into mText.
    if (Text* label = mTextComponent.Get()) label->SetText(IsFocused() ? mText + "|" : mText);
}

void InputField::Reflect(FieldVisitor& pVisitor) {
    pVisitor.Field("text", mText);
    int type = static_cast<int>(mContentType);
    pVisitor.Field("contentType", type);
    // Any number other than 1 is read as Standard.
    mContentType = type == 1 ? ContentType::IntegerNumber : ContentType::Standard;
    pVisitor.Field("characterLimit", mCharacterLimit);
    pVisitor.Field("selectAllOnFocus", mSelectAllOnFocus);
    VisitRef(pVisitor, "textComponent", mTextComponent);
}

} // namespace engine
