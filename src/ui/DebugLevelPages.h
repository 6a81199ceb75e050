// The debug level picker's pages: one cell per level of the level list (thumbnail and number), a grid per page.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PageView.h"

class DebugLevelCell : public engine::Component {
    QB_COMPONENT(DebugLevelCell, "DebugLevelCell")
public:
    engine::Ref<engine::Button> mBtnLevel;
    engine::Ref<engine::Image> mImgThumb;
    engine::Ref<engine::Text> mTxtLevel;
    // The level number the cell shows (1-based).
    int mLevel = 0;
    bool mBound = false;

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mBtnLevel", mBtnLevel);
        engine::VisitRef(pVisitor, "mImgThumb", mImgThumb);
        engine::VisitRef(pVisitor, "mTxtLevel", mTxtLevel);
    }
};

class DebugLevelPages : public PageView {
    QB_COMPONENT(DebugLevelPages, "DebugLevelPages")
public:
    // Cells per row; a page holds CountPerPage cells in rows of this many.
    int mColumns = 3;
    engine::Vec2 mCellSize{300, 330};
    // The thumbnail of a level id: "{0}" stands for the id.
    std::string mThumbnailPath = "Image/Level/{0}/idle";
    // A cell was pressed: the level number.
    std::function<void(int)> DelChooseLevel;

    // The levels of GameConfig's level list.
    int Count() const override;
    static std::string ThumbnailPath(const std::string& pFormat, int pLevelID);

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void AwakeInit() override {}
    void BeforeLoad() override;
    void ConfigCell(engine::SceneObject& pCell, int pIndex) override;

private:
    float PageWidth();
};
