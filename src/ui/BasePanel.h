// Base of the game's panels: open exactly while its object is active; hooks for open, close and focus.
#pragma once

#include "engine/core/SceneObject.h"

class BasePanel : public engine::Component {
    QB_ABSTRACT_COMPONENT("BasePanel")
public:
    bool IsOpened() const { return Owner() && Owner()->ActiveSelf(); }
    virtual void OnOpen() {}
    virtual void OnClose() {}
    virtual void OnFocus(bool) {}
    // Hands the panel to the UI manager's CloseUI.
    void Close();
};
