/*
 * Parses hex colour text into float channels, checking every digit before converting any.
 */
#include "engine/core/Math.h"

#include <cstdlib>
#include <cstring>

namespace engine {

Color Color::FromHex(const char* pHex) {
    if (!pHex || pHex[0] != '#') return White();
    size_t n = std::strlen(pHex + 1);
    if (n != 6 && n != 8) return White();
    for (size_t i = 1; i <= n; ++i) {
        char c = pHex[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return White();
    }
    // Pair i starts at character 1 + 2i, after the '#': in "#FF8000" pair 1 is "80", so 128 / 255,
    // about 0.502.
    auto byteAt = [&](int i) {
        char buf[3] = {pHex[1 + i * 2], pHex[2 + i * 2], 0};
        return static_cast<float>(std::strtol(buf, nullptr, 16)) / 255.0f;
    };
    return {byteAt(0), byteAt(1), byteAt(2), n == 8 ? byteAt(3) : 1.0f};
}

} // namespace engine
