#include "ui/PanelGame.h"

#include "engine/core/Log.h"

void PanelGame::OnFocus(bool pFocus) {
    if (DelFocus) DelFocus(pFocus);
}

void PanelGame::ShowOver() {
    engine::Log::Info("Game screen: level over, result");
    if (DelClickNext) DelClickNext();
}
