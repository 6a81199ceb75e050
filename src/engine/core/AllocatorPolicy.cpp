#include "engine/core/AllocatorPolicy.h"

#include <SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib> // defines __GLIBC__ where it applies
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QB_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define QB_SANITIZED 1
#endif
#endif

namespace engine {

void UseFixedMappingThreshold() {
#if defined(__GLIBC__)
    constexpr int kThreshold = 4 << 20;
    // A sanitizer's allocator ignores it; nothing else depends on it taking effect.
    mallopt(M_MMAP_THRESHOLD, kThreshold);
#endif
}

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// From the size malloc maps on its own anyway (UseFixedMappingThreshold): smaller blocks stay on the heap, which
// reuses their pages from one allocation to the next.
constexpr size_t kLargeBlock = size_t{4} << 20;
constexpr size_t kPage = 4096;

size_t RoundUp(size_t pValue, size_t pStep) { return (pValue + pStep - 1) / pStep * pStep; }

// The large blocks handed out, by address, with their mapped length; every other address belongs to malloc.
class LargeBlocks {
public:
    void* Allocate(size_t pBytes) {
        size_t length = RoundUp(pBytes, kPage);
        {
            // A block faulted in ahead for its size class (at most twice the length asked for), waiting for one
            // still being faulted in rather than faulting in a second.
            auto fits = [length](size_t pLength) { return pLength >= length && length * 2 >= pLength; };
            std::unique_lock lock(mMutex);
            for (;;) {
                for (auto it = mReady.begin(); it != mReady.end(); ++it)
                    if (fits(it->second)) {
                        void* block = it->first;
                        mLengths[block] = it->second;
                        mReady.erase(it);
                        return block;
                    }
                if (std::none_of(mPending.begin(), mPending.end(), fits)) break;
                mReadyChanged.wait(lock);
            }
        }
        void* block = Map(length);
        if (!block) return nullptr;
        std::lock_guard lock(mMutex);
        mLengths[block] = length;
        return block;
    }
    // Maps pCount blocks of pBytes and touches every page of them (zeros, as fresh), for Allocate to hand out.
    void Prepare(size_t pBytes, int pCount) {
        size_t length = RoundUp(pBytes, kPage);
        for (int i = 0; i < pCount; ++i) {
            auto* block = static_cast<volatile char*>(Map(length));
            if (block)
                for (size_t at = 0; at < length; at += kPage)
                    block[at] = 0;
            {
                std::lock_guard lock(mMutex);
                mPending.erase(std::find(mPending.begin(), mPending.end(), length));
                if (block) mReady.emplace_back(const_cast<char*>(block), length);
            }
            mReadyChanged.notify_all();
        }
    }
    void ForgetExpected(size_t pBytes, int pCount) {
        {
            std::lock_guard lock(mMutex);
            for (int i = 0; i < pCount; ++i)
                if (auto it = std::find(mPending.begin(), mPending.end(), RoundUp(pBytes, kPage)); it != mPending.end())
                    mPending.erase(it);
        }
        mReadyChanged.notify_all();
    }
    // Counts the blocks Prepare is to make, before it runs.
    void ExpectPrepared(size_t pBytes, int pCount) {
        std::lock_guard lock(mMutex);
        mPending.insert(mPending.end(), static_cast<size_t>(pCount), RoundUp(pBytes, kPage));
    }
    // The block's mapped length, 0 when pBlock is not one of them.
    size_t LengthOf(void* pBlock) {
        std::lock_guard lock(mMutex);
        auto it = mLengths.find(pBlock);
        return it == mLengths.end() ? 0 : it->second;
    }
    bool Free(void* pBlock) {
        size_t length = 0;
        {
            std::lock_guard lock(mMutex);
            auto it = mLengths.find(pBlock);
            if (it == mLengths.end()) return false;
            length = it->second;
            mLengths.erase(it);
        }
        munmap(pBlock, length);
        return true;
    }
    int Count() {
        std::lock_guard lock(mMutex);
        return static_cast<int>(mLengths.size());
    }
    int Ready() {
        std::lock_guard lock(mMutex);
        return static_cast<int>(mReady.size());
    }

private:
    // A fresh mapping of pLength bytes starting on a huge-page boundary.
    static void* Map(size_t pLength) {
        size_t length = pLength;
        // Room to start the block on a huge-page boundary; the unused head and tail are given back at once.
        size_t reserved = length + kHugePage;
        void* mapping = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) return nullptr;
        auto base = reinterpret_cast<uintptr_t>(mapping);
        uintptr_t start = RoundUp(base, kHugePage);
        if (start > base) munmap(mapping, start - base);
        if (uintptr_t end = start + length; end < base + reserved)
            munmap(reinterpret_cast<void*>(end), base + reserved - end);
        void* block = reinterpret_cast<void*>(start);
        // Advice only: without huge pages the block still works. Where a fresh huge page is slow to come, one frame
        // takes the wait: only the boot's first blocks ask for them (the frame, the first level's pictures).
        if (sMapped.fetch_add(1) < kBlocksOnHugePages) madvise(block, length, MADV_HUGEPAGE);
        return block;
    }

