// A list of listeners invoked in the order they were added; safe to change from inside a listener.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/CallbackGuard.h"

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
    // As Invoke, but a listener that throws is logged as pCallback of pSource and the next one still runs.
    void InvokeGuarded(std::string_view pCallback, const CallbackSource& pSource, Args... pArgs) const {
        auto listeners = mListeners;
        for (auto& entry : listeners) {
            Listener& listener = entry.second; // a named reference: lambdas of older compilers cannot capture bindings
            if (listener) GuardedCall(pCallback, pSource, [&] { listener(pArgs...); });
        }
    }

private:
    std::vector<std::pair<int, Listener>> mListeners;
    int mNextId = 0;
};

} // namespace engine
