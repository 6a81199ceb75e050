// A riddle carried by a level object: its English, Chinese and Japanese texts, shown in the player's language.
#pragma once

#include <string>

#include "engine/core/SceneObject.h"
#include "ui/widgets/LanguageConfig.h"

// The riddle for pLanguage: the Chinese or Japanese text for those languages, the English text for every other
// language and whenever the chosen text is empty (older data without it).
const std::string& RiddleForLanguage(LanguageType pLanguage, const std::string& pEN, const std::string& pCN,
                                     const std::string& pJA);

// Sets the text label on its object when it is created to the riddle in the language in force.
class RiddleText : public engine::Component {
    QB_COMPONENT(RiddleText, "RiddleText")
public:
    std::string mTextEN;
    std::string mTextCN;
    std::string mTextJA;

    // The text for the language in force.
    std::string CurrentText() const;
    void Refresh();

    void Reflect(engine::FieldVisitor& pVisitor) override {
        pVisitor.Field("mTextEN", mTextEN);
        pVisitor.Field("mTextCN", mTextCN);
        pVisitor.Field("mTextJA", mTextJA);
    }

protected:
    void Awake() override { Refresh(); }
};
