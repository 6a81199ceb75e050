/*
 * Keeps a growing pool of dots and their lit markers in two lists that share one index. Init sizes
 * the row, and SetPageIndex then lights one dot; an index without a dot, such as -1, turns them
 * all off.
 */
#include "ui/PageSpot.h"

void PageSpot::Init(int pTotal) {
    // A negative total must become 0, or the size_t cast below would wrap.
    mSpotCount = pTotal < 0 ? 0 : pTotal;
    for (int i = 0; i < mSpotCount; ++i) {
        if (i >= static_cast<int>(mSpotList.size())) {
            if (!mTplSpot || !mCtn) break;
            engine::SceneObject* dot = engine::SceneObject::Instantiate(*mTplSpot.Get(), mCtn.Get());
            dot->transform().localScale = {1, 1, 1};
            mSpotList.emplace_back(dot);
            // A dot without a child still adds an empty entry, which keeps both lists aligned.
            mLightSpots.emplace_back(dot->ChildCount() > 0 ? dot->Child(0) : nullptr);
        }
        if (engine::SceneObject* dot = mSpotList[i].Get()) dot->SetActive(true);
    }
    for (size_t i = static_cast<size_t>(mSpotCount); i < mSpotList.size(); ++i)
        if (engine::SceneObject* dot = mSpotList[i].Get()) dot->SetActive(false);
}

void PageSpot::SetPageIndex(int pIndex) {
    for (size_t i = 0; i < mLightSpots.size(); ++i)
        if (engine::SceneObject* light = mLightSpots[i].Get()) light->SetActive(static_cast<int>(i) == pIndex);
}
