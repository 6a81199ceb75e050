/*
 * Shows progress through one band of levels at a time. InitBar picks the band, rebuilds the spots
 * and ends in ShowCurrent, which draws the state without animation. PassLevel then animates the
 * fill and updates the spots once it completes. Both drawing paths share the band limits through
 * Fraction, so InitBar must have run on a visible bar first.
 */
#include "ui/MMOLevelBar.h"

#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Tools.h"
#include "reward/MMOModule.h"

void MMOLevelBar::Reflect(engine::FieldVisitor& pVisitor) {
    engine::VisitRef(pVisitor, "mImgProgress", mImgProgress);
    engine::VisitRef(pVisitor, "mCtnSpot", mCtnSpot);
    engine::VisitRef(pVisitor, "mTplSpot", mTplSpot);
    engine::VisitRefs(pVisitor, "mSpots", mSpots);
    pVisitor.Field("mCurrentLevel", mCurrentLevel);
    pVisitor.Field("mMinLevel", mMinLevel);
    pVisitor.Field("mMaxLevel", mMaxLevel);
}

bool MMOLevelBar::IsShown() {
    MMO::MMOModule* module = MMO::MMOModule::Instance();
    return module->IsAccessible() && module->HasRegistered();
}

// Share of the band up to pLevel: in the band 10 to 20, level 13 gives 0.3 and level 20 gives 1.
// The two limits must differ.
float MMOLevelBar::Fraction(int pLevel) const {
    return static_cast<float>(pLevel - mMinLevel) / static_cast<float>(mMaxLevel - mMinLevel);
}

void MMOLevelBar::InitBar(int pCurrentLevel, int pLevelSpan, int pLevelDelta) {
    bool shown = IsShown();
    Owner()->SetActive(shown);
    if (!shown) return;

    mCurrentLevel = pCurrentLevel;
    // One is subtracted so that a band's last level still belongs to it. With a span of 10, level
    // 10 gives 9 / 10 = 0 and the band 0 to 10, while level 11 gives band 1, 10 to 20. pLevelSpan
    // must not be 0.
    int band = Tools::SaturatingAdd(pCurrentLevel, -1) / pLevelSpan;
    mMinLevel = band * pLevelSpan;
    mMaxLevel = Tools::SaturatingAdd(mMinLevel, pLevelSpan);

    engine::SceneObject* container = mCtnSpot.Get();
    if (container)
        for (size_t i = 0; i < container->ChildCount(); ++i)
            engine::SceneObject::Destroy(container->Child(i));
    mSpots.clear();
    engine::SceneObject* spotTemplate = mTplSpot.Get();
    if (container && spotTemplate) {
        // The spots span a 900-unit bar whose left end is at -480 in the container.
        float unit = static_cast<float>(900 / pLevelSpan);
        // Starts at 1 because the band's lower limit gets no spot. With span 10 and delta 5, unit
        // is 90 and the spots for 5 and 10 levels into the band land at x = -30 and 420.
        for (int i = 1; i <= pLevelSpan / pLevelDelta; ++i) {
            engine::SceneObject* clone = engine::SceneObject::Instantiate(*spotTemplate, container);
            clone->SetActive(true);
            MMOLevelSpot* spot = clone->GetComponent<MMOLevelSpot>();
            if (!spot) continue;
            spot->SetLevel(Tools::SaturatingAdd(mMinLevel, i * pLevelDelta));
            engine::RectTransform::Of(clone)->SetAnchoredPosition(
                {unit * static_cast<float>(i * pLevelDelta) - 480.0f, 0.0f});
            mSpots.emplace_back(spot);
        }
    }
    ShowCurrent();
}

void MMOLevelBar::ShowCurrent() {
    if (!IsShown()) return;
    // The current level is not yet passed, so the fill stops one level below it: level 11 in the
    // band 10 to 20 starts empty.
    if (auto* progress = mImgProgress.Get()) progress->SetFillAmount(Fraction(Tools::SaturatingAdd(mCurrentLevel, -1)));
    for (auto& spot : mSpots)
        if (spot) spot->SetPassed(Tools::SaturatingAdd(mCurrentLevel, -1));
}

// Leaves mCurrentLevel as it is, so a later ShowCurrent draws the level given to InitBar again.
void MMOLevelBar::PassLevel(int pPassedLevel, std::function<void(bool)> pDelReached) {
    if (!IsShown()) {
        if (pDelReached) pDelReached(false);
        return;
    }
    engine::Ref<MMOLevelBar> self(this);
    auto markSpots = [self, pPassedLevel, pDelReached] {
        if (!self) return;
        bool reached = false;
        // Every spot is updated: no early stop at the reached one.
        for (auto& spot : self->mSpots)
            if (spot && spot->SetPassed(pPassedLevel)) reached = true;
        if (pDelReached) pDelReached(reached);
    };
    engine::Image* progress = mImgProgress.Get();
    if (!progress) {
        markSpots();
        return;
    }
    // An earlier fill still running would compete with the new one for the same image.
    engine::Tween::KillTweensOf(progress);
    engine::TweenFillAmount(progress, Fraction(pPassedLevel), kFillSeconds)->OnComplete(markSpots);
}
