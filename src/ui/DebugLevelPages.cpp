/*
 * Lays out the level list as side by side pages of grid cells and reports which level was pressed.
 * BeforeLoad sizes the content from Count, then ConfigCell places and fills a cell for a given
 * index. Both need a positive CountPerPage.
 */
#include "ui/DebugLevelPages.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "foundation/GameConfig.h"

int DebugLevelPages::Count() const {
    const GameConfig* config = GameConfig::Instance();
    return config ? static_cast<int>(config->LevelList.size()) : 0;
}

// Replaces every "{0}". The search resumes at the inserted number, which holds only digits and a
// possible sign, so the loop cannot match its own output.
std::string DebugLevelPages::ThumbnailPath(const std::string& pFormat, int pLevelID) {
    std::string path = pFormat;
    for (size_t at = path.find("{0}"); at != std::string::npos; at = path.find("{0}", at))
        path.replace(at, 3, std::to_string(pLevelID));
    return path;
}

void DebugLevelPages::Reflect(engine::FieldVisitor& pVisitor) {
    pVisitor.Field("CountPerPage", CountPerPage);
    pVisitor.Field("SlideSpeed", SlideSpeed);
    pVisitor.Field("sensitivity", sensitivity);
    engine::VisitRef(pVisitor, "mSpotView", mSpotView);
    engine::VisitRef(pVisitor, "mCtnPage", mCtnPage);
    engine::VisitRef(pVisitor, "mTplPage", mTplPage);
    engine::VisitRef(pVisitor, "mTplCell", mTplCell);
    pVisitor.Field("mColumns", mColumns);
    pVisitor.Field("mCellSize", mCellSize);
    pVisitor.Field("mThumbnailPath", mThumbnailPath);
}

float DebugLevelPages::PageWidth() { return engine::RectTransform::Of(Owner())->Size().x; }

// The pages lie side by side in the content, one viewport wide each.
void DebugLevelPages::BeforeLoad() {
    if (!mCtnPage || CountPerPage <= 0) return;
    int count = std::max(0, Count());
    // Rounds up: 10 levels at 9 per page give (10 + 8) / 9 = 2 pages. An empty list still gets one
    // page.
    int pages = std::max(1, (count + CountPerPage - 1) / CountPerPage);
    engine::RectTransform* content = engine::RectTransform::Of(mCtnPage.Get());
    content->SetSizeDelta({pages * PageWidth(), content->SizeDelta().y});
}

void DebugLevelPages::ConfigCell(engine::SceneObject& pCell, int pIndex) {
    int columns = std::max(1, mColumns);
    int slot = pIndex % CountPerPage;
    if (engine::SceneObject* page = pCell.Parent())
        engine::RectTransform::Of(page)->SetAnchoredPosition({(pIndex / CountPerPage) * PageWidth(), 0});
    // Half a cell is added to reach the cell's centre, and y runs downwards. With 3 columns of 300
    // x 330, slot 4 is column 1, row 1, at (450, -495).
    engine::RectTransform::Of(&pCell)->SetAnchoredPosition(
        {(slot % columns + 0.5f) * mCellSize.x, -(slot / columns + 0.5f) * mCellSize.y});

    auto* cell = pCell.GetComponent<DebugLevelCell>();
    const GameConfig* config = GameConfig::Instance();
    // The cell is already placed by now; only its content is skipped.
    if (!cell || !config || pIndex >= static_cast<int>(config->LevelList.size())) return;
    cell->mLevel = pIndex + 1;
    if (auto* label = cell->mTxtLevel.Get()) label->SetText(std::to_string(cell->mLevel));
    if (auto* thumb = cell->mImgThumb.Get())
        thumb->SetSpritePath(ThumbnailPath(mThumbnailPath, config->LevelList[pIndex]));
    // Configuring a cell again must not add a second listener. The listener reads mLevel when
    // pressed, so one binding follows later changes.
    if (!cell->mBound && cell->mBtnLevel) {
        cell->mBound = true;
        engine::Ref<DebugLevelCell> cellRef(cell);
        engine::Ref<DebugLevelPages> self(this);
        cell->mBtnLevel->OnClick().AddListener([cellRef, self] {
            if (cellRef && self && self->DelChooseLevel) self->DelChooseLevel(cellRef->mLevel);
        });
    }
}
