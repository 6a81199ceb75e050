// Test fixture: a headless display on a fresh engine, a main camera and a camera-space canvas; element helpers.
#pragma once

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

inline std::filesystem::path RenderFixtures() {
    return std::filesystem::path(QB_SOURCE_ASSETS_DIR).parent_path() / "tests" / "fixtures" / "render";
}

// Points the resource root at the render fixtures for the test's lifetime.
class FixtureResources {
public:
    FixtureResources() : mPrevious(engine::Resources::Root()) { engine::Resources::SetRoot(RenderFixtures()); }
    ~FixtureResources() { engine::Resources::SetRoot(mPrevious); }

private:
    std::filesystem::path mPrevious;
};

class UiSceneTest : public EngineTest {
protected:
    void OpenDisplay(int pWidth = 540, int pHeight = 960) {
        engine::DisplayOptions options;
        options.width = pWidth;
        options.height = pHeight;
        display = std::make_unique<engine::Display>(engine, options);
        ASSERT_TRUE(display->IsOpen());
        cameraObject = engine::SceneObject::Create("Main Camera");
        camera = cameraObject->AddComponent<engine::Camera>();
        canvasObject = engine::SceneObject::Create("Canvas");
        canvasObject->SetLayer(engine::Layers::UI);
        canvas = canvasObject->AddComponent<engine::Canvas>();
    }

    // A plain coloured image of pSize centred at pPosition (anchored to the parent's centre).
    engine::SceneObject* Box(const std::string& pName, engine::SceneObject* pParent, engine::Vec2 pPosition,
                             engine::Vec2 pSize, engine::Color pColor = engine::Color::White()) {
        auto* object = engine::SceneObject::Create(pName, pParent ? pParent : canvasObject);
        object->SetLayer(engine::Layers::UI);
        object->AddComponent<engine::Image>()->SetColor(pColor);
        auto* rect = engine::RectTransform::Of(object);
        rect->SetSizeDelta(pSize);
        rect->SetAnchoredPosition(pPosition);
        return object;
    }

    // Reference point (origin top-left, y down) of a point on the root canvas (origin centre, y up).
    static engine::Vec2 RefOf(engine::Vec2 pCanvas) {
        return {engine::Screen::ReferenceWidth() * 0.5f + pCanvas.x, 960.0f - pCanvas.y};
    }
    // Frame pixel (origin top-left) at the centre of a point on the root canvas.
    static std::pair<int, int> PixelOf(engine::Vec2 pCanvas) {
        engine::Vec2 s = engine::Screen::ReferenceToScreen(RefOf(pCanvas));
        return {static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(engine::Screen::Height() - s.y))};
    }
    engine::Color PixelAtCanvas(engine::Vec2 pCanvas) const {
        auto [x, y] = PixelOf(pCanvas);
        return display->PixelAt(x, y);
    }

    std::unique_ptr<engine::Display> display;
    engine::SceneObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

// Colour channels as bytes, for readable comparisons.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
inline Rgba ToRgba(engine::Color c) {
    auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}
