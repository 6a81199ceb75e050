// The puzzle controller contract: build the level and the screen, then play it to the result.
#pragma once

#include "engine/core/SceneObject.h"
#include "ui/PanelGame.h"

class PuzzleBase : public engine::Component {
    QB_ABSTRACT_COMPONENT("PuzzleBase")
public:
    virtual void InitGame() = 0;

    engine::Ref<engine::SceneObject> mCtnLevel;
    engine::Ref<engine::SceneObject> mWinFx;
    bool mIsWin = false;
    engine::Ref<PanelGame> mUIGame;

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mCtnLevel", mCtnLevel);
        engine::VisitRef(pVisitor, "mWinFx", mWinFx);
    }

protected:
    // Shared level start: hide the win effect, report the level start.
    void LevelStart();
};
