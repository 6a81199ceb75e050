// Easing curves for tweens: progress 0..1 mapped to eased progress (0 at 0, 1 at 1).
#pragma once

#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for pT; pT is held to 0..1 and both ends are exact. Back and elastic curves leave 0..1 in between.
float EvaluateEase(Ease pEase, float pT);

std::string_view EaseName(Ease pEase);

} // namespace engine
