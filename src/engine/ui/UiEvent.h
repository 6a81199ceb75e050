// A list of listeners invoked in the order they were added; safe to change from inside a listener.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener pListener) {
        mListeners.emplace_back(++mNextId, std::move(pListener));
        return mNextId;
    }
    void RemoveListener(int pId) {
        std::erase_if(mListeners, [&](auto& l) { return l.first == pId; });
    }
    void RemoveAllListeners() { mListeners.clear(); }
    size_t ListenerCount() const { return mListeners.size(); }

    // Listeners added during the call run from the next call on; removed ones still run this time.
    void Invoke(Args... pArgs) const {
        auto listeners = mListeners;
        for (auto& [id, listener] : listeners)
            if (listener) listener(pArgs...);
    }

private:
    std::vector<std::pair<int, Listener>> mListeners;
    int mNextId = 0;
};

} // namespace engine
