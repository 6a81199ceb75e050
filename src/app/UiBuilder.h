// Small helpers that lay out UI elements in code: containers, images, labels and buttons on the canvas.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace ui_build {

// Canvas units; positions are anchored positions (the pivot's offset from the anchor point in the parent).
struct Place {
    engine::Vec2 pos{0, 0};
    engine::Vec2 size{100, 100};
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
};

engine::SceneObject* Node(engine::SceneObject* pParent, const std::string& pName, const Place& pPlace);
// A node that fills its parent.
engine::SceneObject* Fill(engine::SceneObject* pParent, const std::string& pName);
engine::Image* Picture(engine::SceneObject* pParent, const std::string& pName, const std::string& pSprite,
                       const Place& pPlace, bool pRaycast = false);
// A label whose text comes from the localisation table by key (empty key: no localisation).
engine::Text* Label(engine::SceneObject* pParent, const std::string& pName, const std::string& pKey, float pFontSize,
                    engine::Color pColor, const Place& pPlace,
                    engine::Text::Alignment pAlign = engine::Text::Alignment::MiddleCenter);
// A picture that is a button; pIcon (optional) is drawn centred on it.
engine::Button* PictureButton(engine::SceneObject* pParent, const std::string& pName, const std::string& pSprite,
                              const Place& pPlace, const std::string& pIcon = "", engine::Vec2 pIconSize = {0, 0});
// A full-parent, dimmed, touch-catching backdrop (the panels' modal mask).
engine::Button* Backdrop(engine::SceneObject* pParent, const std::string& pName, float pAlpha = 0.6f);

} // namespace ui_build
