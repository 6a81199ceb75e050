#include "WholeFrames.h"

namespace {
// Before any benchmark runs.
const bool gWholeFrames = [] {
    engine::Display::SetDamageTracking(false);
    return true;
}();
} // namespace
