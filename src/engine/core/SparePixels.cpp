#include "engine/core/SparePixels.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/ReleaseOffThread.h"

namespace engine {

namespace {
struct Spare {
    std::unique_ptr<uint32_t[]> pixels;
    size_t capacity = 0;
};

struct SparePool {
    std::mutex mutex;
    std::vector<Spare> kept; // oldest first
};

SparePool& TheSpares() {
    static auto* spares = new SparePool(); // never destroyed: buffers are handed back until the process ends
    return *spares;
}

void Free(std::unique_ptr<uint32_t[]> pPixels, size_t pCapacity) {
    if (pCapacity * sizeof(uint32_t) >= kReleaseOffThreadBytes)
        DestroyOffThread(std::move(pPixels));
    else
        pPixels.reset();
}

// The whole pages inside the buffer may be taken back by the system; what it leaves is read as before.
void OfferPages(uint32_t* pPixels, size_t pCapacity) {
#if defined(MADV_FREE)
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(pPixels);
    const uintptr_t first = (begin + page - 1) / page * page;
    const uintptr_t last = (begin + pCapacity * sizeof(uint32_t)) / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_FREE);
#else
    (void)pPixels, (void)pCapacity;
#endif
}
} // namespace

SparePixels::SparePixels(SparePixels&& pOther) noexcept
    : mPixels(std::move(pOther.mPixels)), mCapacity(std::exchange(pOther.mCapacity, 0)) {}

SparePixels& SparePixels::operator=(SparePixels&& pOther) noexcept {
    if (this != &pOther) {
        Release();
        mPixels = std::move(pOther.mPixels);
        mCapacity = std::exchange(pOther.mCapacity, 0);
    }
    return *this;
}

uint32_t* SparePixels::Reserve(size_t pCount) {
    if (pCount <= mCapacity && mPixels) return mPixels.get();
    Release();
    if (pCount * sizeof(uint32_t) >= kSpareBytes) {
        SparePool& spares = TheSpares();
        std::lock_guard lock(spares.mutex);
        // The smallest spare that fits, if it is not more than twice the size asked for.
        auto best = spares.kept.end();
        for (auto it = spares.kept.begin(); it != spares.kept.end(); ++it)
            if (it->capacity >= pCount && it->capacity / 2 <= pCount &&
                (best == spares.kept.end() || it->capacity < best->capacity))
                best = it;
        if (best != spares.kept.end()) {
            mPixels = std::move(best->pixels);
            mCapacity = best->capacity;
            spares.kept.erase(best);
            return mPixels.get();
        }
    }
    mPixels.reset(new uint32_t[pCount]);
    mCapacity = pCount;
    return mPixels.get();
}

void SparePixels::Release() {
    if (!mPixels) return;
    size_t capacity = std::exchange(mCapacity, 0);
    if (capacity * sizeof(uint32_t) < kSpareBytes) {
        mPixels.reset();
        return;
    }
    // Offering the pages walks them all (a millisecond for a frame's worth): done on the release worker, which
    // then makes the buffer a spare.
    ReleaseOffThread([spare = std::make_shared<Spare>(Spare{std::move(mPixels), capacity})] {
        OfferPages(spare->pixels.get(), spare->capacity);
        Spare oldest;
        {
            SparePool& spares = TheSpares();
            std::lock_guard lock(spares.mutex);
            spares.kept.push_back(std::move(*spare));
            if (static_cast<int>(spares.kept.size()) > kMaxSpares) {
                oldest = std::move(spares.kept.front());
                spares.kept.erase(spares.kept.begin());
            }
        }
        oldest.pixels.reset();
    });
}

int SparePixels::Spares() {
    SparePool& spares = TheSpares();
    std::lock_guard lock(spares.mutex);
    return static_cast<int>(spares.kept.size());
}

void SparePixels::DropSpares() {
    WaitForOffThreadReleases(); // buffers let go before are spares by then
    std::vector<Spare> dropped;
    {
        SparePool& spares = TheSpares();
        std::lock_guard lock(spares.mutex);
        dropped.swap(spares.kept);
    }
    for (Spare& spare : dropped)
        Free(std::move(spare.pixels), spare.capacity);
}

} // namespace engine
