/*
 * Turns an exception caught around a callback into one error line naming the callback and its
 * source. The source's text is built only on failure, so a guarded call that succeeds assembles no
 * path.
 */
#include "engine/core/CallbackGuard.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

std::string CallbackSource::Describe() const {
    if (!mObject) return mName.empty() ? std::string("(unknown)") : std::string(mName);
    if (auto* object = dynamic_cast<const SceneObject*>(mObject)) return object->PathFrom();
    if (auto* component = dynamic_cast<const Component*>(mObject)) {
        std::string type = "<" + std::string(component->TypeName()) + ">";
        SceneObject* owner = component->Owner();
        return owner ? owner->PathFrom() + " " + type : type;
    }
    return mName.empty() ? std::string("(unknown)") : std::string(mName);
}

void ReportCallbackException(std::string_view pCallback, const CallbackSource& pSource) noexcept {
    try {
        std::string what = "unknown exception";
        try {
            // Rethrowing is how the handler gets at the exception's type here. With no exception
            // being handled, a bare throw ends the program, hence the catch-block precondition.
            // Anything not derived from std::exception keeps the default text.
            throw;
        } catch (const std::exception& e) { what = e.what(); } catch (...) {
        }
        Log::Error("Exception in " + std::string(pCallback) + " of " + pSource.Describe() + ": " + what);
    } catch (...) {
        // Logging itself failed (out of memory): nothing more can be reported.
    }
}

} // namespace engine
