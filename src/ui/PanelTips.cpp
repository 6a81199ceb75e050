#include "ui/PanelTips.h"

#include "engine/core/Log.h"

void PanelTips::SetMessage(const std::string& pMessage) {
    mMessage = pMessage;
    engine::Log::Info("Tip: " + pMessage);
}
