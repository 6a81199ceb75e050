// Keeps its scene object active only on the GooglePlay channel; on every other channel it hides the object.
#pragma once

#include "engine/core/Component.h"
#include "sdk/ORVEnums.h"

class ORVAndroidCNHide : public engine::Component {
    QB_COMPONENT(ORVAndroidCNHide, "ORVAndroidCNHide")
public:
    // Whether an object carrying the component stays on the channel.
    static bool KeepsObjectOn(AppChannel pChannel) { return pChannel == AppChannel::GooglePlay; }

protected:
    void Awake() override;
};
