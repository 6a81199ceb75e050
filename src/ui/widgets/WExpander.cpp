/*
 * Sets the rectangle's width from the screen's shape each time it is enabled.
 */
#include "ui/widgets/WExpander.h"

#include <algorithm>

#include "engine/render/Screen.h"

float WExpander::WidthFactor(float pScreenWidth, float pScreenHeight, float pUIWidth, float pUIHeight) {
    // A 1536x2048 screen gives 0.75 / 0.5625 = 1.333, so a width of 1080 becomes 1440; 1080x2400
    // gives 0.8, raised to 1.
    return std::max(1.0f, (pScreenWidth / pScreenHeight) / (pUIWidth / pUIHeight));
}

void WExpander::OnEnable() {
    auto* rect = mRct.Get();
    if (!rect) return;
    float factor = WidthFactor(static_cast<float>(engine::Screen::Width()),
                               static_cast<float>(engine::Screen::Height()), mUIWidth, mUIHeight);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, factor * mUIWidth);
}
