/*
 * Builds the game canvas from its view file and attaches the caller's camera.
 */
#include "app/GameCanvas.h"

#include "app/SdkBridges.h"
#include "app/ViewFiles.h"
#include "engine/core/SceneObject.h"
#include "engine/io/EngineComponents.h"
#include "engine/ui/Canvas.h"
#include "ui/UiComponents.h"

using namespace engine;

SceneObject* BuildGameCanvas(Camera* pCamera) {
    // All three registrations precede the view, so its component types are known when it is built.
    RegisterEngineComponents();
    RegisterUiComponents();
    RegisterSdkComponents();
    SceneObject* root = InstantiateView(kGameCanvasView, nullptr);
    if (auto* canvas = root->GetComponent<Canvas>()) canvas->SetWorldCamera(pCamera);
    return root;
}
