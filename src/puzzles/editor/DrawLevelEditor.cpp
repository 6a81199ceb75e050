/*
 * Lets a designer redraw the hint of a draw level and save it. The chosen level number is kept in
 * SettingsStore, counts from 1 and wraps round GameConfig's list, whose entries are the ids that
 * name the level files. LoadLevel builds that level and ties the drawer to SaveTip, so each line
 * drawn replaces the hint in the loaded object only. OnClickSave then switches the object to its
 * in-game look, writes it as JSON and refreshes the loaded asset.
 */
#include "puzzles/editor/DrawLevelEditor.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Prefab.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/Image.h"
#include "foundation/Const.h"
#include "foundation/EngineResourceLoaders.h"
#include "foundation/GameConfig.h"
#include "foundation/ResourceManager.h"
#include "foundation/Tools.h"
#include "ui/UIUtils.h"

namespace {
int LevelCount() {
    const GameConfig* config = GameConfig::Instance();
    return config ? static_cast<int>(config->LevelList.size()) : 0;
}

// Floats as written by the level file: four decimals are a hundredth of a canvas unit.
void RoundNumbers(nlohmann::json& pJson) {
    // 12.34567 becomes 123456.7, is rounded to 123457 and ends as 12.3457. Integers are left
    // alone; arrays and objects are walked down to their numbers.
    if (pJson.is_number_float()) {
        pJson = std::round(pJson.get<double>() * 1e4) / 1e4;
    } else if (pJson.is_structured()) {
        for (auto& child : pJson)
            RoundNumbers(child);
    }
}
} // namespace

