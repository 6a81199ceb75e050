// The toast: a short message that shows for a moment over the game.
#pragma once

#include <string>

#include "ui/BasePanel.h"

class PanelTips : public BasePanel {
    QB_COMPONENT(PanelTips, "PanelTips")
public:
    void SetMessage(const std::string& pMessage);
    const std::string& Message() const { return mMessage; }

private:
    std::string mMessage;
};
