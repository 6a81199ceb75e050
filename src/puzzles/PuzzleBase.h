// The puzzle controller contract and its shared frame: the game screen, the hint, the diamonds, the level end.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "ui/PanelGame.h"

class PuzzleBase : public engine::Component {
    QB_ABSTRACT_COMPONENT("PuzzleBase")
public:
    // Builds the level, opens the top bar and the game screen, dresses the screen and reports the level start.
    virtual void InitGame();
    // Whether a level id has the content this puzzle kind plays (checked against the remote level list).
    virtual bool HasLevelContent(int pLevelID) const = 0;

    // The hint button: a rewarded advertisement that buys the hint.
    void ShowTip();
    void TipAdSucceed();
    // Diamond callback of the reward module's level pass and bonus pop-ups: pays and flies the diamonds in.
    static void GetBonus(engine::Vec3 pPos, int pBonus);
    // The id of the level that follows the current one in the level list; 0 without a list.
    static int NextLevelID();
    // Completion of the reward module's level pass: level end, then Over 0.5 s later.
    void Win();
    // The interstitial before the result, and the level advance.
    void Over();
    // The result's continue button: the next level.
    virtual void ToNext();

    engine::Ref<engine::SceneObject> mCtnLevel;
    engine::Ref<engine::SceneObject> mWinFx;
    bool mIsWin = false;
    engine::Ref<PanelGame> mUIGame;

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mCtnLevel", mCtnLevel);
        engine::VisitRef(pVisitor, "mWinFx", mWinFx);
    }

protected:
    // What the kinds do differently in InitGame: build the level, then what the open game screen shows.
    virtual void BuildLevel() = 0;
    virtual void DressGameScreen(PanelGame& pGame) = 0;
    // The level's hint on or off.
    virtual void ShowLevelTip(bool pShow) = 0;
    // The name used in log lines ("Erase puzzle").
    virtual const char* KindName() const = 0;

private:
    // Opens the top bar and the game screen and binds its hint and next buttons; nullptr without a UI manager.
    PanelGame* OpenGameScreen();
    // Hides the win effect and reports the level start.
    void LevelStart();
};
