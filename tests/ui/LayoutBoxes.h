// Test helpers: where UI elements show on the screen, in pixels, and whether two of them overlap.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace layout {

using engine::SceneObject;

// A rectangle in screen pixels.
struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
    float Width() const { return right - left; }
    float Height() const { return top - bottom; }
};

// Closer than this, in pixels, counts as touching rather than overlapping or sticking out.
constexpr float kTolerance = 1.0f;

inline bool Overlap(const Box& a, const Box& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kTolerance &&
           std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > kTolerance;
}

inline std::string Describe(const Box& b) {
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "[" + n(b.left) + ".." + n(b.right) + " x " + n(b.bottom) + ".." + n(b.top) + "]";
}

// The screen box of a rectangle in an object's local units (its laid-out rectangle when none is given).
inline std::optional<Box> ScreenBoxOf(SceneObject& pObject, std::optional<engine::Rect> pLocal = std::nullopt) {
    auto* rect = pObject.GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = engine::Canvas::RootOf(&pObject);
    if (!rect || !canvas) return std::nullopt;
    rect->SyncChain();
    engine::Rect local = pLocal.value_or(rect->GetRect());
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (engine::Vec2 corner :
         {engine::Vec2{local.x, local.y}, engine::Vec2{local.x + local.w, local.y},
          engine::Vec2{local.x, local.y + local.h}, engine::Vec2{local.x + local.w, local.y + local.h}}) {
        engine::Vec2 p = canvas->WorldToScreen(pObject.TransformPoint({corner.x, corner.y, 0}));
        box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
    }
    return box;
}

// Where an element shows: a text where its picture was drawn in the last frame (none when it drew nothing), an image
// or button its rectangle (none for a see-through image).
inline std::optional<Box> ShownBoxOf(SceneObject& pObject) {
    if (!pObject.ActiveInHierarchy()) return std::nullopt;
    if (auto* text = pObject.GetComponent<engine::Text>(); text && text->Enabled()) {
        if (auto drawn = text->DrawnRect()) return ScreenBoxOf(pObject, drawn);
        return std::nullopt;
    }
    if (auto* image = pObject.GetComponent<engine::Image>(); image && image->Enabled() && image->Alpha() > 0)
        return ScreenBoxOf(pObject);
    if (auto* button = pObject.GetComponent<engine::Button>(); button && button->Enabled()) return ScreenBoxOf(pObject);
    return std::nullopt;
}

} // namespace layout
