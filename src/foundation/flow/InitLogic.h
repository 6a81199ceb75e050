// Entry object of the boot scene: starts the SDK, the coordinator, the player record and the reward module.
#pragma once

#include "engine/core/SceneObject.h"

class InitLogic : public engine::Component {
    QB_COMPONENT(InitLogic, "InitLogic")
public:
    void SDKDone();
    void MMODone();

protected:
    void Start() override;
};
