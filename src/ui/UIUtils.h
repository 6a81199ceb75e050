// Shared UI actions: buttons with their click sound, toasts, the no-ads toast, diamond fly-ins, short numbers.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "foundation/AudioClipType.h"
#include "ui/widgets/ResShower.h"

namespace engine {
class Button;
}

class UIUtils {
public:
    static constexpr int BILLION = ResShower::BILLION;
    static constexpr int MILLION = ResShower::MILLION;
    static constexpr int THOUSAND = ResShower::THOUSAND;

    // The action first, then the click sound (None plays nothing).
    static void BindBtn(engine::Button* pButton, std::function<void()> pAction, AudioClipType pSound);
    static void ShowTips(const std::string& pText);
    static void ShowNoAdsTip();
    static void FlyDiamond(engine::Vec3 pWorldPos, int pAmount);
    // 10000 and above as "12K" or "12.5K", likewise M and B; below 10000 the plain number.
    static std::string NumForShort(int pNum);
};
