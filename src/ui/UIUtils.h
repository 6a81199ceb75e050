// Shared UI actions: toasts, the no-ads toast, diamond fly-ins into the top bar, the short number form.
#pragma once

#include <string>

#include "engine/core/Math.h"

class UIUtils {
public:
    static constexpr int BILLION = 1000000000;
    static constexpr int MILLION = 1000000;
    static constexpr int THOUSAND = 1000;

    static void ShowTips(const std::string& pText);
    static void FlyDiamond(engine::Vec3 pWorldPos, int pAmount);
};
