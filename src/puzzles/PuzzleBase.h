// The puzzle controller contract and its shared frame: the game screen, the hint, the diamonds, the level end,
// and the feedback on each stroke.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "ui/PanelGame.h"

class PuzzleBase : public engine::Component {
    QB_ABSTRACT_COMPONENT("PuzzleBase")
public:
    // Level numbers 1 to this one teach the gesture with a hand guide.
    static constexpr int kGuideLevelCount = 3;
    // A failed stroke: the wrong sound's volume scale and the picture's shake.
    static constexpr float kWrongVolume = 0.8f;
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr int kShakeVibrato = 8;
    static constexpr float kShakeElasticity = 0.5f;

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
    // The result's continue button: a short fade to the next level.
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
    // The level's hand guides (the objects that show a hand), shown or not.
    virtual std::vector<engine::SceneObject*> LevelGuides() const = 0;
    // The object that carries the level's picture, and how far a failed stroke shakes it (in its parent's units).
    virtual engine::SceneObject* PictureObject() const = 0;
    virtual engine::Vec3 ShakePunch() const = 0;

    // A finger went down on the play area: the hand guide hides while it is down and a shake still running ends
    // at the picture's rest position, so the stroke lands where the player sees the picture.
    void OnStrokeBegin();
    // A stroke that did not win: the wrong sound, a light shake of the picture and, on the first levels, the hand
    // guide that the finger hid.
    void OnStrokeFailed();

private:
    // Opens the top bar and the game screen and binds its hint and next buttons; nullptr without a UI manager.
    PanelGame* OpenGameScreen();
    // Hides the win effect and reports the level start.
    void LevelStart();

    // The guides that were showing when the finger went down.
    std::vector<engine::Ref<engine::SceneObject>> mHiddenGuides;
};
