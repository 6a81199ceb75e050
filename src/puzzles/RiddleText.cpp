/*
 * Picks a riddle's text by language and puts it on the label beside it.
 */
#include "puzzles/RiddleText.h"

#include "engine/ui/Text.h"

const std::string& RiddleForLanguage(LanguageType pLanguage, const std::string& pEN, const std::string& pCN,
                                     const std::string& pJA) {
    // The result refers to one of the arguments, so it must not outlive them.
    const std::string* chosen = &pEN;
    if (pLanguage == LanguageType::Chinese) chosen = &pCN;
    if (pLanguage == LanguageType::Japanese) chosen = &pJA;
    return chosen->empty() ? pEN : *chosen;
}

std::string RiddleText::CurrentText() const {
    return RiddleForLanguage(LanguageConfig::CurrentLanguage(), mTextEN, mTextCN, mTextJA);
}

void RiddleText::Refresh() {
    if (auto* label = Owner()->GetComponent<engine::Text>()) label->SetText(CurrentText());
}
