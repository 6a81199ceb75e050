// A horizontally paged scroll area: a fixed number of cells per page, a glide to the nearest page after a drag,
// and page dots. Concrete views supply the entry count and the filling of each cell.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEvents.h"
#include "ui/PageSpot.h"
#include "ui/ScrollView.h"

class PageView : public engine::Component, public engine::BeginDragHandler, public engine::EndDragHandler {
    QB_ABSTRACT_COMPONENT("PageView")
public:
    std::function<void(int)> OnPageChanged;
    std::function<void()> OnScrollPage;
    std::function<void()> OnReachEdge;
    int CountPerPage = 1;
    float SlideSpeed = 4;
    float sensitivity = 0.3f;
    engine::Ref<PageSpot> mSpotView;
    engine::Ref<engine::SceneObject> mCtnPage;
    engine::Ref<engine::SceneObject> mTplPage;
    engine::Ref<engine::SceneObject> mTplCell;

    void OnBeginDrag(engine::PointerEventData& pEvent) override;
    void OnEndDrag(engine::PointerEventData& pEvent) override;
    virtual int Count() const = 0;

    // Lays out the pages afresh: positions, cells, dots; shows page 0. A CountPerPage below 1 is logged and
    // loads nothing.
    void LoadData();
    // Shows page pIndex (ignored outside the pages): at once, or by a glide when pScroll is set.
    void PageTo(int pIndex, bool pScroll);
    // Glide one page left or right, staying on the first or last page.
    void LastPage();
    void NextPage();

    int PageCount() const { return mPageCount; }
    int CurrentPageIndex() const { return currentPageIndex; }
    bool IsGliding() const { return !stopMove; }
    const std::vector<float>& PagePositions() const { return posList; }
    const std::vector<engine::Ref<engine::SceneObject>>& CellObjects() const { return mCellList; }
    const std::vector<engine::Ref<engine::SceneObject>>& PageObjects() const { return mPageList; }

protected:
    virtual void AwakeInit() = 0;
    virtual void BeforeLoad() = 0;
    virtual void ConfigCell(engine::SceneObject& pCell, int pIndex) = 0;

    void Awake() override;
    void Update() override;

private:
    engine::SceneObject* GetCell(int pIndex);
    engine::SceneObject* GetPage(int pCellIndex);
    void HideUnused();
    void NotifyPageChange();
    float ScrollPosition() const;
    void SetScrollPosition(float pPosition);

    engine::Ref<ScrollView> rect;
    float targethorizontal = 0;
    bool isDrag = false;
    std::vector<float> posList;
    int currentPageIndex = -1;
    bool stopMove = true;
    float startTime = 0;
    float startDragHorizontal = 0;
    std::vector<engine::Ref<engine::SceneObject>> mCellList;
    std::vector<engine::Ref<engine::SceneObject>> mPageList;
    int mPageCount = 0;
};
