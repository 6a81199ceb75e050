// The fuzz targets: one run of a production parser over one input each, shared by the libFuzzer programs and
// the seed test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// What the parser made of an input. The seed test wants most seeds accepted: a target that refuses every input
// at its first check runs clean and fuzzes nothing.
enum class FuzzVerdict { Accepted, Rejected };

inline std::string_view AsText(const uint8_t* pData, size_t pSize) {
    return {reinterpret_cast<const char*>(pData), pSize};
}

// A broken promise of the parser (a round trip that changes the value, a reply that is not an envelope):
// aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] inline void FuzzFinding(const char* pWhat) {
    std::fprintf(stderr, "fuzz finding: %s\n", pWhat);
    std::abort();
}

using FuzzFunction = FuzzVerdict (*)(const uint8_t* pData, size_t pSize);

FuzzVerdict FuzzSaveFile(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzSettingsFile(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzObjectTree(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzInputScript(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzPlistBinary(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzPlistXml(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzProperties(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzTables(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzAesDecrypt(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzMd5Decrypt(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzReplyEnvelope(const uint8_t* pData, size_t pSize);
FuzzVerdict FuzzRewardServer(const uint8_t* pData, size_t pSize);
