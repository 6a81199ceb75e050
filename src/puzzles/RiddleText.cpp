#include "puzzles/RiddleText.h"

#include "engine/ui/Text.h"
#include "ui/widgets/LanguageConfig.h"

std::string RiddleText::CurrentText() const {
    bool chinese = LanguageConfig::CurrentLanguage() == LanguageType::Chinese && !mTextCN.empty();
    return chinese ? mTextCN : mTextEN;
}

void RiddleText::Refresh() {
    if (auto* label = Owner()->GetComponent<engine::Text>()) label->SetText(CurrentText());
}
