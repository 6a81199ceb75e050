// The in-level game screen: level title, riddle, hint and no-ads buttons, level bar, result.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "ui/BasePanel.h"
#include "ui/MMOLevelBar.h"

class PanelGame : public BasePanel {
    QB_COMPONENT(PanelGame, "PanelGame")
public:
    std::function<void()> DelClickTip;
    std::function<void()> DelClickNext;
    std::function<void(bool)> DelFocus;

    engine::Ref<MMOLevelBar> mLevelBar;
    std::string mTxtLevel;
    std::string mTxtTip;

    void OnFocus(bool pFocus) override;
    void ShowTipBtn(bool pShow) { mTipBtnShown = pShow; }
    void ShowWin(bool pShow) { mWinShown = pShow; }
    void ShowTopOpMask() { mTopOpMask = true; }
    void ShowOver();

    void Reflect(engine::FieldVisitor& pVisitor) override { engine::VisitRef(pVisitor, "mLevelBar", mLevelBar); }

private:
    bool mTipBtnShown = true;
    bool mWinShown = false;
    bool mTopOpMask = false;
};
