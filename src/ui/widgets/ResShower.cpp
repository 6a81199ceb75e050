/*
 * Shows a currency amount and animates its changes. FlyRes is the full path: it launches the
 * coins, shows the pop-up and starts CountUp, whose steps end in RefreshRes. RefreshRes is where
 * the number label is written, and it calls DelResRefresh every time, so a listener is told of
 * each step and not just of the total. Coins and number are not linked to each other: they keep
 * pace only through the timing constants. Init has to come before the first pop-up, which starts
 * from the position recorded there.
 */
#include "ui/widgets/ResShower.h"

#include <cstdio>
#include <random>

#include "engine/core/Engine.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Tools.h"

namespace {

std::mt19937& CoinRandom() {
    // One generator serves all counters and is seeded on first use, so coins launched in the same
    // frame still draw different values.
    static std::mt19937 sRandom{std::random_device{}()};
    return sRandom;
}

// Local position of the centre of a rectangle in its own space (where a centre-anchored child sits at 0, 0).
engine::Vec2 CentreOf(engine::RectTransform* pRect) {
    // A rectangle with x -20, y 0, width 80 and height 40 has its centre at (20, 20).
    engine::Rect rect = pRect->GetRect();
    return {rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
}

} // namespace

void ResShower::Reflect(engine::FieldVisitor& pVisitor) {
    engine::VisitRef(pVisitor, "mTplCurrency", mTplCurrency);
    engine::VisitRef(pVisitor, "mRctBg", mRctBg);
    engine::VisitRef(pVisitor, "mRctCurrencyIcon", mRctCurrencyIcon);
    engine::VisitRef(pVisitor, "mTxtCurrency", mTxtCurrency);
    engine::VisitRef(pVisitor, "mTxtCurrencyChange", mTxtCurrencyChange);
    engine::VisitRef(pVisitor, "mMainCam", mMainCam);
    engine::VisitRef(pVisitor, "mUICam", mUICam);
    pVisitor.Field("mAddColor", mAddColor);
    pVisitor.Field("mReduceColor", mReduceColor);
    pVisitor.Field("mFixLength", mFixLength);
    pVisitor.Field("mUseShort", mUseShort);
}

void ResShower::Init(engine::Camera* pMainCam, engine::Camera* pUICam) {
    mMainCam = pMainCam;
    mUICam = pUICam;
    // Has to be read while the pop-up is at rest: during a pop the label is displaced, and that
    // position would become the start of later ones.
    if (auto* change = mTxtCurrencyChange.Get()) mChangeOriginalPos = change->Rect()->AnchoredPosition();
}

void ResShower::RefreshRes(int pCount) {
    // Kept even without a label, because AddCoins counts on from this value.
    mCurrentNum = pCount;
    if (auto* label = mTxtCurrency.Get()) {
        // The text goes in before the width is measured, so the background fits the new number: a
        // preferred width of 76 gives a background of 200.
        label->SetText(mUseShort ? NumForShort(pCount) : std::to_string(pCount));
        if (!mFixLength)
            if (auto* back = mRctBg.Get())
                back->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                                label->PreferredWidth() + 124.0f);
    }
    if (DelResRefresh) DelResRefresh();
}

void ResShower::FlyRes(engine::Vec3 pWorldPos, int pFlyCount, int pCoinCount, int pFinalCount) {
    mFinalCount = pFinalCount;
    // Each coin waits one step longer than the one before: with 20 coins the delays run from 0 to
    // 0.38 seconds.
    for (int i = 0; i < pFlyCount; ++i)
        FlyOneCoin(pWorldPos, static_cast<float>(i) * kStepSeconds);
    PopResChange(pCoinCount);
    mCountUp = engine::Engine::Get().Routines().Start(CountUp(pFlyCount, pCoinCount), this);
}

bool ResShower::IsCounting() const { return mCountUp != 0 && engine::Engine::Get().Routines().IsRunning(mCountUp); }

