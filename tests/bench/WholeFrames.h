// Benchmarks draw every frame whole (the figures of the drawing itself) unless one turns damage tracking on for
// its run with a DamageTrackingOn.
#pragma once

#include "engine/render/Display.h"

namespace bench {

struct DamageTrackingOn {
    DamageTrackingOn() { engine::Display::SetDamageTracking(true); }
    ~DamageTrackingOn() { engine::Display::SetDamageTracking(false); }
    DamageTrackingOn(const DamageTrackingOn&) = delete;
    DamageTrackingOn& operator=(const DamageTrackingOn&) = delete;
};

} // namespace bench
