// One milestone of the game screen's level bar: its level label and the passed mark.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class MMOLevelSpot : public engine::Component {
    QB_COMPONENT(MMOLevelSpot, "MMOLevelSpot")
public:
    engine::Ref<engine::SceneObject> mGobPassed;
    engine::Ref<engine::Text> mTxtLevel;
    int mLevel = 0;

    // The label reads "Level" and the number with no blank (not localised).
    void SetLevel(int pLevel);
    // Marks the spot passed when pCurrentLevel reached it; true when it is exactly this spot's level.
    bool SetPassed(int pCurrentLevel);

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mGobPassed", mGobPassed);
        engine::VisitRef(pVisitor, "mTxtLevel", mTxtLevel);
        pVisitor.Field("mLevel", mLevel);
    }
};
