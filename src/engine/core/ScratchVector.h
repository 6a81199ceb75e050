// A vector borrowed from a pool for one pass of per-frame work, so repeated passes reuse its storage.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Takes the pool's storage on construction and gives it back, emptied, on destruction. A nested pass borrowing
// from the same pool while the storage is out gets an empty vector of its own: still correct, merely allocating.
template <class T> class ScratchVector {
public:
    explicit ScratchVector(std::vector<T>& pPool) : mPool(pPool), mItems(std::move(pPool)) { mItems.clear(); }
    ~ScratchVector() {
        mItems.clear();
        if (mItems.capacity() >= mPool.capacity()) mPool = std::move(mItems);
    }
    ScratchVector(const ScratchVector&) = delete;
    ScratchVector& operator=(const ScratchVector&) = delete;

    std::vector<T>& Items() { return mItems; }
    auto begin() { return mItems.begin(); }
    auto end() { return mItems.end(); }
    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    T& operator[](size_t pIndex) { return mItems[pIndex]; }

private:
    std::vector<T>& mPool;
    std::vector<T> mItems;
};

} // namespace engine
