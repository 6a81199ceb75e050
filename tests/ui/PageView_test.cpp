// List and page views: cell reuse, page layout and positions, reloads, drags that glide and clamp, page dots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "ui/ListView.h"
#include "ui/PageSpot.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

using namespace engine;

namespace {
class NumberCell : public ListCell {
    QB_COMPONENT(NumberCell, "NumberCell")
};

// LoadData takes the number of cells from Count(), so a test sets the count first and then loads.
// The record of configured indices is not cleared between loads and keeps growing.
class NumberList : public ListView<NumberCell> {
    QB_COMPONENT(NumberList, "NumberList")
public:
    int count = 0;
    std::vector<int> configured;
    int Count() const override { return count; }
    void ConfigCell(NumberCell& pCell) override { configured.push_back(pCell.Index()); }
};

// Counts the hook calls and records the configured indices in call order. A test that reloads must
// clear the record itself to see one load alone.
class NumberPages : public PageView {
    QB_COMPONENT(NumberPages, "NumberPages")
public:
    int count = 0;
    int awakened = 0;
    int beforeLoad = 0;
    std::vector<int> configured;
    int Count() const override { return count; }

protected:
    void AwakeInit() override { ++awakened; }
    void BeforeLoad() override { ++beforeLoad; }
    void ConfigCell(SceneObject& pCell, int pIndex) override {
        pCell.SetName("Cell" + std::to_string(pIndex));
        configured.push_back(pIndex);
    }
};

// Looks at each object's own active flag and ignores its parents, so a cell on a hidden page would
// still count. Null references count as inactive.
int ActiveCount(const std::vector<Ref<SceneObject>>& pObjects) {
    int active = 0;
    for (const auto& object : pObjects)
        active += object && object->ActiveSelf() ? 1 : 0;
    return active;
}

// The template is switched off so that it does not show up as an extra page, cell or dot beside
// its clones.
SceneObject* Template(const char* pName, SceneObject* pParent) {
    SceneObject* object = SceneObject::Create(pName, pParent);
    object->SetActive(false);
    return object;
}

class PageViews : public EngineTest {
protected:
    PageViews() {
        root = SceneObject::Create("Picker");
        scroll = root->AddComponent<ScrollView>();
        RectTransform::Of(root)->SetSize({1000, 400});
        SceneObject* content = SceneObject::Create("Content", root);
        // The content is 3000 wide in a view of 1000, which leaves 3000 - 1000 = 2000 units of
        // travel. ScrollViewMovesItsContent takes its numbers from this.
        RectTransform::Of(content)->SetSize({3000, 400});
        scroll->mContent = content;
        SceneObject* spotRow = SceneObject::Create("Spots", root);
        spots = spotRow->AddComponent<PageSpot>();
        SceneObject* spotTemplate = Template("TplSpot", root);
        SceneObject::Create("Light", spotTemplate);
        spots->mTplSpot = spotTemplate;
        view = root->AddComponent<NumberPages>();
        view->CountPerPage = 4;
        view->mCtnPage = content;
        view->mTplPage = Template("TplPage", root);
        view->mTplCell = Template("TplCell", root);
        view->mSpotView = spots;
        // The callbacks are in place before the first load, so the page change reported by a load
        // is recorded too. Tests that look only at later changes clear the list after loading.
        view->OnPageChanged = [this](int pPage) { changes.push_back(pPage); };
        view->OnScrollPage = [this] { ++scrollStarts; };
        view->OnReachEdge = [this] { ++edges; };
    }
    void Load(int pCount) {
        view->count = pCount;
        view->LoadData();
    }
    // Drags from the current position to pTo and lets the glide finish.
    void DragTo(float pTo) {
        // The event stays empty: the drag is expressed by moving the scroll position between the
        // begin and end calls. The begin call must come first, while the scroll is still at its
        // starting position. The 30 frames are half a second, about twice the glide timed in
        // GlideTakesAQuarterSecondAtSpeedFour.
        PointerEventData event;
        view->OnBeginDrag(event);
        scroll->SetHorizontalNormalizedPosition(pTo);
        view->OnEndDrag(event);
        engine.RunFrames(30);
    }
    // Gives the index of the first lit dot, or -1 when none is lit. It stops there, so a second
    // lit dot would go unnoticed.
    int LitSpot() const {
        for (size_t i = 0; i < spots->LightSpots().size(); ++i)
            if (spots->LightSpots()[i]->ActiveSelf()) return static_cast<int>(i);
        return -1;
    }

    SceneObject* root = nullptr;
    ScrollView* scroll = nullptr;
    PageSpot* spots = nullptr;
    NumberPages* view = nullptr;
    std::vector<int> changes;
    int scrollStarts = 0;
    int edges = 0;
};
} // namespace