void ResShower::FlyOneCoin(engine::Vec3 pWorldPos, float pDelay) {
    engine::RectTransform* icon = mRctCurrencyIcon.Get();
    engine::SceneObject* coinTemplate = mTplCurrency.Get();
    // Without an icon or a template no coin appears, yet FlyRes still shows the pop-up and counts
    // up.
    if (!icon || !coinTemplate) return;
    // The converted point is relative to the icon's own origin, while the coin is anchored to the
    // icon's centre; subtracting the centre changes from one to the other.
    engine::Vec2 start = GetLocalPosInRect(pWorldPos, icon, mMainCam.Get(), mUICam.Get()) - CentreOf(icon);

    // As a child of the icon the coin has its target at (0, 0), wherever the icon is on the
    // screen.
    engine::SceneObject* coin = engine::SceneObject::Instantiate(*coinTemplate, icon->Owner());
    coin->SetActive(true);
    coin->transform().localScale = engine::Vec3::One();
    engine::RectTransform* rect = engine::RectTransform::Of(coin);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetAnchoredPosition(start);

    // The burst ends up to 250 units from the start on either axis, with a jump power of 100 to
    // 399, both included.
    std::uniform_real_distribution<float> spread(-250.0f, 250.0f);
    std::uniform_int_distribution<int> height(100, 399);
    float dx = spread(CoinRandom());
    float dy = spread(CoinRandom());
    float power = static_cast<float>(height(CoinRandom()));
    // The tween callbacks run in later frames, when the coin may already be gone; the Ref lets
    // them notice that.
    engine::Ref<engine::RectTransform> rectRef(rect);
    auto burst =
        engine::Tween::Jump<engine::Vec2>([rectRef] { return rectRef ? rectRef->AnchoredPosition() : engine::Vec2{}; },
                                          [rectRef](engine::Vec2 pPos) {
                                              if (rectRef) rectRef->SetAnchoredPosition(pPos);
                                          },
                                          start + engine::Vec2{dx, dy}, power, 1, kBurstSeconds, rect);
    auto flight = engine::TweenAnchorPos(rect, {0, 0}, kFlightSeconds)->SetEase(engine::Ease::Linear);
    engine::Ref<engine::SceneObject> coinRef(coin);
    // The stagger sits between burst and flight, so all coins burst together and then leave one by
    // one. Coin i arrives after about 0.3 + 0.02 * i + 0.5 seconds, and is then destroyed.
    engine::Tween::NewSequence()->SetTarget(coin)->Append(burst)->AppendInterval(pDelay)->Append(flight)->OnComplete(
        [coinRef] {
            if (coinRef) engine::SceneObject::Destroy(coinRef.Get());
        });
}

engine::Routine ResShower::CountUp(int pFlyCount, int pCoinCount) {
    // The first coin lands after about 0.8 seconds and the first step follows at 1.0; both then
    // advance by kStepSeconds. A change to the burst or flight time calls for a matching change of
    // this delay.
    co_await engine::WaitForSeconds{kCountDelaySeconds};
    if (pFlyCount <= 0) {
        // No coin flew: there are no steps, but the number still ends on the final count.
        RefreshRes(mFinalCount);
        co_return;
    }
    // The division rounds down: 50 units over 20 coins give 2 per step. When there are no more
    // units than coins, each step adds 1.
    int perStep = pFlyCount < pCoinCount ? pCoinCount / pFlyCount : 1;
    for (int i = 0; i < pFlyCount; ++i) {
        // The last step sets the total instead of adding, which absorbs the rounding: from 100 to
        // 150 in 20 steps, 19 steps reach 138 and the last shows 150.
        if (i == pFlyCount - 1)
            RefreshRes(mFinalCount);
        else
            AddCoins(perStep);
        co_await engine::WaitForSeconds{kStepSeconds};
    }
}

// Goes through RefreshRes so that label, background and listener follow each step.
void ResShower::AddCoins(int pCount) { RefreshRes(Tools::SaturatingAdd(mCurrentNum, pCount)); }

