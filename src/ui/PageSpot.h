// A row of page dots: one clone of the dot template per page, the current page's lit marker shown.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class PageSpot : public engine::Component {
    QB_COMPONENT(PageSpot, "PageSpot")
public:
    engine::Ref<engine::SceneObject> mTplSpot;

    // Makes or reuses pTotal dots (their first child is the lit marker) and hides the rest.
    void Init(int pTotal);
    // Lights the dot of pIndex only.
    void SetPageIndex(int pIndex);

    int SpotCount() const { return mSpotCount; }
    const std::vector<engine::Ref<engine::SceneObject>>& Spots() const { return mSpotList; }
    const std::vector<engine::Ref<engine::SceneObject>>& LightSpots() const { return mLightSpots; }

    void Reflect(engine::FieldVisitor& pVisitor) override { engine::VisitRef(pVisitor, "mTplSpot", mTplSpot); }

protected:
    void Awake() override { mCtn = Owner(); }

private:
    engine::Ref<engine::SceneObject> mCtn;
    std::vector<engine::Ref<engine::SceneObject>> mLightSpots;
    std::vector<engine::Ref<engine::SceneObject>> mSpotList;
    int mSpotCount = 0;
};
