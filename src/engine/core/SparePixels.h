// Large pixel buffers handed back for reuse: a frame copy, a turned picture's copy. Their pages are left for the
// system to take back when it needs memory (MADV_FREE); until it does, the next buffer of that size writes into them
// without a page fault for each 4 KiB, which cost a frame several milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

// An owner of uninitialised pixels that hands a large buffer back to the spares when it lets it go.
class SparePixels {
public:
    // Buffers of this many bytes and more are kept as spares; smaller ones are freed.
    static constexpr size_t kSpareBytes = size_t(1) << 20;
    // At most this many spares are kept; the oldest goes first.
    static constexpr int kMaxSpares = 4;

    SparePixels() = default;
    SparePixels(SparePixels&& pOther) noexcept;
    SparePixels& operator=(SparePixels&& pOther) noexcept;
    SparePixels(const SparePixels&) = delete;
    SparePixels& operator=(const SparePixels&) = delete;
    ~SparePixels() { Release(); }

    // Room for pCount pixels: kept when it fits, else a spare that fits or a new buffer (contents undefined either
    // way).
    uint32_t* Reserve(size_t pCount);
    // Lets the buffer go (to the spares when it is large: on the release worker, see WaitForOffThreadReleases).
    void Release();

    uint32_t* data() { return mPixels.get(); }
    const uint32_t* data() const { return mPixels.get(); }
    size_t capacity() const { return mCapacity; }

    // Spares held now (for tests).
    static int Spares();
    // Frees every spare.
    static void DropSpares();

private:
    std::unique_ptr<uint32_t[]> mPixels;
    size_t mCapacity = 0;
};

} // namespace engine
