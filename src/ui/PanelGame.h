// The in-level game screen: level title, riddle, hint and no-ads buttons, level bar, result.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"
#include "ui/MMOBtns.h"
#include "ui/MMOLevelBar.h"
#include "ui/ResultPart.h"

class PanelGame : public BasePanel {
    QB_COMPONENT(PanelGame, "PanelGame")
public:
    // Wait before the native ad, and how long it shows alone before the result.
    static constexpr float kNativeDelaySeconds = 0.5f;
    // After a level opens, its win's confetti is rasterised ahead.
    static constexpr float kWinPictureDelaySeconds = 0.25f;
    // The result offers the multiplier roller from this level on.
    static constexpr int kRollerFromLevel = 4;
    static constexpr float kNativeShowSeconds = 1.0f;
    // The settings button's opacity while the won level blocks it.
    static constexpr float kBlockedSettingsAlpha = 0.45f;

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
    engine::Ref<MMOBtns> mMMOBtns;
    engine::Ref<engine::Button> mBtnSettings;
    engine::Ref<engine::Button> mBtnMoreGames;
    engine::Ref<engine::Button> mBtnNoAds;
    engine::Ref<engine::Button> mBtnTip;
    engine::Ref<ResultPart> mResult;
    int mLevel = 0;
    inline static bool sHasMoreGameClicked = false;

    MMOLevelBar* LevelBar() const { return mLevelBar.Get(); }

    void OnOpen() override;
    void OnClose() override;
    void OnFocus(bool pFocus) override;
    void SetLevelText(const std::string& pText);
    void SetTipText(const std::string& pText);
    void ShowTipBtn(bool pShow);
    // Shows the top mask; the settings button under it looks disabled.
    void ShowTopOpMask();
    // The won state also blocks the settings button (it looks disabled) until the normal state returns.
    void ShowWin(bool pShow);
    bool IsSettingsBlocked() const;
    // The result block is up (a toast then keeps clear of its buttons).
    bool IsResultShown() const;
    // The end of a won level: the native ad first when the remote switch allows and one is ready, then the result.
    void ShowOver();
    void ShowNative();
    // Pays the level's base diamonds and shows the result block.
    void ShowNext();

    void OnClickSettings();
    void OnClickMoreGame();
    void OnClickNoAds();
    void OnClickTip();
    void OnClickNext();
    void OnClickMMO();
    void OnClickSkin();
    void OnInvited();
    void OnPurchaseResult(const std::string& pID, bool pResult);

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BlockSettings(bool pBlocked);
    long mPurchaseToken = 0;
};
