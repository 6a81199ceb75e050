// The debug level picker: pages of level thumbnails with page dots; a pressed level reloads the game at it.
// Opened from the debug console.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"
#include "ui/DebugLevelPages.h"

class PanelDebugLevels : public BasePanel {
    QB_COMPONENT(PanelDebugLevels, "PanelDebugLevels")
public:
    static constexpr const char* kGroupName = "Tools";
    static constexpr const char* kOpenLabel = "选关";
    // Distance between the page dots' centres, in canvas units.
    static constexpr float kSpotSpacing = 56;

    engine::Ref<DebugLevelPages> mPages;
    engine::Ref<engine::Button> mBtnClose;
    engine::Ref<engine::Button> mBtnLast;
    engine::Ref<engine::Button> mBtnNext;
    engine::Ref<engine::Text> mTxtPage;

    // Registers the console's action that opens the picker.
    static void OnStartup();
    // Opens the picker on the game screen; false (logged) without one.
    static bool OpenPicker();

    void OnOpen() override;
    void ChooseLevel(int pLevel);

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mPages", mPages);
        engine::VisitRef(pVisitor, "mBtnClose", mBtnClose);
        engine::VisitRef(pVisitor, "mBtnLast", mBtnLast);
        engine::VisitRef(pVisitor, "mBtnNext", mBtnNext);
        engine::VisitRef(pVisitor, "mTxtPage", mTxtPage);
    }

protected:
    void Awake() override;

private:
    void ShowPage(int pPage);
};
