// The in-level game screen: level title, riddle, hint and no-ads buttons, level bar, result.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"
#include "ui/MMOLevelBar.h"

class PanelGame : public BasePanel {
    QB_COMPONENT(PanelGame, "PanelGame")
public:
    std::function<void(bool)> DelFocus;
    std::function<void()> DelClickTip;
    std::function<void()> DelClickNext;

    engine::Ref<engine::SceneObject> mGobRedPoint;
    engine::Ref<engine::Text> mTxtLevel;
    engine::Ref<engine::Text> mTxtTip;
    engine::Ref<engine::SceneObject> mGobNormal;
    engine::Ref<engine::SceneObject> mGobWin;
    engine::Ref<engine::SceneObject> mGobTopOpMask;
    engine::Ref<engine::RectTransform> mRctNative;
    engine::Ref<engine::SceneObject> mGobDiamond;
    engine::Ref<engine::SceneObject> mGobRobux;
    engine::Ref<MMOLevelBar> mLevelBar;
    engine::Ref<engine::Button> mBtnSettings;
    engine::Ref<engine::Button> mBtnMoreGames;
    engine::Ref<engine::Button> mBtnNoAds;
    engine::Ref<engine::Button> mBtnTip;
    int mLevel = 0;
    inline static bool sHasMoreGameClicked = false;

    MMOLevelBar* LevelBar() const { return mLevelBar.Get(); }

    void OnOpen() override;
    void OnClose() override;
    void OnFocus(bool pFocus) override;
    void SetLevelText(const std::string& pText);
    void SetTipText(const std::string& pText);
    void ShowTipBtn(bool pShow);
    void ShowTopOpMask();
    void ShowWin(bool pShow);
    void ShowOver();

    void OnClickSettings();
    void OnClickMoreGame();
    void OnClickNoAds();
    void OnClickTip();
    void OnClickNext();
    void OnPurchaseResult(const std::string& pID, bool pResult);

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    long mPurchaseToken = 0;
};
