// Moves its rectangle's top edge down on phones with a notch ("iPhone X"-shaped screens) so nothing hides under it.
#pragma once

#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

class XAdaptor : public engine::Component {
    QB_COMPONENT(XAdaptor, "XAdaptor")
public:
    // Units the top edge moves down.
    float OffsetY = 65;

    // The device model and the screen of this device.
    static bool IsIphoneX();
    // Decided by the model where it names a notched phone ("iPhone" major,minor), else by a screen of about 19.5:9.
    static bool IsIphoneX(std::string_view pDeviceModel, int pScreenWidth, int pScreenHeight);

    void Reflect(engine::FieldVisitor& pVisitor) override { pVisitor.Field("OffsetY", OffsetY); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::RectTransform> mRect;
};
