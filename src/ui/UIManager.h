// The game scene's panel manager: panels found by type, opened and closed, focus handed to the top one.
#pragma once

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/S_MonoSingleton.h"
#include "ui/BasePanel.h"

class UIManager : public S_MonoSingleton<UIManager> {
    QB_COMPONENT(UIManager, "UIManager")
public:
    // Searches the children on the first request for a type and caches the result, a miss
    // included: later calls then return null without searching again. The downcast holds because
    // the entry under T's key came from a search for T.
    template <class T> T* GetUI() {
        auto key = std::type_index(typeid(T));
        auto it = mUIDic.find(key);
        if (it == mUIDic.end()) {
            BasePanel* found = Owner()->GetComponentInChildren<T>(true);
            it = mUIDic.emplace(key, engine::Ref<BasePanel>(found)).first;
        }
        return static_cast<T*>(it->second.Get());
    }
    // OpenPanel throws std::logic_error for a missing panel, so what is returned here is not null.
    // Where the panel may be absent, ask GetUI first, as UIUtils::ShowTips does.
    template <class T> T* OpenUI() {
        T* panel = GetUI<T>();
        OpenPanel(panel);
        return panel;
    }
    template <class T> T* CloseUI() {
        T* panel = GetUI<T>();
        CloseUI(panel);
        return panel;
    }
    void CloseUI(BasePanel* pPanel);
    bool IsUICovered() const { return !mUIList.empty(); }
    const std::vector<engine::Ref<BasePanel>>& OpenList() const { return mUIList; }

    static std::vector<engine::SceneObject*> GetChildGobList(const engine::SceneObject* pParent);
    // Keeps one entry per child in child order, so an index here matches the child's index; a
    // child without the component still takes its slot.
    template <class T> static std::vector<T*> GetChildList(const engine::SceneObject* pParent) {
        std::vector<T*> out;
        for (size_t i = 0; i < pParent->ChildCount(); ++i)
            out.push_back(pParent->Child(i)->GetComponent<T>());
        return out;
    }

private:
    void OpenPanel(BasePanel* pPanel);

    std::unordered_map<std::type_index, engine::Ref<BasePanel>> mUIDic;
    std::vector<engine::Ref<BasePanel>> mUIList;
};