TEST_F(PageViews, PagesFollowTheEntryCount) {
    // With four cells a page the page count rounds up: 10 entries need 3 pages, while 8 fill
    // exactly 2 with no empty third. Positions spread evenly from 0 to 1, a step of 1 / (pages -
    // 1), so 5 pages lie 0.25 apart. One page or none leaves the single position 0, which avoids
    // dividing by zero.
    struct Case {
        int count;
        int pages;
        std::vector<float> positions;
    } cases[] = {{10, 3, {0.0f, 0.5f, 1.0f}},
                 {8, 2, {0.0f, 1.0f}},
                 {1, 1, {0.0f}},
                 {0, 0, {0.0f}},
                 {17, 5, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}}};
    EXPECT_EQ(view->awakened, 1);
    // The same view is loaded again for each case, and the counts shrink before they grow. Cells
    // left over from a larger load must therefore be switched off, which is why active objects are
    // counted and not the size of the lists.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        view->configured.clear();
        changes.clear();
        Load(c.count);
        EXPECT_EQ(view->PageCount(), c.pages);
        EXPECT_EQ(view->PagePositions(), c.positions);
        EXPECT_EQ(ActiveCount(view->PageObjects()), c.pages);
        EXPECT_EQ(ActiveCount(view->CellObjects()), c.count);
        EXPECT_EQ(spots->SpotCount(), c.pages);
        EXPECT_EQ(ActiveCount(spots->Spots()), c.pages);
        EXPECT_EQ(view->configured.size(), static_cast<size_t>(c.count));
        // Also holds for zero entries: page 0 is current and is reported once, although there is
        // no page object.
        EXPECT_EQ(view->CurrentPageIndex(), 0);
        EXPECT_EQ(changes, std::vector<int>{0});
        EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
    }
    // Cells sit on their pages; clones are kept across reloads.
    EXPECT_EQ(view->CellObjects().size(), 17u);
    // Cell 9 belongs to page 9 / 4 = 2 in whole numbers.
    EXPECT_EQ(view->CellObjects()[9]->Parent(), view->PageObjects()[2].Get());
    // One call for each of the five loads, the empty one included.
    EXPECT_EQ(view->beforeLoad, 5);
}

TEST_F(PageViews, ReloadStartsPositionsAfreshAndReusesClones) {
    Load(10);
    view->NextPage();
    engine.RunFrames(30);
    ASSERT_EQ(view->CurrentPageIndex(), 1);
    // Loading the same count again must replace the three positions; appending would leave six.
    // The jump back to page 0 is checked without running a frame, so it does not glide.
    Load(10);
    EXPECT_EQ(view->PagePositions(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(view->CurrentPageIndex(), 0);
    EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
    Load(3);
    EXPECT_EQ(ActiveCount(view->CellObjects()), 3);
    EXPECT_EQ(ActiveCount(view->PageObjects()), 1);
    // Only 3 cells are active now, but the 10 clones stay in the list, and the next load of 10
    // switches them on again without making new ones.
    EXPECT_EQ(view->CellObjects().size(), 10u);
    Load(10);
    EXPECT_EQ(view->CellObjects().size(), 10u);
    EXPECT_EQ(ActiveCount(view->CellObjects()), 10);
    EXPECT_EQ(ActiveCount(view->PageObjects()), 3);
}

TEST_F(PageViews, ZeroCountPerPageIsAnError) {
    view->CountPerPage = 0;
    // Must exist before the load so that it catches the message logged there.
    LogCapture log;
    Load(10);
    EXPECT_TRUE(log.ContainsError("CountPerPage must be positive"));
    EXPECT_TRUE(view->CellObjects().empty());
    view->NextPage(); // no pages: nothing happens
    // No load has succeeded, so the index is still -1. A successful load of zero entries gives 0
    // instead.
    EXPECT_EQ(view->CurrentPageIndex(), -1);
}

TEST_F(PageViews, DragsGlideToTheNearestPage) {
    Load(10);
    // Jumps without a glide to the middle page at 0.5, so both directions are open to the drags.
    // The record is cleared afterwards so that only the drags' reports remain.
    view->PageTo(1, false);
    changes.clear();
    // A light drag glides back to the page it started on.
    DragTo(0.55f);
    // A drag of 0.05 that returns to its own page does not count as a page scroll, yet the page is
    // still reported when the glide ends.
    EXPECT_EQ(scrollStarts, 0);
    EXPECT_EQ(view->CurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.5f);
    EXPECT_EQ(changes, std::vector<int>{1});
    // A longer one moves on a page.
    DragTo(0.7f);
    // 0.7 is 0.2 away from page 1 and 0.3 from page 2, yet page 2 is expected: a drag of this
    // length moves on in its direction even though the old page is closer.
    EXPECT_EQ(view->CurrentPageIndex(), 2);
    EXPECT_EQ(scrollStarts, 1);
    EXPECT_EQ(edges, 0);
    // A fling past the last page lands on it and reports the edge.
    view->PageTo(1, false);
    DragTo(0.95f);
    EXPECT_EQ(view->CurrentPageIndex(), 2);
    // The drag to 0.7 also came to rest at 1.0 without an edge report. Arriving at the last page
    // is therefore not enough; what counts is how far the drag itself went, here to 0.95.
    EXPECT_EQ(edges, 1);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 1.0f);
    EXPECT_EQ(LitSpot(), 2);
    // Past the first page.
    DragTo(-0.2f);
    // Starting from page 2, one drag crosses two pages, so a drag is not limited to the
    // neighbouring page.
    EXPECT_EQ(view->CurrentPageIndex(), 0);
    EXPECT_EQ(edges, 2);
    EXPECT_EQ(LitSpot(), 0);
}

TEST_F(PageViews, GlideTakesAQuarterSecondAtSpeedFour) {
    Load(10);
    changes.clear();
    view->PageTo(2, true);
    // 14 frames are 0.233 s and 16 are 0.267 s, which brackets the quarter second with a frame to
    // spare on each side. The page change is reported when the glide ends, not when it starts.
    engine.RunFrames(14);
    EXPECT_TRUE(view->IsGliding());
    EXPECT_TRUE(changes.empty());
    engine.RunFrames(2);
    EXPECT_FALSE(view->IsGliding());
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 1.0f);
}

