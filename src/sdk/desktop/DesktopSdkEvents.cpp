/*
 * Appends recorded calls to the log file, one JSON line each, until a write fails; after that the
 * object logs nothing more.
 */
#include "sdk/desktop/DesktopSdkEvents.h"

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void DesktopSdkEvents::Record(const std::string& pName, nlohmann::json pArgs) {
    if (mFile.empty() || mFailed) return;
    nlohmann::json line = {{"name", pName},
                           {"args", std::move(pArgs)},
                           {"frame", engine::Engine::TryGet() ? engine::Time::FrameCount() : 0}};
    std::ofstream out(mFile, std::ios::app | std::ios::binary);
    // Invalid UTF-8 in an argument becomes a replacement character; the default handler would
    // throw.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) {
        mFailed = true;
        engine::Log::Error("SDK event log " + mFile.string() + " cannot be written; no further events are logged");
    }
}