void ResShower::PopResChange(int pCount) {
    engine::Text* change = mTxtCurrencyChange.Get();
    if (!change) return;
    // A negative number brings its own minus sign, so only zero and gains need a prefix.
    change->SetText((pCount >= 0 ? "+" : "") + std::to_string(pCount));
    engine::Color color = pCount > 0 ? mAddColor : mReduceColor;
    // Starts transparent, because the fade sequence below brings the label in.
    color.a = 0;
    change->SetColor(color);
    engine::RectTransform* rect = change->Rect();
    rect->SetAnchoredPosition(mChangeOriginalPos);
    // The two sequences are targeted at the label and its rectangle: this stops the previous pop-up.
    engine::Tween::KillTweensOf(rect);
    engine::Tween::KillTweensOf(change);
    // Movement and fade run side by side with equal phases of 0.3, 0.8 and 0.3 seconds, so the
    // label is fully visible while it rests at -100. Change the timings of both together.
    mPopTweenSequence = engine::Tween::NewSequence()
                            ->SetTarget(rect)
                            ->Append(engine::TweenAnchorPosY(rect, -100, 0.3f)->SetEase(engine::Ease::OutBounce))
                            ->AppendInterval(0.8f)
                            ->Append(engine::TweenAnchorPosY(rect, 0, 0.3f)->SetEase(engine::Ease::InBounce));
    mFadeTweenSequence = engine::Tween::NewSequence()
                             ->SetTarget(change)
                             ->Append(engine::TweenFade(change, 1, 0.3f))
                             ->AppendInterval(0.8f)
                             ->Append(engine::TweenFade(change, 0, 0.3f));
}

void ResShower::ShowNotEnoughCoin() {
    engine::Text* label = mTxtCurrency.Get();
    if (!label) return;
    // The label's resting place is fixed here and not read from the view, so moving the label in
    // the view means changing this too.
    constexpr engine::Vec2 kRest{32, 0};
    engine::RectTransform* rect = label->Rect();
    // Back to rest first, so that a call during a running punch does not start from a displaced
    // label.
    rect->SetAnchoredPosition(kRest);
    label->SetColor({1, 0, 0, 1});
    engine::Tween::KillTweensOf(rect);
    engine::Ref<engine::RectTransform> rectRef(rect);
    engine::Ref<engine::Text> labelRef(label);
    engine::Tween::Punch<engine::Vec2>([rectRef] { return rectRef ? rectRef->AnchoredPosition() : engine::Vec2{}; },
                                       [rectRef](engine::Vec2 pPos) {
                                           if (rectRef) rectRef->SetAnchoredPosition(pPos);
                                       },
                                       {0, 15}, 0.5f, 10, 1, rect)
        ->OnComplete([rectRef, labelRef, kRest] {
            // The number ends up white, whatever colour it had before the warning.
            if (labelRef) labelRef->SetColor(engine::Color::White());
            if (rectRef) rectRef->SetAnchoredPosition(kRest);
        });
}

void ResShower::PunchIcon(engine::RectTransform* pRect) {
    if (!pRect) return;
    engine::SceneObject* object = pRect->Owner();
    // Full size is restored first, so quick repeats do not build on a scale caught in mid-punch.
    object->transform().localScale = engine::Vec3::One();
    engine::Tween::KillTweensOf(object);
    engine::TweenPunchScale(object, {1.2f, 1.2f, 1.2f}, 0.3f, 10, 1);
}

engine::Vec2 ResShower::GetLocalPosInRect(engine::Vec3 pWorldPos, engine::RectTransform* pRect,
                                          const engine::Camera* pMainCam, const engine::Camera* pUICam) {
    if (!pRect) return {0, 0};
    engine::Vec2 screen = engine::WorldToScreenPoint(pMainCam, pWorldPos);
    engine::Vec2 local;
    if (!pRect->ScreenPointToLocalPoint(screen, pUICam, local)) return {0, 0};
    return local;
}

std::string ResShower::NumForShort(int pNum) {
    auto shortForm = [](int pValue, int pUnit, const char* pSuffix) {
        float scaled = static_cast<float>(pValue) / static_cast<float>(pUnit);
        int whole = static_cast<int>(scaled);
        char buffer[32];
        // A fraction below a tenth is dropped, so 12000 becomes "12K" and not "12.0K"; 12500
        // becomes "12.5K".
        if (scaled - static_cast<float>(whole) >= 0.1f)
            std::snprintf(buffer, sizeof buffer, "%.1f%s", static_cast<double>(scaled), pSuffix);
        else
            std::snprintf(buffer, sizeof buffer, "%d%s", whole, pSuffix);
        return std::string(buffer);
    };
    // The largest unit is tested first, since a billion would also pass the smaller limits.
    // Negative numbers pass none of them and are written in full.
    if (pNum >= BILLION) return shortForm(pNum, BILLION, "B");
    if (pNum >= MILLION) return shortForm(pNum, MILLION, "M");
    if (pNum >= 10000) return shortForm(pNum, THOUSAND, "K");
    return std::to_string(pNum);
}
