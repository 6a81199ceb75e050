// The loading spinner shown while a purchase is in progress.
#pragma once

#include "ui/BasePanel.h"

class PanelLoading : public BasePanel {
    QB_COMPONENT(PanelLoading, "PanelLoading")
};
