// Runs a game callback so that an exception it throws is logged with its source and the frame goes on.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

// Where a callback belongs: an object (described by its path when a failure is logged) or a fixed name.
class CallbackSource {
public:
    CallbackSource(const Object* pObject) : mObject(pObject) {}
    template <class T> CallbackSource(const Ref<T>& pRef) : mObject(pRef.GetAllocated()) {}
    CallbackSource(std::string_view pName) : mName(pName) {}
    CallbackSource(const char* pName) : mName(pName) {}

    // "UIRoot/PanelGame <PanelGame>" for a component, "UIRoot/PanelGame" for a scene object, else the name.
    std::string Describe() const;

private:
    const Object* mObject = nullptr;
    std::string_view mName;
};

// Logs the exception being handled as "Exception in <callback> of <source>: <what>" (error level).
// Call it only from inside a catch block.
void ReportCallbackException(std::string_view pCallback, const CallbackSource& pSource) noexcept;

// Runs pCall; an exception it throws is logged and swallowed. True when pCall returned normally.
template <class F> bool GuardedCall(std::string_view pCallback, const CallbackSource& pSource, F&& pCall) noexcept {
    try {
        std::forward<F>(pCall)();
        return true;
    } catch (...) {
        ReportCallbackException(pCallback, pSource);
        return false;
    }
}

} // namespace engine
