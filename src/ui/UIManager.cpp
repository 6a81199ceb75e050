/*
 * Keeps the open panels in opening order, the last one on top, and moves the focus as that list
 * changes. BasePanel::Close ends in the same CloseUI as the typed calls.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <stdexcept>

void BasePanel::Close() {
    if (UIManager* manager = UIManager::Instance()) manager->CloseUI(this);
}

void UIManager::OpenPanel(BasePanel* pPanel) {
    if (!pPanel) throw std::logic_error("OpenUI: no such panel under the UI manager");
    pPanel->Owner()->SetActive(true);
    pPanel->OnOpen();
    // Reopening a panel moves it to the end instead of listing it twice. Dead references are
    // dropped as well, so back() below is a live panel.
    std::erase_if(mUIList, [&](auto& ref) { return ref.Get() == pPanel || !ref; });
    if (!mUIList.empty()) mUIList.back()->OnFocus(false);
    mUIList.emplace_back(pPanel);
}

void UIManager::CloseUI(BasePanel* pPanel) {
    if (!pPanel) throw std::logic_error("CloseUI: no such panel under the UI manager");
    pPanel->Owner()->SetActive(false);
    pPanel->OnClose();
    auto it = std::find_if(mUIList.begin(), mUIList.end(), [&](auto& ref) { return ref.Get() == pPanel; });
    // A panel that was not listed has still been deactivated and told to close, but the focus
    // stays where it is.
    if (it == mUIList.end()) return;
    bool wasTop = (it + 1) == mUIList.end();
    mUIList.erase(it);
    if (wasTop && !mUIList.empty()) mUIList.back()->OnFocus(true);
}

std::vector<engine::SceneObject*> UIManager::GetChildGobList(const engine::SceneObject* pParent) {
    std::vector<engine::SceneObject*> out;
    for (size_t i = 0; i < pParent->ChildCount(); ++i)
        out.push_back(pParent->Child(i));
    return out;
}
