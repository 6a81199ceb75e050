// The draw-level authoring scene's controller: load a level, record one stroke as its hint path, save the level.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "puzzles/LevelDrawPart.h"
#include "puzzles/LineDrawer.h"

class DrawLevelEditor : public engine::Component {
    QB_COMPONENT(DrawLevelEditor, "DrawLevelEditor")
public:
    // Settings-store key of the level number being edited.
    static constexpr const char* kEditLevelKey = "mCurrentEditLevel";
    // Alpha of the hit points while editing, so the designer sees where they fell.
    static constexpr float kEditorPointAlpha = 0.5f;

    engine::Ref<LineDrawer> mDrawer;
    engine::Ref<engine::SceneObject> mCtnLevel;
    engine::Ref<engine::SceneObject> mTransPencil;
    engine::Ref<engine::InputField> mIpfLevel;
    engine::Ref<engine::Button> mBtnLoad;
    engine::Ref<engine::Button> mBtnLast;
    engine::Ref<engine::Button> mBtnNext;
    engine::Ref<engine::Button> mBtnSave;
    engine::Ref<engine::Text> mTxtStatus;
    engine::Ref<LevelDrawPart> mLevel;
    // The assets folder that saving writes into (the one --assets named); empty: saving is refused.
    std::filesystem::path mSaveRoot;

    // The level number being edited, 1 ... the level count (1 when none is stored).
    static int CurrentEditLevel();
    // Wraps into 1 ... count: values up to 0 get the count added once, then ((v - 1) mod count) + 1.
    static void SetCurrentEditLevel(int pLevel);
    // The level id of the edited level number, as the game maps level numbers to ids.
    static int CurrentLevelID();

    LevelDrawPart* Level() const { return mLevel.Get(); }

    void LoadLevel();
    void SaveTip(const std::vector<engine::Vec3>& pLinePoints);
    void OnClickLoad();
    void OnClickLast();
    void OnClickNext();
    // Writes the level object to mSaveRoot/Games/draw/LevelDraw/LevelDraw_<id>.json; false (logged) when it cannot.
    bool OnClickSave();
    // The file OnClickSave writes; none without a save folder.
    std::optional<std::filesystem::path> LevelFile() const;

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowMarkers();
    void SetStatus(const std::string& pText);
};

// Parses a whole decimal integer (surrounding blanks allowed); none otherwise.
std::optional<int> ParseLevelNumber(const std::string& pText);
