// A list that clones one cell template per entry, reusing the clones; concrete lists supply count and filling.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// One entry's cell; its index is the entry it shows.
class ListCell : public engine::Component {
    QB_COMPONENT(ListCell, "ListCell")
public:
    int Index() const { return mIndex; }
    void SetIndex(int pIndex) { mIndex = pIndex; }

protected:
    int mIndex = 0;
};

class IListView {
public:
    virtual ~IListView() = default;
    virtual void Show(bool pShow) = 0;
    virtual void LoadData() = 0;
    virtual void ClearSelection() = 0;
};

template <class TCell> class ListView : public engine::Component, public IListView {
    QB_ABSTRACT_COMPONENT("ListView")
public:
    engine::Ref<engine::SceneObject> mTplCell;
    engine::Ref<engine::SceneObject> mCtnCells;

    virtual int Count() const = 0;
    void Show(bool pShow) override { Owner()->SetActive(pShow); }
    // Fills a clone per entry (made on first need), then hides the clones beyond the count; clones are kept.
    void LoadData() override {
        int count = Count();
        for (int i = 0; i < count; ++i) {
            TCell* cell = i < static_cast<int>(mCellList.size()) ? mCellList[i].Get() : nullptr;
            if (!cell) {
                if (!mTplCell || !mCtnCells) return;
                engine::SceneObject* clone = engine::SceneObject::Instantiate(*mTplCell.Get(), mCtnCells.Get());
                clone->transform().localScale = {1, 1, 1};
                cell = clone->GetComponent<TCell>();
                if (!cell) return;
                if (i < static_cast<int>(mCellList.size()))
                    mCellList[i] = cell;
                else
                    mCellList.emplace_back(cell);
            }
            cell->Owner()->SetActive(true);
            cell->SetIndex(i);
            ConfigCell(*cell);
        }
        for (size_t i = static_cast<size_t>(count); i < mCellList.size(); ++i)
            if (TCell* cell = mCellList[i].Get()) cell->Owner()->SetActive(false);
    }
    void ClearSelection() override {}
    virtual void ConfigCell(TCell& pCell) = 0;

    const std::vector<engine::Ref<TCell>>& Cells() const { return mCellList; }

protected:
    std::vector<engine::Ref<TCell>> mCellList;
};
