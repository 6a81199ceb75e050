// A riddle carried by a level object: its English and Chinese texts, shown in the player's language.
#pragma once

#include <string>

#include "engine/core/SceneObject.h"

// Sets the text label on its object when it is created: the Chinese text for Chinese players, the English text
// for everyone else (and when the Chinese text is empty).
class RiddleText : public engine::Component {
    QB_COMPONENT(RiddleText, "RiddleText")
public:
    std::string mTextEN;
    std::string mTextCN;

    // The text for the language in force.
    std::string CurrentText() const;
    void Refresh();

    void Reflect(engine::FieldVisitor& pVisitor) override {
        pVisitor.Field("mTextEN", mTextEN);
        pVisitor.Field("mTextCN", mTextCN);
    }

protected:
    void Awake() override { Refresh(); }
};
