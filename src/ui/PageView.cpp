/*
 * Splits a list of entries into pages and moves the scroll view between their positions. LoadData
 * builds the pages and fills posList with one normalised scroll position per page; every page
 * change then goes through PageTo. A jump is finished there, while a glide is carried on by Update
 * until it lands. Listeners and the page dots are told only on arrival.
 */
#include "ui/PageView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

void PageView::Awake() {
    rect = Owner()->GetComponent<ScrollView>();
    AwakeInit();
}

float PageView::ScrollPosition() const { return rect ? rect->HorizontalNormalizedPosition() : 0.0f; }

void PageView::SetScrollPosition(float pPosition) {
    if (rect) rect->SetHorizontalNormalizedPosition(pPosition);
}

void PageView::LoadData() {
    BeforeLoad();
    if (CountPerPage <= 0) {
        engine::Log::Error("PageView " + Owner()->Name() + ": CountPerPage must be positive, is " +
                           std::to_string(CountPerPage) + "; nothing loaded");
        return;
    }
    int count = std::max(0, Count());
    // Rounds up: 7 entries at 3 per page make 2 full pages and one more.
    mPageCount = count / CountPerPage + (count % CountPerPage != 0 ? 1 : 0);
    // A reload starts from the new page count, not after the old positions.
    posList.clear();
    currentPageIndex = -1;
    // At least one position exists even without entries, so PageTo(0) still works. Three pages lie
    // at 0, 0.5 and 1; a single one is set to 0 because n - 1 would divide by zero.
    int n = std::max(1, mPageCount);
    for (int i = 0; i < n; ++i)
        posList.push_back(n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1));
    for (int i = 0; i < count; ++i)
        if (engine::SceneObject* cell = GetCell(i)) ConfigCell(*cell, i);
    HideUnused();
    if (PageSpot* spots = mSpotView.Get()) spots->Init(mPageCount);
    PageTo(0, false);
}

engine::SceneObject* PageView::GetPage(int pCellIndex) {
    // Relies on LoadData having rejected a CountPerPage below 1.
    size_t page = static_cast<size_t>(pCellIndex / CountPerPage);
    while (mPageList.size() <= page) {
        if (!mTplPage || !mCtnPage) return nullptr;
        engine::SceneObject* clone = engine::SceneObject::Instantiate(*mTplPage.Get(), mCtnPage.Get());
        clone->transform().localScale = {1, 1, 1};
        mPageList.emplace_back(clone);
    }
    engine::SceneObject* pageObject = mPageList[page].Get();
    if (pageObject) pageObject->SetActive(true);
    return pageObject;
}

engine::SceneObject* PageView::GetCell(int pIndex) {
    // Called for reused cells too, because it switches a page hidden by an earlier, shorter load
    // back on. A reused cell stays under the page it was cloned into.
    engine::SceneObject* page = GetPage(pIndex);
    if (static_cast<size_t>(pIndex) < mCellList.size()) {
        engine::SceneObject* cell = mCellList[pIndex].Get();
        if (cell) cell->SetActive(true);
        return cell;
    }
    if (!page || !mTplCell) return nullptr;
    engine::SceneObject* cell = engine::SceneObject::Instantiate(*mTplCell.Get(), page);
    cell->transform().localScale = {1, 1, 1};
    cell->SetActive(true);
    mCellList.emplace_back(cell);
    return cell;
}

void PageView::HideUnused() {
    int count = std::max(0, Count());
    for (size_t i = static_cast<size_t>(count); i < mCellList.size(); ++i)
        if (engine::SceneObject* cell = mCellList[i].Get()) cell->SetActive(false);
    for (size_t i = static_cast<size_t>(mPageCount); i < mPageList.size(); ++i)
        if (engine::SceneObject* page = mPageList[i].Get()) page->SetActive(false);
}

void PageView::PageTo(int pIndex, bool pScroll) {
    if (pIndex < 0 || static_cast<size_t>(pIndex) >= posList.size()) return;
    bool changed = pIndex != currentPageIndex;
    // Changes at once even for a glide, so quick NextPage calls add up. A glide replaced before it
    // lands sends no OnPageChanged for its page.
    currentPageIndex = pIndex;
    if (!pScroll) {
        // Stops a running glide, which would otherwise pull the position away again in Update.
        stopMove = true;
        SetScrollPosition(posList[pIndex]);
        NotifyPageChange();
        return;
    }
    if (changed && OnScrollPage) OnScrollPage();
    targethorizontal = posList[pIndex];
    startTime = 0;
    stopMove = false;
}

void PageView::LastPage() {
    if (posList.empty()) return;
    PageTo(std::clamp(currentPageIndex - 1, 0, static_cast<int>(posList.size()) - 1), true);
}

void PageView::NextPage() {
    if (posList.empty()) return;
    PageTo(std::clamp(currentPageIndex + 1, 0, static_cast<int>(posList.size()) - 1), true);
}

void PageView::Update() {
    if (isDrag || stopMove) return;
    startTime += engine::Time::DeltaTime();
    // Each frame covers the share t of the distance still left, and t = 1 lands on the target.
    // With SlideSpeed 4 that takes 0.25 seconds.
    float t = std::min(1.0f, startTime * SlideSpeed);
    float position = ScrollPosition();
    SetScrollPosition(position + (targethorizontal - position) * t);
    if (t >= 1.0f) {
        stopMove = true;
        NotifyPageChange();
    }
}

void PageView::OnBeginDrag(engine::PointerEventData&) {
    isDrag = true;
    startDragHorizontal = ScrollPosition();
}

void PageView::OnEndDrag(engine::PointerEventData&) {
    isDrag = false;
    if (posList.empty()) return;
    float position = ScrollPosition();
    // Carries the drag a little further in its own direction. With pages at 0, 0.5 and 1 and
    // sensitivity 0.3, a drag from 0 to 0.2 gives 0.26, which is nearer to page 1 than to page 0.
    float p = position + (position - startDragHorizontal) * sensitivity;
    float clamped = std::clamp(p, 0.0f, 1.0f);
    int nearest = 0;
    for (size_t i = 1; i < posList.size(); ++i)
        if (std::fabs(posList[i] - clamped) < std::fabs(posList[nearest] - clamped)) nearest = static_cast<int>(i);
    PageTo(nearest, true);
    // Tests the value before clamping: a drag from 0.9 to 1 gives 1.03, so the edge is reported
    // besides the glide to the last page.
    if ((p > 1.0f || p < 0.0f) && OnReachEdge) OnReachEdge();
}

void PageView::NotifyPageChange() {
    if (OnPageChanged) OnPageChanged(currentPageIndex);
    if (PageSpot* spots = mSpotView.Get()) spots->SetPageIndex(currentPageIndex);
}
