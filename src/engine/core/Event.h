// Multi-subscriber event: subscribe, unsubscribe, raise in subscription order.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = long;

    Token Subscribe(Handler pHandler) {
        Token token = ++mLastToken;
        mHandlers.push_back({token, std::move(pHandler)});
        return token;
    }
    void Unsubscribe(Token pToken) {
        std::erase_if(mHandlers, [&](auto& h) { return h.first == pToken; });
    }
    void Clear() { mHandlers.clear(); }
    bool Empty() const { return mHandlers.empty(); }
    size_t Count() const { return mHandlers.size(); }

    // Handlers added or removed while raising take effect at the next raise.
    void Invoke(Args... pArgs) const {
        auto handlers = mHandlers;
        for (auto& [token, handler] : handlers)
            if (handler) handler(pArgs...);
    }

private:
    std::vector<std::pair<Token, Handler>> mHandlers;
    Token mLastToken = 0;
};

// An event whose handlers answer; the last subscriber's answer wins (a handler may answer none), none without
// subscribers.
template <class Result, class... Args> class QueryEvent {
public:
    using Handler = std::function<std::optional<Result>(Args...)>;
    using Token = long;

    Token Subscribe(Handler pHandler) {
        Token token = ++mLastToken;
        mHandlers.push_back({token, std::move(pHandler)});
        return token;
    }
    void Unsubscribe(Token pToken) {
        std::erase_if(mHandlers, [&](auto& h) { return h.first == pToken; });
    }
    bool Empty() const { return mHandlers.empty(); }

    std::optional<Result> Invoke(Args... pArgs) const {
        std::optional<Result> result;
        auto handlers = mHandlers;
        for (auto& [token, handler] : handlers)
            if (handler) result = handler(pArgs...);
        return result;
    }

private:
    std::vector<std::pair<Token, Handler>> mHandlers;
    Token mLastToken = 0;
};

} // namespace engine