    static constexpr int kBlocksOnHugePages = 6;
    static inline std::atomic<int> sMapped{0};

    std::mutex mMutex;
    std::unordered_map<void*, size_t> mLengths;
    std::vector<std::pair<void*, size_t>> mReady;
    std::vector<size_t> mPending; // lengths of the blocks still being faulted in
    std::condition_variable mReadyChanged;
};

std::atomic<bool> gInstalled{false};

LargeBlocks& Blocks() {
    // Never destroyed: SDL may free blocks while the process exits.
    static auto* blocks = new LargeBlocks();
    return *blocks;
}

void* SdlMalloc(size_t pBytes) {
    if (pBytes >= kLargeBlock) return Blocks().Allocate(pBytes);
    return std::malloc(pBytes);
}

[[maybe_unused]] void* SdlCalloc(size_t pCount, size_t pSize) {
    if (pSize != 0 && pCount > SIZE_MAX / pSize) return nullptr;
    size_t bytes = pCount * pSize;
    if (bytes >= kLargeBlock) return Blocks().Allocate(bytes); // fresh mappings read as zeros
    return std::calloc(pCount, pSize);
}

void SdlFree(void* pBlock) {
    if (!pBlock) return;
    if (!Blocks().Free(pBlock)) std::free(pBlock);
}

[[maybe_unused]] void* SdlRealloc(void* pBlock, size_t pBytes) {
    if (!pBlock) return SdlMalloc(pBytes);
    size_t oldLength = Blocks().LengthOf(pBlock);
    if (oldLength == 0 && pBytes < kLargeBlock) return std::realloc(pBlock, pBytes);
    if (oldLength != 0 && pBytes <= oldLength && pBytes >= kLargeBlock) return pBlock;
    void* moved = SdlMalloc(pBytes == 0 ? 1 : pBytes);
    if (!moved) return nullptr;
    // A malloc block's own size is not known here: copy what it can hold, at most the new size.
    size_t kept = oldLength != 0 ? oldLength : malloc_usable_size(pBlock);
    std::memcpy(moved, pBlock, kept < pBytes ? kept : pBytes);
    SdlFree(pBlock);
    return moved;
}

} // namespace

bool UseLargePagesForSdlBlocks() {
#if !defined(QB_SANITIZED) && defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree);
        gInstalled = true;
    });
    return true;
#else
    return false;
#endif
}

int SdlLargeBlocks() { return Blocks().Count(); }

int SdlBlocksReady() { return Blocks().Ready(); }

void PrepareSdlBlocks(size_t pBytes, int pCount) {
    if (!gInstalled || pBytes < kLargeBlock || pCount <= 0) return;
    // Never joined: a process that ends meanwhile just ends it.
    Blocks().ExpectPrepared(pBytes, pCount);
    try {
        std::thread([pBytes, pCount] { Blocks().Prepare(pBytes, pCount); }).detach();
    } catch (const std::system_error&) {
        Blocks().ForgetExpected(pBytes, pCount); // no worker: nothing is being made after all
    }
}

} // namespace engine