// Blanks around the number are dropped, so " 12 " gives 12. "-1" is accepted and wrapped later,
// while "+5" is refused, as from_chars takes no plus sign.
std::optional<int> ParseLevelNumber(const std::string& pText) {
    size_t first = pText.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    size_t last = pText.find_last_not_of(" \t\r\n");
    int value = 0;
    const char* begin = pText.data() + first;
    const char* end = pText.data() + last + 1;
    auto [stop, ec] = std::from_chars(begin, end, value);
    // Both tests are needed: ec catches text with no number and values too large for int, and stop
    // catches trailing characters, as in "12a".
    if (ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

int DrawLevelEditor::CurrentEditLevel() { return engine::SettingsStore::GetInt(kEditLevelKey, 1); }

void DrawLevelEditor::SetCurrentEditLevel(int pLevel) {
    int count = LevelCount();
    if (count <= 0) {
        engine::Log::Error("Editor: GameConfig has no levels");
        return;
    }
    // Numbers below 1 count back from the end: with 10 levels, 0 is stored as 10 and -15 becomes
    // -5, index 4, stored as 5. Above the end they start over, so 11 is stored as 1.
    if (pLevel <= 0) pLevel += count;
    // A floor modulo, so that numbers below 1 - count wrap as well.
    const long long index = ((static_cast<long long>(pLevel) - 1) % count + count) % count;
    engine::SettingsStore::SetInt(kEditLevelKey, static_cast<int>(index) + 1);
}

int DrawLevelEditor::CurrentLevelID() {
    const GameConfig* config = GameConfig::Instance();
    // There is no id to return without levels, so this throws; LoadLevel and LevelFile, which call
    // it, pass the exception on.
    if (!config || config->LevelList.empty()) throw std::runtime_error("Editor: GameConfig has no levels");
    const long long count = static_cast<long long>(config->LevelList.size());
    // Wrapped again on reading, since the stored number may come from a time when the list was
    // longer.
    const long long index = ((static_cast<long long>(CurrentEditLevel()) - 1) % count + count) % count;
    return config->LevelList[static_cast<size_t>(index)];
}

void DrawLevelEditor::Awake() {
    engine::Ref<DrawLevelEditor> self(this);
    // Takes any member function without parameters and drops its result, so OnClickSave can be
    // bound although it returns a bool.
    auto bind = [&](engine::Ref<engine::Button>& pButton, auto pHandler) {
        UIUtils::BindBtn(
            pButton.Get(),
            [self, pHandler] {
                if (self) (self.Get()->*pHandler)();
            },
            AudioClipType::None);
    };
    bind(mBtnLoad, &DrawLevelEditor::OnClickLoad);
    bind(mBtnLast, &DrawLevelEditor::OnClickLast);
    bind(mBtnNext, &DrawLevelEditor::OnClickNext);
    bind(mBtnSave, &DrawLevelEditor::OnClickSave);
    // Finishing an edit in the number field loads the level just as the load button does.
    if (engine::InputField* input = mIpfLevel.Get())
        input->OnEndEditEvent().AddListener([self](const std::string&) {
            if (self) self->OnClickLoad();
        });
}

void DrawLevelEditor::Start() {
    if (LineDrawer* drawer = mDrawer.Get()) {
        drawer->InitDrawer(mTransPencil.Get(), {0, 1, 1, 1});
        drawer->SetSmoothDraw(true);
    }
    if (engine::InputField* input = mIpfLevel.Get()) input->SetText(std::to_string(CurrentEditLevel()));
    LoadLevel();
}

void DrawLevelEditor::LoadLevel() {
    // The old level goes first, or both would lie in the container together. Clearing mLevel also
    // means a failed load leaves no level to edit or save.
    if (LevelDrawPart* previous = mLevel.Get()) engine::SceneObject::Destroy(previous->Owner());
    mLevel.Reset();
    // Shows the number after wrapping, so 0 typed with 10 levels turns into 10.
    if (engine::InputField* input = mIpfLevel.Get()) input->SetText(std::to_string(CurrentEditLevel()));
    std::string path = Const::Path::GetDrawLevel(CurrentLevelID());
    auto asset = ResourceManager::Instance()->LoadRes<engine::PrefabAsset>(path);
    engine::SceneObject* levelObject = asset ? asset->Instantiate(mCtnLevel.Get()) : nullptr;
    if (!levelObject) {
        SetStatus("Cannot load " + path);
        return;
    }
    levelObject->transform().localScale = {1, 1, 1};
    mLevel.Reset(levelObject->GetComponent<LevelDrawPart>());
    LevelDrawPart* level = mLevel.Get();
    if (!level) {
        engine::Log::Error("Editor: " + path + " has no LevelDrawPart");
        SetStatus(path + " is no draw level");
        return;
    }
    // Hint and solved picture are both shown for drawing against. OnClickSave has to undo this
    // before it writes.
    level->ShowTip(true);
    level->ViewWin();
    ShowMarkers();
    if (LineDrawer* drawer = mDrawer.Get()) {
        engine::Ref<DrawLevelEditor> self(this);
        drawer->DelDrawLinePoints = [self](const std::vector<engine::Vec3>& pPoints) {
            if (self) self->SaveTip(pPoints);
        };
    }
    // substr cuts the length to five characters without rounding: 3.141593 shows as 3.141.
    SetStatus("Level " + std::to_string(CurrentEditLevel()) + " (id " + std::to_string(CurrentLevelID()) +
              "): hint length " + std::to_string(level->TipLength()).substr(0, 5) + ", " +
              std::to_string(level->DrawPath().size()) + " hit points");
}

void DrawLevelEditor::SaveTip(const std::vector<engine::Vec3>& pLinePoints) {
    LevelDrawPart* level = mLevel.Get();
    // An empty line leaves the present hint as it is.
    if (!level || pLinePoints.empty()) return;
    level->SetLevelTip(pLinePoints);
    // Coloured again because the hit points may have changed with the hint.
    ShowMarkers();
    SetStatus("New hint: length " + std::to_string(level->TipLength()).substr(0, 5) + ", " +
              std::to_string(level->DrawPath().size()) + " hit points (not saved)");
}

void DrawLevelEditor::OnClickLoad() {
    engine::InputField* input = mIpfLevel.Get();
    if (!input) return;
    std::optional<int> level = ParseLevelNumber(input->GetText());
    // Text that is no number changes neither the stored level nor the loaded one.
    if (!level) return;
    SetCurrentEditLevel(*level);
    LoadLevel();
}

void DrawLevelEditor::OnClickLast() {
    // Stepping back from level 1 gives 0, which SetCurrentEditLevel turns into the last level.
    // Saturating keeps a stored number at the edge of int from overflowing.
    SetCurrentEditLevel(Tools::SaturatingAdd(CurrentEditLevel(), -1));
    LoadLevel();
}

void DrawLevelEditor::OnClickNext() {
    SetCurrentEditLevel(Tools::SaturatingAdd(CurrentEditLevel(), 1));
    LoadLevel();
}

std::optional<std::filesystem::path> DrawLevelEditor::LevelFile() const {
    // An empty root means there is nowhere to save, which OnClickSave reports.
    if (mSaveRoot.empty()) return std::nullopt;
    return mSaveRoot / "Games" / "draw" / (Const::Path::GetDrawLevel(CurrentLevelID()) + ".json");
}

bool DrawLevelEditor::OnClickSave() {
    LevelDrawPart* level = mLevel.Get();
    std::optional<std::filesystem::path> file = LevelFile();
    if (!file) {
        engine::Log::Error("Editor: saving needs --assets naming the assets folder to write into");
        SetStatus("Not saved: start the editor with --assets DIR");
        return false;
    }
    if (!level) {
        engine::Log::Error("Editor: no level is loaded");
        return false;
    }
    // The level as the game loads it: solved picture hidden at full alpha, hint line off.
    level->ResetWinAlpha();
    level->ShowWin(false);
    level->ShowTip(false);
    // Write takes the object as it stands, so the three calls above must come first and the
    // editing view must be restored only afterwards.
    nlohmann::json written = engine::Prefab::Write(*level->Owner());
    // Restored before the file is touched, so a failed write still leaves the level ready for
    // editing.
    level->ShowTip(true);
    level->ViewWin();
    RoundNumbers(written);
    try {
        // Creating the folders and writing the file may both throw; either way the status shows
        // the reason and the loaded asset keeps its old data.
        std::filesystem::create_directories(file->parent_path());
        engine::AtomicFile::Write(*file, written.dump(1) + "\n");
    } catch (const std::exception& e) {
        engine::Log::Error("Editor: " + file->string() + " cannot be written: " + e.what());
        SetStatus("Not saved: " + std::string(e.what()));
        return false;
    }
    // Later loads in this run see the saved level.
    std::string path = Const::Path::GetDrawLevel(CurrentLevelID());
    // Done only after the write has succeeded, and with the rounded numbers, so a reload matches
    // the file.
    if (auto asset = ResourceManager::Instance()->LoadRes<engine::PrefabAsset>(path)) asset->data = written;
    engine::Log::Info("Editor: saved " + file->string());
    SetStatus("Saved " + file->filename().string());
    return true;
}

void DrawLevelEditor::ShowMarkers() {
    LevelDrawPart* level = mLevel.Get();
    if (!level) return;
    // Points whose object is gone or has no Image are passed over.
    for (auto& point : level->DrawPath())
        if (engine::SceneObject* p = point.Get())
            if (auto* image = p->GetComponent<engine::Image>()) image->SetColor({0, 1, 0, kEditorPointAlpha});
}

void DrawLevelEditor::SetStatus(const std::string& pText) {
    if (engine::Text* status = mTxtStatus.Get()) status->SetText(pText);
}

void DrawLevelEditor::Reflect(engine::FieldVisitor& pVisitor) {
    // mLevel is not visited, because LoadLevel sets it at run time.
    engine::VisitRef(pVisitor, "mDrawer", mDrawer);
    engine::VisitRef(pVisitor, "mCtnLevel", mCtnLevel);
    engine::VisitRef(pVisitor, "mTransPencil", mTransPencil);
    engine::VisitRef(pVisitor, "mIpfLevel", mIpfLevel);
    engine::VisitRef(pVisitor, "mBtnLoad", mBtnLoad);
    engine::VisitRef(pVisitor, "mBtnLast", mBtnLast);
    engine::VisitRef(pVisitor, "mBtnNext", mBtnNext);
    engine::VisitRef(pVisitor, "mBtnSave", mBtnSave);
    engine::VisitRef(pVisitor, "mTxtStatus", mTxtStatus);
}
