// Row-span kernels of the erase mask: brush blending, change search, erased-count deltas, masked copies.
// SSE2 where the target has it (every x86-64; the masked copy uses AVX2 where the processor has it), plain loops
// elsewhere; all give identical results.
#pragma once

#include <cstdint>

namespace engine::maskspans {

// Erase: mask = min(mask, 255 - strength). Restore: mask = max(mask, strength).
void EraseSpan(uint8_t* pMask, const uint8_t* pStrength, int pCount);
void RestoreSpan(uint8_t* pMask, const uint8_t* pStrength, int pCount);

// One stamp's strengths laid over a mask row: the strength of mask column c is strength[c - origin], and the
// stamp changes columns [begin, end), clipped only at the row's ends. strength must be readable from
// kStampPadding bytes before the brush row to kStampPadding bytes after it, and read 0 there and outside the
// columns the stamp changes.
struct StampRow {
    const uint8_t* strength;
    int origin;
    int begin;
    int end;
};
constexpr int kStampPadding = 32;
// EraseSpan or RestoreSpan of every stamp row (of brush rows pBrushWidth wide) into one mask row of pRowWidth
// bytes, whose stamps together cover [pFrom, pTo). The row as it was goes to pBefore (at least over the changed
// columns). Returns the first changed column and sets pLast to the last one; -1 when nothing changed.
int BlendStampRows(uint8_t* pMaskRow, uint8_t* pBefore, int pRowWidth, const StampRow* pRows, int pRowCount,
                   int pBrushWidth, int pFrom, int pTo, bool pErase, int& pLast);

// Index of the first and of the last byte that differs between the spans; -1 when they are equal.
int FirstDifference(const uint8_t* pA, const uint8_t* pB, int pCount);
int LastDifference(const uint8_t* pA, const uint8_t* pB, int pCount);

// Change of the number of counted pixels (pCounted 0 or 1) whose value is below pThreshold.
int ErasedDelta(const uint8_t* pBefore, const uint8_t* pAfter, const uint8_t* pCounted, int pCount, uint8_t pThreshold);
// The same where the pixels that count are those whose pAlpha reaches pLeastAlpha (above 255: none).
int ErasedDeltaWhereAlpha(const uint8_t* pBefore, const uint8_t* pAfter, const uint8_t* pAlpha, int pLeastAlpha,
                          int pCount, uint8_t pThreshold);
// Counted pixels whose value is below pThreshold.
int CountErased(const uint8_t* pMask, const uint8_t* pCounted, int pCount, uint8_t pThreshold);
// The same where the pixels that count are those whose pAlpha reaches pLeastAlpha (above 255: none).
int CountErasedWhereAlpha(const uint8_t* pMask, const uint8_t* pAlpha, int pLeastAlpha, int pCount, uint8_t pThreshold);

// Picture words with their alpha byte (at pAlphaShift) multiplied by the mask: round(alpha * mask / 255).
// pOut may be unaligned.
void MaskedCopy(const uint32_t* pPicture, const uint8_t* pMask, void* pOut, int pCount, int pAlphaShift);
// The same over words that already hold the picture's other bytes: only their alpha byte is rewritten, from the
// picture's alpha pAlpha. pInOut may be unaligned.
void MaskedAlpha(const uint8_t* pAlpha, const uint8_t* pMask, void* pInOut, int pCount, int pAlphaShift);

} // namespace engine::maskspans