TEST_F(PageViews, LastAndNextPageClampToThePages) {
    Load(10);
    // LastPage steps back to the previous page; it does not go to the final one. On page 0 there
    // is nowhere to go, so no scroll start is reported.
    view->LastPage();
    EXPECT_EQ(view->CurrentPageIndex(), 0);
    EXPECT_EQ(scrollStarts, 0);
    for (int i = 0; i < 5; ++i)
        view->NextPage();
    EXPECT_EQ(view->CurrentPageIndex(), 2);
    // The five calls run without a frame between them, so the index moves at once and does not
    // wait for the glide. Only the steps 0 to 1 and 1 to 2 count as scrolls; the other three stay
    // on page 2.
    EXPECT_EQ(scrollStarts, 2);
    view->PageTo(7, false); // outside the pages: ignored
    view->PageTo(-1, true);
    EXPECT_EQ(view->CurrentPageIndex(), 2);
    Load(0);
    view->NextPage();
    view->LastPage();
    EXPECT_EQ(view->CurrentPageIndex(), 0);
}

TEST_F(PageViews, ScrollViewMovesItsContent) {
    // No pages are loaded here. Half of the 2000 units of travel puts the content at x = -1000. A
    // leftward drag of 200 then takes it to -1200, and 1200 / 2000 = 0.6.
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(RectTransform::Of(scroll->mContent.Get())->AnchoredPosition().x, -1000.0f);
    PointerEventData event;
    event.delta = {-200, 0};
    scroll->OnDrag(event);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.6f);
}

TEST_F(PageViews, ListViewReusesItsCells) {
    SceneObject* listObject = SceneObject::Create("List");
    auto* list = listObject->AddComponent<NumberList>();
    SceneObject* cellTemplate = Template("TplCell", listObject);
    // The list is typed on NumberCell, so the template carries that component for its clones to
    // have one.
    cellTemplate->AddComponent<NumberCell>();
    list->mTplCell = cellTemplate;
    list->mCtnCells = SceneObject::Create("Cells", listObject);
    list->count = 5;
    list->LoadData();
    ASSERT_EQ(list->Cells().size(), 5u);
    EXPECT_EQ(list->configured, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list->Cells()[3]->Index(), 3);
    // Shrinking to 2 hides cells 2 to 4 and keeps them. Growing to 6 switches those back on and
    // makes only one new clone, which gives 6 children and not 11. The template hangs under the
    // list itself, so it is not among the container's children.
    list->count = 2;
    list->LoadData();
    EXPECT_EQ(list->Cells().size(), 5u);
    EXPECT_TRUE(list->Cells()[1]->Owner()->ActiveSelf());
    EXPECT_FALSE(list->Cells()[2]->Owner()->ActiveSelf());
    list->count = 6;
    list->LoadData();
    EXPECT_EQ(list->Cells().size(), 6u);
    EXPECT_EQ(list->mCtnCells->ChildCount(), 6u);
    EXPECT_TRUE(list->Cells()[4]->Owner()->ActiveSelf());
    list->Show(false);
    EXPECT_FALSE(listObject->ActiveSelf());
}
