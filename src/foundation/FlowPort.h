// What the panels and puzzles ask of the game flow above them (loading the next level's scene); the game flow
// installs the implementation at boot.
#pragma once

#include "foundation/Seam.h"

class FlowPort : public Seam<FlowPort> {
public:
    virtual ~FlowPort() = default;
    virtual void LoadGame() = 0;

    class None;
};

class FlowPort::None final : public FlowPort {
public:
    void LoadGame() override {}
};
