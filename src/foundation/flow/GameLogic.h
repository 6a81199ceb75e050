// Entry object of the game scene: applies settings, starts the reward checks and the scene's puzzle.
#pragma once

#include "engine/core/SceneObject.h"
#include "puzzles/PuzzleBase.h"

class GameLogic : public engine::Component {
    QB_COMPONENT(GameLogic, "GameLogic")
public:
    // Half the view's height in world units on a 9:16 screen (the screen height spans 23 world units); on a narrower
    // screen the camera keeps the view's width and gains height (engine::Camera::KeepsReferenceWidth).
    static constexpr float kCameraOrthographicSize = 11.5f;

    // The most ids of a remote level list used; the rest are dropped with an error.
    static constexpr size_t kMaxLevelListIds = 10000;

    engine::Ref<PuzzleBase> mPuzzleGame;

    void StartGame();
    void CheckOnlineLevelList();
    void AdjustCamera();

    void Reflect(engine::FieldVisitor& pVisitor) override { engine::VisitRef(pVisitor, "mPuzzleGame", mPuzzleGame); }

protected:
    void Start() override;
};

// Parses a comma-separated list of decimal integers; pieces that do not parse are skipped.
std::vector<int> ParseLevelList(const std::string& pText);